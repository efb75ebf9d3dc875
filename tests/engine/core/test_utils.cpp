// Shared utility routines: short strings and paths, number text, angles, Base64, key files,
// the world-edge wrap, font choice and the input steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/utils.h"
#include "core/variables.h"
#include "files.h"
#include "presentation/captions.h"
#include "presentation/sound.h"
#include "presentation/visual_gears.h"
#include "terrain/land.h"
#include "world/stats.h"

namespace fs = std::filesystem;

namespace {

TEST(Utils, TrimAndPathParts) {
    // Codes from 1 to 31 are trimmed like the space, but only at the ends: the blank inside "x y"
    // stays.
    struct {
        const char* In;
        const char* Trimmed;
    } Trims[] = {{"   ", ""}, {"\ta ", "a"}, {"", ""}, {"\x01x y\x1F", "x y"}, {"a b", "a b"}};
    for (const auto& C : Trims) EXPECT_EQ(TrimBlanks(C.In), C.Trimmed) << C.In;
    // Where char is signed, 0x80 is negative, and a plain comparison with the space would wrongly
    // treat it as a blank.
    EXPECT_EQ(TrimBlanks(std::string("\x80x", 2)), "\x80x") << "codes above 127 are not blanks";

    // The index counts from 1, and 0 means there is no slash. For "a/b/c" it is 4: the folder part
    // is the three characters before it and the file part is what follows. Backslashes are
    // ordinary characters here.
    struct {
        const char* Path;
        int32_t Slash;
        const char* Dir;
        const char* File;
    } Paths[] = {
        {"/x", 1, "", "x"}, {"a/b/c", 4, "a/b", "c"}, {"a/b/", 4, "a/b", ""},
        {"c", 0, "", "c"},  {"", 0, "", ""},          {"a\\b/c\\d", 6, "a\\b/c", "d"},
    };
    for (const auto& C : Paths) {
        EXPECT_EQ(LastSlashIndex(C.Path), C.Slash) << C.Path;
        EXPECT_EQ(PathDirPart(C.Path), C.Dir) << C.Path;
        EXPECT_EQ(PathFilePart(C.Path), C.File) << C.Path;
    }
}

TEST(Utils, SplittingCommandLines) {
    std::string A = "bind 1 +left", B = "old";
    // The split is at the first space only, so later spaces stay in the second part. Without a
    // separator the second part is emptied, not left at its old value.
    SplitAtSpace(A, B);
    EXPECT_EQ(A, "bind");
    EXPECT_EQ(B, "1 +left");

    A = "nospace";
    B = "old";
    SplitAtSpace(A, B);
    EXPECT_EQ(A, "nospace");
    EXPECT_EQ(B, "");

    A = "key=";
    SplitAtChar(A, B, '=');
    EXPECT_EQ(A, "key");
    EXPECT_EQ(B, "");

    // Short strings cut at 255; the unbounded form keeps everything.
    const std::string Long = "x " + std::string(400, 'y');
    // The text after the space has 400 characters. A has to be set again for the second split
    // because the first one shortened it to "x".
    A = Long;
    SplitAtSpace(A, B);
    EXPECT_EQ(B.size(), 255u);
    A = Long;
    SplitLongAtChar(A, B, ' ');
    EXPECT_EQ(B.size(), 400u);

    // A holds only "x" at this point, so growing it to 3 appends two zero bytes. The expected
    // string needs an explicit length because a plain literal would end at the first zero.
    SetLongLength(A, 3);
    EXPECT_EQ(A, std::string("x\0\0", 3));
    EXPECT_EQ(A.size(), 3u);
}

TEST(Utils, EscapedSeparatorsAreMaskedUntilTheFirstPlainOne) {
    struct {
        const char* In;
        char C;
        const char* Masked;
    } Cases[] = {
        {"a\\,b,c", ',',
         "a\x1B"
         "b,c"},
        {"a,b\\,c", ',', "a,b\\,c"},
        {",a", ',', ",a"},
        {"a\\,b\\,c,d", ',',
         "a\x1B"
         "b\x1B"
         "c,d"},
        {"\\\\x", '\\', "\\\\x"},  // the first "\" stands at position 1
        {"plain", ',', "plain"},
    };
    // Escaped separators become 0x1B so that a split at the first plain one does not stop at them.
    // Masking ends at that plain separator: in "a,b\,c" the comma at position 2 ends it and the
    // later escape keeps its backslash.
    for (const auto& C : Cases) {
        std::string S = C.In;
        MaskEscapedChar(S, C.C);
        EXPECT_EQ(S, C.Masked) << C.In;
    }
    // The literal is split in two because "\x1Bb" would be read as one longer hex escape, b being
    // a hex digit.
    std::string S =
        "a\x1B"
        "b\x1B";
    UnmaskChar(S, ',');
    EXPECT_EQ(S, "a,b,");
}

TEST(Utils, CharacterMaskingForLogs) {
    // The length 8 is given because the text contains a zero byte. Codes 10, 0x80, 0xFF and 0 each
    // become "?", while 127 is kept as it is.
    EXPECT_EQ(MaskControlChars(std::string("a\nb\x7F\x80\xFF\0z", 8)), "a?b\x7F???z");
    EXPECT_EQ(MaskControlChars(std::string(300, 'k')).size(), 255u);
    EXPECT_EQ(PrintableCharText('A'), "A");
    EXPECT_EQ(PrintableCharText(32), " ");
    EXPECT_EQ(PrintableCharText(127), "\x7F");
    EXPECT_EQ(PrintableCharText(10), "#10");
    EXPECT_EQ(PrintableCharText(200), "#200");
    EXPECT_EQ(PrintableCharText(0), "#0");
}

// The returned pointer stays valid only until the same thread calls again, and this test pins down
// both sides: the second call in the writer thread changes what P shows, while the main thread's
// text is untouched.
TEST(Utils, ShortToCStringKeepsOneBufferPerThread) {
    const char* Main = ShortToCString("main thread path");
    std::string Other;
    std::thread T([&] {
        const char* P = ShortToCString("writer thread path");
        ShortToCString("writer thread again");
        // Copied into a std::string while the thread is alive, since its buffer must not be relied
        // on after it ends. The join below also orders this write before the read of Other.
        Other = P;
    });
    T.join();
    EXPECT_STREQ(Main, "main thread path") << "another thread's call must not overwrite this one";
    EXPECT_EQ(Other, "writer thread again");
    // The text is cut to 255 characters, as with the other short-string routines.
    EXPECT_EQ(CStringLength(ShortToCString(std::string(600, 'z'))), 255u);
    EXPECT_EQ(CStringLength(ShortToCString("")), 0u);
    EXPECT_EQ(CStringLength(nullptr), 0u);
}

// Text that is not a number gives 0, so a caller cannot tell it from a real "0". Leading blanks
// and a sign are accepted, trailing characters are not. "$" starts a hexadecimal number that may
// fill all 32 bits, so $FFFFFFFF wraps to -1, whereas a decimal value beyond the signed range
// gives 0.
TEST(Utils, TextToIntAcceptsOnlyWholeNumbers) {
    struct {
        const char* Text;
        int32_t Value;
    } Cases[] = {
        {"12x", 0},
        {" -5", -5},
        {"$1F", 31},
        {"42", 42},
        {"+7", 7},
        {"\t 9", 9},
        {"", 0},
        {"-", 0},
        {"$", 0},
        {"$g", 0},
        {"5 ", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999999999", 0},
        {"$FFFFFFFF", -1},
        {"$100000000", 0},
        {"$7fffffff", 2147483647},
        {"0x10", 0},
        {"007", 7},
    };
    for (const auto& C : Cases) EXPECT_EQ(TextToInt(C.Text), C.Value) << '"' << C.Text << '"';
    // INT32_MIN is the risky value of this round trip: its positive counterpart does not fit in 32
    // bits, so neither direction may negate it as an int32_t.
    for (int32_t N : {0, -1, 17, INT32_MAX, INT32_MIN}) EXPECT_EQ(TextToInt(IntToText(N)), N);
    EXPECT_EQ(IntToText(-45), "-45");
}

TEST(Utils, SmallNumberHelpers) {
    EXPECT_EQ(MinInt(-3, 2), -3);
    EXPECT_EQ(MinInt(INT32_MAX, INT32_MIN), INT32_MIN);
    // Zero passes as a power of two, so callers that need a nonzero size must check for it
    // themselves.
    for (uint32_t N : {0u, 1u, 2u, 1024u, 0x80000000u}) EXPECT_TRUE(IsPowerOfTwo(N)) << N;
    for (uint32_t N : {3u, 6u, 1023u, 0xFFFFFFFFu}) EXPECT_FALSE(IsPowerOfTwo(N)) << N;

    // The raw value stands for -5: the low 32 bits of the magnitude are the fraction. Only the
    // magnitude is replaced, by the smallest nonzero step, and the sign stays.
    zbFloat X = zbFloatRaw(0x500000000ull, true);
    SetSmallestMagnitude(X);
    EXPECT_TRUE(X.IsNeg);
    EXPECT_EQ(X.Magnitude, 1u);

    // The text is the value, an underscore and the low 32 bits read as a signed number. Here the
    // whole part is 1 and the fraction 0xC0000000 is 0.75, which as a signed number is
    // -1073741824.
    EXPECT_EQ(zbFloatDebugText(zbFloatRaw(0x1C0000000ull, true)), "-1.75_-1073741824");
    EXPECT_EQ(zbFloatDebugText(zb_3), "3_0");
    EXPECT_EQ(zbFloatDebugText(zb_0_25), "0.25_1073741824");
}

TEST(Utils, AnglesOfVectors) {
    const zbFloat One = zb_1, MinusOne = zbFloatRaw(zb_1.Magnitude, true), Zero = zb_0;
    // The angle is zero along positive B and grows toward positive A. A full turn is 4096 attack
    // units or 32 sectors. For (-1, -1) the angle is -135 degrees, which is -1536 units; the
    // sector is not negative but wraps round to 20, as 225 / 11.25.
    struct {
        zbFloat A, B;
        int32_t Attack, Sector;
        double Degrees;
    } Cases[] = {
        {One, Zero, 1024, 8, 90}, {Zero, MinusOne, 2048, 16, 180}, {MinusOne, Zero, -1024, 24, -90},
        {Zero, One, 0, 0, 0},     {One, One, 512, 4, 45},          {MinusOne, MinusOne, -1536, 20, -135},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(AttackAngle(C.A, C.B), C.Attack);
        EXPECT_EQ(AngleSector32(C.A, C.B), C.Sector);
        EXPECT_DOUBLE_EQ(AngleDegrees(C.A, C.B), C.Degrees);
        EXPECT_EQ(AttackAngleOfReals(zbFloatToDouble(C.A), zbFloatToDouble(C.B)), C.Attack);
    }
    // Truncation toward zero, not flooring: a little below the x axis is angle 0, sector 0.
    EXPECT_EQ(AttackAngle(zbFloatRaw(1, true), One), 0);
    // This vector lies about 3.6 degrees below zero, roughly a third of a sector. Flooring would
    // give sector -1, which wraps to 31.
    EXPECT_EQ(AngleSector32(zbFloatRaw(0x10000000, true), One), 0);
}

// Encodes with the standard alphabet and padding, to round-trip through the decoder.
std::string Encode(const std::string& In) {
    static const char* Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Out;
    for (std::size_t I = 0; I < In.size(); I += 3) {
        uint32_t Bits = 0;
        // Packs three bytes into 24 bits, with zeros in place of bytes past the end of the input.
        for (std::size_t K = 0; K < 3; ++K)
            Bits = (Bits << 8) | (I + K < In.size() ? static_cast<uint8_t>(In[I + K]) : 0);
        // A last group of one byte needs 2 characters and one of two bytes needs 3; the loop below
        // fills up to four with "=".
        const std::size_t Chars = In.size() - I >= 3 ? 4 : In.size() - I + 1;
        for (std::size_t K = 0; K < 4; ++K) Out += K < Chars ? Alphabet[(Bits >> (18 - 6 * K)) & 63] : '=';
    }
    return Out;
}

TEST(Utils, Base64Decoding) {
    // Each group of four gives three bytes, and one or two "=" then remove that many from the end.
    // "TW" decodes to the bits of 'M', 0x60 and 0, and keeps all three because no "=" asks for
    // fewer. "TW=u" also yields three bytes but loses the last one to its "=".
    struct {
        const char* In;
        std::string Out;
    } Cases[] = {
        {"L2hvbWUvdXNlcg==", "/home/user"},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"", ""},
        {"TWFuTWFu", "ManMan"},             // 8 characters, no "=": 6 bytes
        {"TWFuTQ==", "ManM"},               // 8 characters, two "=": 4 bytes
        {"TW", std::string("M\x60\0", 3)},  // a short group is completed with zeros
        {"T===", std::string("L\0\0", 3)},  // three "=" shorten nothing
        {"T!!u", std::string("L\0.", 3)},   // characters outside the alphabet count as 0
        {"TW=u", std::string("M`.", 2)},    // "=" inside counts as 0 and still shortens the result
    };
    for (const auto& C : Cases) EXPECT_EQ(Base64ToText(C.In), C.Out) << C.In;

    // Round trips of every length and byte value a short string can carry.
    std::string Bytes;
    // Bytes grows after the check, so the lengths run from 0 to 188. The longest encodes to 252
    // characters, still inside the 255 that the decoder reads.
    for (int I = 0; I < 189; ++I) {
        EXPECT_EQ(Base64ToText(Encode(Bytes)), Bytes) << "length " << I;
        Bytes += static_cast<char>((I * 37 + 11) & 0xFF);
    }
    // Only the first 255 characters of the text are decoded.
    EXPECT_EQ(Base64ToText(std::string(400, 'A')).size(), 192u);
}

TEST(Utils, WorldEdgeWrap) {
    constexpr TWorldEdge None = weNone, Wrap = weWrap, Bounce = weBounce, Sea = weSea;
    // With bounds 100 and 500, wrapping shifts by the width of 400 and ignores the radius: 90
    // becomes 490. Bouncing acts only when the whole circle is outside: 80 + 10 is still left of
    // 100, so X is set to 100 + 10, while 95 + 10 reaches back inside and X stays 95.
    struct {
        TWorldEdge Edge;
        int32_t X, Radius, Want;
    } Cases[] = {
        {Wrap, 90, 0, 490},     {Wrap, 510, 0, 110},          {Wrap, 100, 0, 100},
        {Wrap, 500, 7, 500},    {Bounce, 80, 10, 110},        {Bounce, 95, 10, 95},
        {Bounce, 520, 10, 490}, {Bounce, 505, 10, 505},       {Sea, 90, 0, 90},
        {None, 9999, 0, 9999},  {Bounce, INT32_MIN, 10, 110}, {Bounce, INT32_MAX, 10, 490},  // sums taken in 64 bits
    };
    for (const auto& C : Cases) EXPECT_EQ(WrapXAtEdge(C.X, C.Radius, C.Edge, 100, 500), C.Want) << C.Edge << " " << C.X;

    // The game form reads the world's edge kind and play bounds.
    const TWorldEdge SavedEdge = WorldEdge;
    const int32_t SavedLeft = LeftX, SavedRight = RightX;
    WorldEdge = Wrap;
    LeftX = 100;
    RightX = 500;
    EXPECT_EQ(WrapXAtWorldEdge(90, 0), 490);
    WorldEdge = Bounce;
    EXPECT_EQ(WrapXAtWorldEdge(80, 10), 110);
    WorldEdge = SavedEdge;
    LeftX = SavedLeft;
    RightX = SavedRight;
}

TEST(Utils, FontForEastAsianText) {
    // The fonts 0 to 2 each have an East Asian partner three places higher: 0 gives 3, 1 gives 4
    // and 2 gives 5. One matching character anywhere in the window is enough. With 254 letters in
    // front, the three-byte ideograph ends exactly at byte 257; with 255 it is cut, counts as
    // incomplete and leaves the font unchanged.
    struct {
        std::string Text;
        int32_t Font, Want;
    } Cases[] = {
        {"\xED\x95\x9C"
         "abc",
         1, 4},                  // a Hangul syllable
        {"\xED\x95\x9C", 3, 3},  // already an East Asian font
        {"plain text", 0, 0},
        {"caf\xC3\xA9", 2, 2},                           // Latin-1 letters are not in the ranges
        {"x\xE4\xB8\xAD", 0, 3},                         // a CJK ideograph
        {"\xE3\x81\x82", 2, 5},                          // Hiragana
        {"\xF0\x9F\x98\x80", 1, 1},                      // outside the 16-bit plane
        {std::string(254, 'a') + "\xE4\xB8\xAD", 0, 3},  // ends at byte 257
        {std::string(255, 'a') + "\xE4\xB8\xAD", 0, 0},  // cut by the 257-byte window
        {"\xE4\xB8", 0, 0},                              // truncated sequence
    };
    for (const auto& C : Cases) EXPECT_EQ(PickFontForText(C.Text, C.Font), C.Want) << C.Text;
}

TEST(Utils, VolumeAndCursorSteps) {
    // Each held key adds or subtracts a step of 3, or 1 in precise mode, so both together cancel
    // out.
    struct {
        bool Up, Down, Precise;
        int32_t Delta;
    } Volumes[] = {{true, false, false, 3}, {true, false, true, 1}, {false, true, false, -3},
                   {false, true, true, -1}, {true, true, false, 0}, {false, false, true, 0}};
    for (const auto& C : Volumes) {
        VolumeUpHeld = C.Up;
        VolumeDownHeld = C.Down;
        // A stale value shows that the delta is set afresh on each call, also when the result is
        // 0.
        VolumeDelta = 99;
        UpdateVolumeDelta(C.Precise);
        EXPECT_EQ(VolumeDelta, C.Delta);
    }
    VolumeUpHeld = VolumeDownHeld = false;
    VolumeDelta = 0;

    // Only the sign of the direction counts, not its size: 5 gives 10 and -2 gives -10. Precise
    // mode uses 3 instead, and direction 0 must still overwrite the old step.
    struct {
        bool Precise;
        int32_t Dir, Step;
    } Cursors[] = {{false, 5, 10}, {true, 1, 3}, {false, -2, -10}, {true, -1, -3}, {true, 0, 0}};
    for (const auto& C : Cursors) {
        int32_t Step = 77;
        CursorStep(C.Precise, C.Dir, Step);
        EXPECT_EQ(Step, C.Step);
    }
    EXPECT_EQ(LaunchOffsetX(5, -1, 1024), 0);
    EXPECT_EQ(LaunchOffsetY(5, 1024), 0);
}

TEST(Utils, EnumerationNames) {
    // Name tables have to stay in step with their enumerations. The first and last names catch a
    // shifted table, an empty name at Count catches one that is too long, and the set catches a
    // name entered twice.
    struct {
        std::function<std::string(int32_t)> Name;
        const char* Prefix;
        int32_t Count;
        const char* First;
        const char* Last;
    } Types[] = {
        {GearTypeName, "gt", 69, "gtFlame", "gtMinigunBullet"},
        {VisualGearTypeName, "vgt", vgtCount, "vgtFlake", "vgtNoPlaceWarn"},
        {SoundName, "snd", sndCount, "sndNone", "sndPlaneWater"},
        {AmmoTypeName, "am", 60, "amNothing", "amMinigun"},
        {StatInfoTypeName, "si", siCount, "siGameResult", "siEverAfter"},
        {HogEffectName, "he", 6, "heInvulnerable", "heArtillery"},
        {CapGroupName, "capgrp", capgrpCount, "capgrpGameState", "capgrpAmmostate"},
        {SpriteName, "spr", 215, "sprWater", "sprThroughWrap"},
        {MapGenName, "mg", 5, "mgRandom", "mgForts"},
        {WorldEdgeName, "we", 5, "weNone", "weSky"},
    };
    for (const auto& T : Types) {
        SCOPED_TRACE(T.Prefix);
        EXPECT_EQ(T.Name(0), T.First);
        EXPECT_EQ(T.Name(T.Count - 1), T.Last);
        EXPECT_EQ(T.Name(T.Count), "") << "the table is longer than the type";
        // Out-of-range values, negative ones included, must give an empty name and not read
        // outside the table.
        EXPECT_EQ(T.Name(-1), "");
        std::set<std::string> Seen;
        for (int32_t V = 0; V < T.Count; ++V) {
            const std::string N = T.Name(V);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(N.rfind(T.Prefix, 0), 0u) << N;
            EXPECT_TRUE(Seen.insert(N).second) << "duplicate " << N;
        }
    }
    // Values from the middle of the declared types land on their own names.
    EXPECT_EQ(SoundName(sndRopeShot), "sndRopeShot");
    EXPECT_EQ(SoundName(sndCustom8), "sndCustom8");
    EXPECT_EQ(VisualGearTypeName(vgtBulletHit), "vgtBulletHit");
    EXPECT_EQ(StatInfoTypeName(siTeamRank), "siTeamRank");
    EXPECT_EQ(CapGroupName(capgrpMessage2), "capgrpMessage2");
    EXPECT_EQ(GearTypeName(12), "gtRope");
    EXPECT_EQ(AmmoTypeName(3), "amBazooka");
    EXPECT_EQ(SpriteName(165), "sprSDWater");
}

class KeyFileTest : public ::testing::Test {
  protected:
    void SetUp() override { Root = coretest::MountTempFolders("zb_utils"); }
    void TearDown() override { coretest::UnmountTempFolders(Root); }
    void Write(const std::string& Name, const std::string& Content) {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the test reads it. Binary mode keeps line endings such as "\r\n" exactly as
        // given.
        std::ofstream(Root / "data" / Name, std::ios::binary) << Content;
    }
    fs::path Root;
};

TEST_F(KeyFileTest, LookupTakesTheLastMatchingLine) {
    // Keys are trimmed, so "  name " matches "name". Lines starting with ";" are skipped: the last
    // one does not override the earlier value, and "; comment" is not found as a key. "nokey"
    // counts as an empty key with an empty value, so "=bare" has to come after it to win.
    Write("keys.ini",
          "; comment=ignored\n"
          "\n"
          "  name = first \n"
          "other=x\n"
          "name= second=part \n"
          "nokey\n"
          "empty=\n"
          "=bare\n"
          ";name=commented");
    struct {
        const char* Key;
        const char* Want;
    } Cases[] = {
        {"name", " second=part "},  // value not trimmed, last match wins, only the first "=" splits
        {"other", "x"},
        {"empty", ""},
        {"missing", ""},
        {"; comment", ""},
        {"", "bare"},  // lines without "=" also have the empty key, but give an empty value first
    };
    for (const auto& C : Cases) EXPECT_EQ(LookupKeyInFile(C.Key, "/keys.ini"), C.Want) << C.Key;
    // A missing file gives the same empty text as a missing key.
    EXPECT_EQ(LookupKeyInFile("name", "/nothing.ini"), "");

    Write("last.ini", "a=1\r\na=2");  // a last line without a line feed still counts
    // The first line ends in "\r\n" and must not disturb the match on the second.
    EXPECT_EQ(LookupKeyInFile("a", "/last.ini"), "2");
}

TEST_F(KeyFileTest, FirstLine) {
    Write("one.txt", "first line\nsecond\n");
    Write("empty.txt", "");
    Write("single.txt", "only");
    // The line feed is not part of the result. An empty file and a missing one both give empty
    // text, so the caller cannot tell them apart.
    EXPECT_EQ(ReadFirstLine("/one.txt"), "first line");
    EXPECT_EQ(ReadFirstLine("/empty.txt"), "");
    EXPECT_EQ(ReadFirstLine("/single.txt"), "only");
    EXPECT_EQ(ReadFirstLine("/missing.txt"), "");
}

}  // namespace
