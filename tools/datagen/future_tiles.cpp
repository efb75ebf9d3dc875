// The wave-function-collapse tile set of the companion library ("Tiles/*.png", greyscale,
// non-zero = land) and its template file "wfc_templates.toml". Each tile is a 64 x 64 square
// whose four corners are land or air; the land boundary runs smoothly between them, so a tile's
// edge is named by its two corners read clockwise ("s" land, "e" air) and facing edges fit when
// one reads as the other backwards.
#include <cstdint>
#include <string>
#include <vector>

#include "datagen.h"

namespace {

// Corner values: top-left, top-right, bottom-right, bottom-left (1 = land).
struct Corners {
    int tl, tr, br, bl;
};

// Extra shape inside the tile that vanishes at its edges: > 0 adds land, < 0 carves air. A
// ridge replaces the blend of two opposite land corners, which would meet in a single point, by
// a band of land from one to the other that crosses the edges at the same midpoints.
enum Extra { exNone, exRock, exPocket, exHill, exRidge };

datagen::Image DrawTile(int kTile, Corners c, Extra extra) {
    datagen::Image img(kTile, kTile, datagen::Rgba(0, 0, 0));
    const int64_t s = 2 * kTile;  // pixel centres at odd multiples of 1 / (2 * kTile)
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const int64_t fx = 2 * x + 1, fy = 2 * y + 1;
            // Bilinear blend of the corners, scaled by s * s.
            int64_t v = (s - fx) * (s - fy) * c.tl + fx * (s - fy) * c.tr + fx * fy * c.br + (s - fx) * fy * c.bl;
            // A bump that is zero on the tile's border and largest in its middle.
            const int64_t bump = int64_t(x) * (kTile - 1 - x) * y * (kTile - 1 - y);  // up to ~ 31^4
            const int64_t half = kTile / 2;
            const int64_t peak = (half - 1) * half * (half - 1) * half;
            if (extra == exRock) v += bump * s * s * 7 / (peak * 10) - s * s / 5;
            if (extra == exPocket) v -= bump * s * s * 7 / (peak * 10) - s * s / 5;
            if (extra == exHill) v += bump * s * s * 3 / (peak * 10);
            if (extra == exRock || extra == exPocket) v = v < 0 ? 0 : v;
            if (extra == exRidge) v = 2 * (fx > fy ? fx - fy : fy - fx) < s ? s * s : 0;
            if (2 * v >= s * s) img.At(x, y) = datagen::Rgba(255, 255, 255);
        }
    }
    return img;
}

std::string EdgeName(int a, int b) {
    return std::string(a ? "s" : "e") + (b ? "s" : "e");
}

struct TileSpec {
    const char* file;
    Corners corners;
    Extra extra;
    int weight;
    const char* flags;  // extra TOML keys
};

}  // namespace

ZB_DATA_PART(future_tiles) {
    // From mostly air to mostly land: the feature size weighs early tiles against late ones.
    static const TileSpec kTiles[] = {
        {"air.png", {0, 0, 0, 0}, exNone, 12, ""},
        {"air_rock.png", {0, 0, 0, 0}, exRock, 2, ""},
        {"corner.png", {0, 0, 0, 1}, exNone, 10, "can_rotate90 = true\ncan_rotate180 = true\ncan_rotate270 = true\n"},
        {"diagonal.png", {1, 0, 1, 0}, exRidge, 3, "can_rotate90 = true\n"},
        {"ground.png", {0, 0, 1, 1}, exNone, 10, "can_flip = true\ncan_rotate90 = true\ncan_rotate270 = true\n"},
        {"ground_hill.png", {0, 0, 1, 1}, exHill, 4, "can_mirror = true\n"},
        {"shoulder.png", {0, 1, 1, 1}, exNone, 10, "can_rotate90 = true\ncan_rotate180 = true\ncan_rotate270 = true\n"},
        {"land.png", {1, 1, 1, 1}, exNone, 12, ""},
        {"land_pocket.png", {1, 1, 1, 1}, exPocket, 2, ""},
    };
    // Two sets of the same shapes: "smooth" of 64-pixel tiles for small lands, "broad" of
    // 128-pixel tiles whose larger features suit the large ones.
    std::string sets = "";
    struct Set {
        const char* name;
        const char* prefix;
        int size;
    };
    for (const Set& set : {Set{"smooth", "", 64}, Set{"broad", "broad_", 128}}) {
        for (const TileSpec& t : kTiles) {
            const std::string file = std::string(set.prefix) + t.file;
            datagen::WritePngChannels(root, "Tiles/" + file, DrawTile(set.size, t.corners, t.extra), 1);
            const Corners& c = t.corners;
            sets += std::string("[[tiles.") + set.name + "]]\nname = \"" + file + "\"\n";
            sets += "weight = " + std::to_string(t.weight) + "\n";
            sets += "edges = [\"" + EdgeName(c.tl, c.tr) + "\", \"" + EdgeName(c.tr, c.br) + "\", \"" +
                    EdgeName(c.br, c.bl) + "\", \"" + EdgeName(c.bl, c.tl) + "\"]\n";
            sets += t.flags;
            sets += "\n";
        }
    }

    std::string toml = "# Wave-function-collapse templates of the companion library's land generator.\n\n";
    struct Template {
        int width, height, hogs;
        const char* tiles;
        const char* extra;
    };
    static const Template kTemplates[] = {
        {2048, 1024, 16, "smooth", "edges = \"ground\"\n"},
        {3072, 1536, 24, "smooth", "edges = \"ground\"\ncan_invert = true\n"},
        {4096, 2048, 48, "broad", "edges = \"ground\"\n"},
        {4096, 1536, 32, "broad", "edges = \"ground\"\nwrap = true\n"},
        {3072, 1536, 32, "smooth", "edges = \"frame\"\nis_negative = true\n"},
        {4096, 2048, 48, "smooth", "edges = \"ground\"\n"},
    };
    for (const Template& t : kTemplates) {
        toml += "[[templates]]\nwidth = " + std::to_string(t.width) + "\nheight = " + std::to_string(t.height) +
                "\nmax_hedgehogs = " + std::to_string(t.hogs) + "\nput_girders = false\ntiles = [\"" + t.tiles +
                "\"]\n" + t.extra + "\n";
    }
    toml += sets;
    toml += "# Air above the land, land along the bottom.\n";
    toml += "[edges.ground.top]\nbegin = \"ee\"\nfill = \"ee\"\nend = \"ee\"\n\n";
    toml += "[edges.ground.bottom]\nbegin = \"ss\"\nfill = \"ss\"\nend = \"ss\"\n\n";
    toml += "# Air all round; inverted, this frames a cavern in solid land.\n";
    for (const char* side : {"top", "right", "bottom", "left"})
        toml += std::string("[edges.frame.") + side + "]\nbegin = \"ee\"\nfill = \"ee\"\nend = \"ee\"\n\n";
    toml += "[template_types]\nsmall = [0]\nmedium = [1]\nlarge = [2, 5]\nwrap = [3]\ncavern = [4]\n";
    datagen::WriteTextFile(root, "wfc_templates.toml", toml);
}
