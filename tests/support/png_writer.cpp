/*
 * Builds a complete PNG file in a string, without a compressor. The pixel rows, each led by a
 * filter byte, go into stored deflate blocks inside one zlib stream, which becomes the single IDAT
 * chunk. The helpers append to the string they are given, so call order is byte order.
 */
#include "png_writer.h"

#include <algorithm>

namespace zbtest {

namespace {

uint32_t Crc32(const std::string& Data) {
    uint32_t C = 0xFFFFFFFFu;
    for (unsigned char B : Data) {
        C ^= B;
        for (int K = 0; K < 8; ++K) C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1)));
    }
    return ~C;
}

void PutBE32(std::string& S, uint32_t V) {
    for (int I = 3; I >= 0; --I) S += static_cast<char>((V >> (8 * I)) & 0xFF);
}

void PutChunk(std::string& Png, const char* Type, const std::string& Data) {
    PutBE32(Png, static_cast<uint32_t>(Data.size()));
    // The checksum covers the type and the data but not the length.
    const std::string Body = std::string(Type, 4) + Data;
    Png += Body;
    PutBE32(Png, Crc32(Body));
}

}  // namespace

std::string MakePng(uint32_t Width, uint32_t Height, int Channels, const std::string& Pixels) {
    std::string Raw;
    const size_t Row = size_t(Width) * static_cast<size_t>(Channels);
    for (uint32_t Y = 0; Y < Height; ++Y) {
        Raw += '\0';  // no filter
        Raw += Pixels.substr(size_t(Y) * Row, Row);
    }
    std::string Z = "\x78\x01";
    // A stored block's length has 16 bits, hence the step of 65535: 70000 raw bytes give a block
    // of 65535 and a final one of 4465. Testing Off == 0 still writes one empty final block when
    // Raw is empty.
    for (size_t Off = 0; Off < Raw.size() || Off == 0; Off += 65535) {
        const size_t Len = std::min<size_t>(65535, Raw.size() - Off);
        Z += static_cast<char>(Off + Len >= Raw.size() ? 1 : 0);
        Z += static_cast<char>(Len & 0xFF);
        Z += static_cast<char>(Len >> 8);
        Z += static_cast<char>(~Len & 0xFF);
        Z += static_cast<char>((~Len >> 8) & 0xFF);
        Z += Raw.substr(Off, Len);
    }
    uint32_t A = 1, B = 0;
    for (unsigned char C : Raw) {
        A = (A + C) % 65521;
        B = (B + A) % 65521;
    }
    PutBE32(Z, (B << 16) | A);

    std::string Png = "\x89PNG\r\n\x1a\n";
    std::string Header;
    PutBE32(Header, Width);
    PutBE32(Header, Height);
    Header += static_cast<char>(8);
    Header += static_cast<char>(Channels == 1 ? 0 : 6);
    Header += std::string(3, '\0');
    PutChunk(Png, "IHDR", Header);
    PutChunk(Png, "IDAT", Z);
    PutChunk(Png, "IEND", "");
    return Png;
}

}  // namespace zbtest
