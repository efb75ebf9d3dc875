// Land generation and theme functions through the public header and the shared library, with the
// generated data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zbengine_future.h"

namespace {

// Data folder set by the build. The generators and apply_theme take it as an argument, so tests
// can also pass a folder of their own.
const char* const kData = ZB_TEST_DATA_DIR;

// Ties each generated field to dispose_game_field, so tests that build several fields of millions
// of cells release each at the end of its scope, also after a failed ASSERT.
struct FieldDeleter {
    void operator()(GameField* f) const { dispose_game_field(f); }
};
using Field = std::unique_ptr<GameField, FieldDeleter>;

using GenerateFn = GameField* (*)(uint32_t, const char*, const char*, const char*);

// Keeps the stored grid apart from the play box inside it. A 3072 x 1536 play box, for example,
// lies in a 4096 x 2048 grid, so loops over cells must use width and height.
struct Params {
    uint32_t width, height;
    int32_t play_width, play_height;
};
Params params_of(const GameField* f) {
    Params p{};
    get_game_field_parameters(f, &p.width, &p.height, &p.play_width, &p.play_height);
    return p;
}

// Gives the smallest power of two that is not below v: 1536 gives 2048, 2048 stays 2048, and 0
// gives 1. It holds for v up to 2^31, the largest power of two that 32 bits can store.
uint32_t pow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Copies the land out row by row, since land_row gives access to one row at a time. The result is
// independent of the field, so it can be kept as a snapshot and compared after the field has
// changed.
std::vector<uint16_t> cells_of(GameField* f) {
    const Params p = params_of(f);
    // Widening before the multiplication keeps the cell count from being computed in 32 bits.
    std::vector<uint16_t> cells(size_t(p.width) * p.height);
    for (uint32_t y = 0; y < p.height; ++y)
        std::memcpy(&cells[size_t(y) * p.width], land_row(f, int32_t(y)), p.width * sizeof(uint16_t));
    return cells;
}

// One template type of our data with the play sizes its templates have.
struct TypeCase {
    const char* kind;
    GenerateFn generate;
    const char* type;
    std::vector<std::array<uint32_t, 2>> sizes;
};

// The kind is part of each entry because type names repeat: "small", "medium", "large" and
// "cavern" exist for both outline and wfc. Several sizes are listed where the templates of one
// type differ, as for the medium outlines.
std::vector<TypeCase> all_types() {
    const std::vector<std::array<uint32_t, 2>> maze = {{4096, 2048}};
    return {
        {"outline", generate_outline_templated_game_field, "small", {{2048, 1024}}},
        {"outline", generate_outline_templated_game_field, "medium", {{4096, 1536}, {3072, 1536}}},
        {"outline", generate_outline_templated_game_field, "large", {{4096, 2048}}},
        {"outline", generate_outline_templated_game_field, "cavern", {{4096, 2048}}},
        {"outline", generate_outline_templated_game_field, "wacky", {{4096, 2048}}},
        {"maze", generate_maze_game_field, "small_tunnels", maze},
        {"maze", generate_maze_game_field, "medium_tunnels", maze},
        {"maze", generate_maze_game_field, "large_tunnels", maze},
        {"maze", generate_maze_game_field, "small_islands", maze},
        {"maze", generate_maze_game_field, "medium_islands", maze},
        {"maze", generate_maze_game_field, "large_islands", maze},
        {"wfc", generate_wfc_templated_game_field, "small", {{2048, 1024}}},
        {"wfc", generate_wfc_templated_game_field, "medium", {{3072, 1536}}},
        {"wfc", generate_wfc_templated_game_field, "large", {{4096, 2048}}},
        {"wfc", generate_wfc_templated_game_field, "wrap", {{4096, 1536}}},
        {"wfc", generate_wfc_templated_game_field, "cavern", {{3072, 1536}}},
    };
}

class EveryTemplateType : public testing::TestWithParam<TypeCase> {};

// Each type of our data gives a field of the template's size whose land is made of both solid
// and open cells, repeatably, and seed-dependent; the pixel layer stays empty until themed.
TEST_P(EveryTemplateType, GeneratesRepeatableLandOfTheTemplateSize) {
    const TypeCase& c = GetParam();
    Field a(c.generate(12, "alpha seed", c.type, kData));
    const Params p = params_of(a.get());
    bool known_size = false;
    // Width and height must match the same entry, so a width from one template combined with the
    // height of another is not accepted.
    for (auto s : c.sizes) known_size |= uint32_t(p.play_width) == s[0] && uint32_t(p.play_height) == s[1];
    EXPECT_TRUE(known_size) << p.play_width << "x" << p.play_height;
    EXPECT_EQ(p.width, pow2(uint32_t(p.play_width)));
    EXPECT_EQ(p.height, pow2(uint32_t(p.play_height)));

    const std::vector<uint16_t> cells = cells_of(a.get());
    size_t solid = 0, open = 0;
    for (uint16_t v : cells) {
        // An ASSERT rather than an EXPECT, so a wrong land stops at its first bad cell instead of
        // reporting millions of them.
        ASSERT_TRUE(v == 0 || v == 0x8000) << v;
        (v ? solid : open) += 1;
    }
    // The share is taken over the whole grid, including any margin outside the play box. For a
    // 2048 x 1024 grid both counts must exceed 104857 of the 2097152 cells.
    EXPECT_GT(solid, cells.size() / 20);
    EXPECT_GT(open, cells.size() / 20);

    for (uint32_t y = 0; y < p.height; ++y) {
        const uint32_t* row = land_pixel_row(a.get(), int32_t(y));
        for (uint32_t x = 0; x < p.width; ++x) ASSERT_EQ(row[x], 0u) << x << "," << y;
    }

    // Same feature size, seed and type must give identical cells; the field after it changes
    // nothing but the seed, so a difference there comes from the seed alone.
    Field again(c.generate(12, "alpha seed", c.type, kData));
    EXPECT_EQ(cells_of(again.get()), cells);
    Field other(c.generate(12, "beta seed", c.type, kData));
    EXPECT_NE(cells_of(other.get()), cells);
}

INSTANTIATE_TEST_SUITE_P(OurData, EveryTemplateType, testing::ValuesIn(all_types()),
                         [](const testing::TestParamInfo<TypeCase>& param_info) {
                             // Test names within a suite must be unique, which the type alone is
                             // not. The prefix gives, for example, outline_small and wfc_small.
                             return std::string(param_info.param.kind) + "_" + param_info.param.type;
                         });

// ---- Land digests -----------------------------------------------------------------------------

// FNV-1a over the bytes of every cell, row by row.
template <class T>
uint64_t digest_of(const std::vector<T>& cells) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (T v : cells)
        for (size_t b = 0; b < sizeof(T); ++b) {
            // Bytes are taken low end first by shifting, so the digest does not depend on the byte
            // order of the machine. A cell of 0x8000 feeds 0x00 and then 0x80.
            h ^= uint64_t((v >> (8 * b)) & 0xFF);
            // The xor has to come before the multiplication, as FNV-1a prescribes. The product
            // wraps modulo 2^64, which is well defined for unsigned values and part of the hash.
            h *= 0x100000001b3ull;
        }
    return h;
}

// The counterpart of cells_of for the 32-bit pixel layer, with the same row by row copy, so
// digest_of can hash either.
std::vector<uint32_t> pixels_of(GameField* f) {
    const Params p = params_of(f);
    std::vector<uint32_t> pixels(size_t(p.width) * p.height);
    for (uint32_t y = 0; y < p.height; ++y)
        std::memcpy(&pixels[size_t(y) * p.width], land_pixel_row(f, int32_t(y)), p.width * sizeof(uint32_t));
    return pixels;
}

// One pinned result. Without a theme the pixel layer stays zero, so its digest depends only on the
// grid size: the unthemed 4096 x 2048 grids share 0xf188e127ac222325, while the 2048 x 1024
// outline has a different value because fewer bytes are hashed.
struct DigestCase {
    const char* kind;
    GenerateFn generate;
    const char* type;
    const char* seed;
    uint32_t feature_size;
    const char* theme;  // textured with this theme of our data when set
    uint64_t land;
    uint64_t pixels;
};

// Lands and textures of our data taken from the generators as they stand, so that any change
// of a generated land or of its texture, down to one cell, shows here.
const DigestCase kDigestCases[] = {
    {"outline", generate_outline_templated_game_field, "small", "alpha", 12, nullptr, 0x5d6ef84570c9b925,
     0x637a2df54e222325},
    {"outline", generate_outline_templated_game_field, "medium", "epsilon", 12, nullptr, 0xe6cf50971b14b225,
     0xf188e127ac222325},
    {"outline", generate_outline_templated_game_field, "large", "beta", 12, "Nature", 0x74dd4028958bfca5,
     0x7a6a3e49cfcbf7da},
    {"outline", generate_outline_templated_game_field, "cavern", "gamma", 5, "Desert", 0xe1cf42ef28d89da5,
     0xd09b73068f8ecf05},
    {"outline", generate_outline_templated_game_field, "wacky", "delta", 20, "Snow", 0x209458b51b6e3225,
     0x788d06be8cb87482},
    {"maze", generate_maze_game_field, "small_tunnels", "alpha", 12, "Desert", 0x728096c81e5a6d25, 0x90979feedd433532},
    {"maze", generate_maze_game_field, "medium_tunnels", "gamma", 12, nullptr, 0x5eba7b4467a57aa5, 0xf188e127ac222325},
    {"maze", generate_maze_game_field, "large_islands", "beta", 3, "Nature", 0x7254bf688b6a7925, 0x25a0e2b83d8d1686},
    {"maze", generate_maze_game_field, "small_islands", "delta", 25, "Snow", 0x23d58e6371f98325, 0xa2a812dbfcb18915},
    {"wfc", generate_wfc_templated_game_field, "small", "beta", 1, "Nature", 0x558e705917851725, 0x720b96051412c642},
    {"wfc", generate_wfc_templated_game_field, "medium", "epsilon", 7, nullptr, 0xf4891b4cff798225, 0xf188e127ac222325},
    {"wfc", generate_wfc_templated_game_field, "large", "alpha", 12, "Snow", 0x1573cd21a827f625, 0x334f574d5244c4d9},
    {"wfc", generate_wfc_templated_game_field, "large", "gamma", 12, nullptr, 0x9bed627687780725, 0xf188e127ac222325},
    {"wfc", generate_wfc_templated_game_field, "wrap", "gamma", 25, nullptr, 0xc992b6802d4ff925, 0xf188e127ac222325},
    {"wfc", generate_wfc_templated_game_field, "cavern", "delta", 12, "Desert", 0x5a72c52c2096a525, 0xc493c41684973ba1},
};

TEST(LandDigests, EveryGeneratorAndTextureGivesTheSameLandAsBefore) {
    for (const DigestCase& c : kDigestCases) {
        // Keeps whatever the generator and the theme code print out of the test log. Each capture
        // must be ended before the next turn of the loop, because googletest allows one active
        // capture per stream.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Field f(c.generate(c.feature_size, c.seed, c.type, kData));
        if (c.theme) apply_theme(f.get(), kData, c.theme);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        const uint64_t land = digest_of(cells_of(f.get()));
        const uint64_t pixels = digest_of(pixels_of(f.get()));
        // On a mismatch the message prints the new digest in hexadecimal, the form used in the
        // table.
        EXPECT_EQ(land, c.land) << c.kind << " " << c.type << " " << c.seed << std::hex << ": 0x" << land;
        EXPECT_EQ(pixels, c.pixels) << c.kind << " " << c.type << " " << c.seed << std::hex << ": 0x" << pixels;
    }
}

// ---- Failures that stop the process --------------------------------------------------------

struct KindCase {
    GenerateFn generate;
    // Expected when the data folder is fine but has no such type. It differs by generator, while
    // the message for a folder without any data is the same for all three.
    const char* missing_type_message;
};
const KindCase kKinds[] = {
    {generate_maze_game_field, "Error reading maze templates file"},
    {generate_outline_templated_game_field, "Error reading outline templates file"},
    {generate_wfc_templated_game_field, "Error reading wfc templates file"},
};

TEST(LandGenerationDeathTest, UnknownTypeAndMissingFileStopWithTheirTexts) {
    // The process id in the name keeps test processes that run at the same time from sharing, or
    // removing, each other's folder.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("zbf_landgen_empty_data_" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    for (const KindCase& k : kKinds) {
        // Type names match byte for byte: a case difference is not found.
        EXPECT_DEATH(k.generate(12, "seed", "no such type", kData), k.missing_type_message);
        EXPECT_DEATH(k.generate(12, "seed", "Small", kData), k.missing_type_message);
        // The type "small" need not exist for the maze generator here, because the missing map
        // templates file is expected to stop the process before the type matters.
        EXPECT_DEATH(k.generate(12, "seed", "small", empty.c_str()), "Error reading map templates file");
    }
    std::filesystem::remove_all(empty);
}

TEST(LandGenerationDeathTest, WaveFunctionCollapseFeatureSizeLimits) {
    // 1 and 25 are both inside the allowed range and must generate land; 0 and 26 below are the
    // nearest values outside it. The two lands must differ, which shows that the feature size has
    // an effect.
    Field low(generate_wfc_templated_game_field(1, "seed", "small", kData));
    Field high(generate_wfc_templated_game_field(25, "seed", "small", kData));
    EXPECT_NE(cells_of(low.get()), cells_of(high.get()));
    EXPECT_DEATH(generate_wfc_templated_game_field(0, "seed", "small", kData),
                 "assertion failed: parameters.distance_divisor >= 1");
    EXPECT_DEATH(generate_wfc_templated_game_field(26, "seed", "small", kData),
                 "assertion failed: parameters.distance_divisor <= 25");
}

TEST(LandGenerationDeathTest, InvalidUtf8ArgumentStops) {
    // The byte 0xFF cannot occur in valid UTF-8. The space after it also ends the hexadecimal
    // escape, which would otherwise take in any hex digits that follow.
    EXPECT_DEATH(generate_outline_templated_game_field(12, "bad \xff seed", "small", kData), "");
}

// ---- Theme ------------------------------------------------------------------------------------

// A minimal PNG writer (stored deflate blocks) so the test can make its own theme images.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    // Inverting on entry and again on return lets the result of one call be passed as crc to the
    // next, so data can be summed in pieces. The default of 0 starts a new sum.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied exactly when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}
// PNG stores its integers high byte first, so 3 becomes 00 00 00 03.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
// The length field counts the data alone, while the checksum covers the type and the data; that is
// why the two are joined in body first. Exactly four characters are read from type.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}
// pixels: channels bytes per pixel, rows top to bottom; colour type 6 (RGBA) or 2 (RGB).
void write_png(const std::filesystem::path& path, uint32_t w, uint32_t h, int channels,
               const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        // Every PNG row starts with a filter byte; 0 means that the row's bytes are stored
        // unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + long(y * w * channels), pixels.begin() + long((y + 1) * w * channels));
    }
    // The zlib header. Read as one number, 0x7801 is 30721 = 31 * 991, and zlib requires that
    // multiple of 31.
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block has a 16-bit length, so longer data is split into blocks of at most 65535
    // bytes. A 3 x 2 RGBA image has 2 * (1 + 12) = 26 raw bytes and fits in one block: final flag
    // 01, length 1A 00, complement E5 FF.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // Only the last block carries the final flag. The other bits of this byte are 0, which
        // marks the block as stored.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        // Empty input still needs one final block. It does not advance the position, so the loop
        // has to be left here.
        if (n == 0) break;
    }
    // Adler-32 over the uncompressed bytes, not over the blocks in z. It closes the zlib stream,
    // with b in the upper half, high byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    // Eight bits per channel, then the colour type, then zeros for the standard compression, the
    // standard filter method and no interlacing.
    ihdr.insert(ihdr.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), long(out.size()));
}

// Writes a small set of theme folders once for the whole suite, and the tests then just read them.
// Checker is complete, Bare lacks the land texture, Empty has no files, and Rgb has a texture
// without an alpha channel. The theme "Missing" used further down is deliberately not created.
class ThemeTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = std::filesystem::temp_directory_path() / ("zbf_landgen_themes_" + std::to_string(getpid()));
        // Process ids are reused, so a folder left by an earlier run that was cut short may
        // already have this name.
        std::filesystem::remove_all(root_);
        // A 3 x 2 texture of distinct opaque colours.
        std::vector<uint8_t> tex;
        for (uint32_t i = 0; i < 6; ++i)
            tex.insert(tex.end(), {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 255});
        write_png(root_ / "Themes/Checker/LandTex.png", 3, 2, 4, tex);
        write_png(root_ / "Themes/Checker/Border.png", 3, 2, 4, tex);
        write_png(root_ / "Themes/Bare/Border.png", 3, 2, 4, tex);
        std::filesystem::create_directories(root_ / "Themes/Empty");
        write_png(root_ / "Themes/Rgb/LandTex.png", 2, 1, 3, {1, 2, 3, 4, 5, 6});
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }
    // The pixel expected where Checker is tiled across the land, repeating every 3 columns and 2
    // rows, with red in the lowest byte. At (4, 1) the index is 1 * 3 + 1 = 4, so the colours are
    // 14, 104 and 204 and the result is 0xFFCC680E.
    static uint32_t texel(uint32_t x, uint32_t y) {
        const uint32_t i = (y % 2) * 3 + x % 3;
        return uint32_t(10 + i) | (uint32_t(100 + i) << 8) | (uint32_t(200 + i) << 16) | 0xFF000000u;
    }
    static std::filesystem::path root_;
};
std::filesystem::path ThemeTest::root_;

// Every pixel is the texture on solid land at least 8 steps from open land, a diagonal stripe
// within 7 steps, and 0 on open land; the collision land is left as it was.
TEST_F(ThemeTest, PaintsTextureAndEdgeBand) {
    Field f(generate_outline_templated_game_field(12, "theme", "small", kData));
    // Taken before the theme is applied: it is both the reference for the unchanged land and the
    // input for the expected pixels below.
    const std::vector<uint16_t> before = cells_of(f.get());
    apply_theme(f.get(), root_.c_str(), "Checker");
    EXPECT_EQ(cells_of(f.get()), before);

    const Params p = params_of(f.get());
    const uint32_t W = p.width, H = p.height;
    auto solid = [&](int64_t x, int64_t y) { return before[size_t(y) * W + size_t(x)] == 0x8000; };
    // Vertical distance to open land in each column, capped at 8, then the row-wise minimum.
    std::vector<uint8_t> vertical(before.size());
    for (uint32_t x = 0; x < W; ++x) {
        // Starting at the cap of 8 makes the edge of the grid count as far from open land, so land
        // that touches the border gets no stripe because of it. An open cell resets the count to
        // 0, and the solid cells after it count 1, 2, 3 and so on.
        uint8_t d = 8;
        for (uint32_t y = 0; y < H; ++y)
            vertical[size_t(y) * W + x] = d = solid(x, y) ? uint8_t(std::min(8, d + 1)) : 0;
        d = 8;
        // The second pass runs upwards and keeps the smaller value, giving the distance to open
        // land on either side. The decrement inside the condition lets an unsigned y reach row 0
        // and stop there.
        for (uint32_t y = H; y-- > 0;) {
            d = solid(x, y) ? uint8_t(std::min(8, d + 1)) : 0;
            uint8_t& v = vertical[size_t(y) * W + x];
            v = std::min(v, d);
        }
    }
    size_t textured = 0, striped = 0;
    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            int best = vertical[size_t(y) * W + x];
            // The distance adds columns and rows. Open land 3 columns and 4 rows away is at 7 and
            // gives a stripe; at 4 and 4 it is 8 and gives texture. Columns 8 or more away cannot
            // bring the value below 8, so they are not searched.
            for (int dx = 1; dx < 8; ++dx) {
                // Without this bound, x - dx would wrap below 0; together with the check against W
                // it keeps the search inside the row.
                if (x >= uint32_t(dx)) best = std::min(best, dx + vertical[size_t(y) * W + x - dx]);
                if (x + dx < W) best = std::min(best, dx + vertical[size_t(y) * W + x + dx]);
            }
            // The stripe changes whenever x + y passes a multiple of 8: sums 0 to 7 give
            // 0xFF000000, 8 to 15 give 0xFF00FFFF, and then it repeats.
            const uint32_t expected = !solid(x, y)    ? 0u
                                      : best >= 8     ? texel(x, y)
                                      : ((x + y) & 8) ? 0xFF00FFFFu
                                                      : 0xFF000000u;
            const uint32_t got = land_pixel_get(f.get(), int32_t(x), int32_t(y));
            if (got != expected)
                FAIL() << "pixel " << x << "," << y << " is " << std::hex << got << " not " << expected;
            textured += solid(x, y) && best >= 8;
            striped += solid(x, y) && best < 8;
        }
    }
    // Both kinds of solid pixel must have occurred, or the comparison above would have passed
    // without testing one of them.
    EXPECT_GT(textured, 0u);
    EXPECT_GT(striped, 0u);
    // The new pixel layer spans the whole grid.
    EXPECT_NE(land_pixel_row(f.get(), int32_t(H - 1)), nullptr);
}

TEST_F(ThemeTest, ThemeWithoutLandTextureLeavesOnlyTheBand) {
    for (const char* theme : {"Bare", "Empty"}) {
        Field f(generate_maze_game_field(12, "bare", "large_tunnels", kData));
        testing::internal::CaptureStderr();
        apply_theme(f.get(), root_.c_str(), theme);
        const std::string err = testing::internal::GetCapturedStderr();
        // Bare still has a border image and Empty has nothing, yet both must print the same single
        // line and go on.
        EXPECT_EQ(err, "No land texture, expect empty land\n") << theme;
        const Params p = params_of(f.get());
        size_t band = 0;
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x) {
                const uint32_t px = land_pixel_get(f.get(), int32_t(x), int32_t(y));
                // With no texture, the interior of the land stays 0 like open land, and just the
                // two stripe colours remain.
                ASSERT_TRUE(px == 0 || px == 0xFF000000u || px == 0xFF00FFFFu) << px;
                band += px != 0;
            }
        EXPECT_GT(band, 0u);
    }
}

TEST_F(ThemeTest, OurThemesTextureGeneratedLand) {
    for (const char* theme : {"Nature", "Desert", "Snow"}) {
        Field f(generate_outline_templated_game_field(12, "ours", "large", kData));
        apply_theme(f.get(), kData, theme);
        const Params p = params_of(f.get());
        size_t painted = 0;
        // Sampling every seventh row and column reads 586 * 293 = 171698 pixels of a 4096 x 2048
        // grid instead of more than eight million; over 1000 of them must be painted.
        for (uint32_t y = 0; y < p.height; y += 7)
            for (uint32_t x = 0; x < p.width; x += 7) painted += land_pixel_get(f.get(), int32_t(x), int32_t(y)) != 0;
        EXPECT_GT(painted, 1000u) << theme;
    }
}

// An inverted wave-function-collapse land holds 0x8000 where its tiles show air; texturing
// paints that solid land, never the open cells or the zero margin around the play box.
TEST_F(ThemeTest, InvertedWaveFunctionCollapseLandIsTexturedWhereItIsSolid) {
    Field f(generate_wfc_templated_game_field(12, "inverted", "cavern", kData));
    apply_theme(f.get(), root_.c_str(), "Checker");
    const Params p = params_of(f.get());
    size_t textured = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t px = land_pixel_get(f.get(), int32_t(x), int32_t(y));
            // Checker's texels and both stripe colours have an alpha of 0xFF, so a value of 0 can
            // only mean an unpainted pixel.
            if (px == 0) continue;
            ASSERT_EQ(land_get(f.get(), int32_t(x), int32_t(y)), 0x8000) << x << "," << y;
            // Texels of Checker have red values from 10 to 15 and therefore cannot be mistaken for
            // either stripe colour.
            textured += px != 0xFF000000u && px != 0xFF00FFFFu;
        }
    EXPECT_GT(textured, 0u);
}

TEST_F(ThemeTest, FailuresStopTheProcess) {
    Field generated(generate_outline_templated_game_field(12, "theme", "small", kData));
    EXPECT_DEATH(apply_theme(generated.get(), root_.c_str(), "Rgb"), "Unexpected format: Rgb");
    EXPECT_DEATH(apply_theme(generated.get(), root_.c_str(), "Missing"), "File");
    // The path leads back to a theme that does exist, so the refusal must come from the way the
    // name climbs out of its folder and not from a missing file.
    EXPECT_DEATH(apply_theme(generated.get(), root_.c_str(), "../Themes/Checker"), "inside the data folder");
    // A field made empty has no generator settings to texture with, although the theme itself can
    // be loaded.
    Field empty(create_empty_game_field(64, 64));
    EXPECT_DEATH(apply_theme(empty.get(), root_.c_str(), "Checker"), "Land generator parameters specified");
    // The theme is loaded first: an unreadable theme wins over missing settings.
    EXPECT_DEATH(apply_theme(empty.get(), root_.c_str(), "Missing"), "File");
}

}  // namespace
