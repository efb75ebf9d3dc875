// Short strings at their length boundary, the UTF-8 check of text arguments and the failure path.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "base/base.h"
#include "shortstring.h"

namespace {

bool all_zero(const ShortString& s) {
    // Looks at the raw bytes of the whole object, so the length and the text beyond it count as
    // well.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
    for (std::size_t i = 0; i < sizeof s; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

}  // namespace

TEST(ShortString, LengthBoundaryInsideAndOnTheWayOut) {
    struct Case {
        std::size_t length;
        bool fits;
    };
    // 254 bytes is the longest text that fits; 255 is the first length refused.
    const Case cases[] = {{0, true}, {1, true}, {254, true}, {255, false}, {300, false}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        ShortString inside;
        const char* error = shortstring::from_text(text, inside);
        const ShortString out = shortstring::to_c_out(text);
        if (c.fits) {
            EXPECT_EQ(error, nullptr) << c.length;
            EXPECT_EQ(inside.length, c.length);
            EXPECT_EQ(shortstring::view(out), text);
            // Everything after the text is zero.
            for (std::size_t i = c.length; i < sizeof out.text; ++i) ASSERT_EQ(out.text[i], 0) << c.length;
        } else {
            // Both ways out leave an all-zero string on failure, but from_text also returns the
            // message, while to_c_out gives its caller just the string.
            ASSERT_NE(error, nullptr) << c.length;
            EXPECT_STREQ(error, "String is too long");
            EXPECT_TRUE(all_zero(inside)) << c.length;
            EXPECT_TRUE(all_zero(out)) << c.length;
        }
    }
}

TEST(ShortString, Utf8CheckAcceptsValidTextAndNamesTheFirstError) {
    struct Case {
        std::string text;
        const char* error;  // nullptr when valid
    };
    // The index counts bytes, not characters. The length covers the part that was still a valid
    // start: E2 82 followed by 'x' gives 2, while E0 80 gives 1 because 80 cannot follow E0. A
    // sequence cut off by the end of the text is reported as incomplete instead.
    const Case cases[] = {
        {"", nullptr},
        {"plain ascii", nullptr},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\xA6\x94", nullptr},  // two-, three- and four-byte forms
        {"ab\xFF", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},          // overlong zero
        {"x\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 1"},     // overlong three-byte
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},      // surrogate
        {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // above U+10FFFF
        {"\xE2\x82x", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"ok\xE2\x82", "incomplete utf-8 byte sequence from index 2"},
    };
    for (const auto& c : cases) {
        char buffer[128];
        const char* error = zbf_utf8_error(c.text, buffer, sizeof buffer);
        if (c.error == nullptr)
            EXPECT_EQ(error, nullptr) << c.text;
        else
            EXPECT_STREQ(error, c.error) << c.text;
    }
}

TEST(ShortStringDeathTest, BadTextArgumentsAndAssertionsStopTheProcess) {
    EXPECT_EQ(zbf_text_arg("fine"), "fine");
    // The statement runs in a child process, which must die by SIGABRT with the message on its
    // error output; the test itself goes on.
    EXPECT_EXIT(zbf_text_arg("bad\xFF"), ::testing::KilledBySignal(SIGABRT),
                "invalid utf-8 sequence of 1 bytes from index 3");
    EXPECT_EXIT(zbf_text_arg(nullptr), ::testing::KilledBySignal(SIGABRT), "null pointer");
    const int divisor = 0;
    // The message quotes the condition as written in the source, so it shows the name divisor and
    // not its value 0.
    EXPECT_EXIT(ZBF_ASSERT(divisor >= 1), ::testing::KilledBySignal(SIGABRT), "assertion failed: divisor >= 1");
}
