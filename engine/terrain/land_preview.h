// Land digest and preview: the grey-level picture of the land that the front end shows before a
// game, and the checksum of the land that every player of a network game must share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t LandPreviewSize = 32768;  // 256 x 128 grey levels
inline constexpr int32_t LandPreviewBitsSize = 4096;

// The first digest text seen this run; every later one must equal it.
extern std::string StoredLandDigest;

// Generates the land as a game would and reduces it to a grey-level picture in Buffer.
void GenerateLandPreview(uint8_t* Buffer);
// The reduction alone, over the land as it is.
void ReduceLandToPreview(uint8_t* Buffer);
// A 1-bit picture of the land as it is (8 x 8 blocks with more than 8 land cells).
void GenerateLandPreviewBits(uint8_t* Buffer);
// The forts silhouette drawn in place of fort images.
void GenerateFortsPreviewLand();

// Adler-32 over the collision words, row by row, low byte first.
uint32_t LandCollisionDigest();
// "M", the image digest, "|" and the land digest, both as signed decimals.
std::string LandDigestText();
// The handler of "landcheck".
void CheckLandDigest(std::string_view Text);

// Clears the stored digest and registers "sendlanddigest" and "landcheck"; the land's init.
void InitLandDigest();
