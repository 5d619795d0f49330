/*
 * Checks decoding of UTF-8 to code points and encoding back, with U+FFFD standing in for what
 * cannot be converted.
 */
#include "core/framework/helpers/utf8_text.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Helpers::DecodeUtf8;
using Vinesnap::Framework::Helpers::EncodeUtf8;

TEST(Utf8TextTest, DecodesEveryLengthAndReplacesEachBadByte) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // One U+FFFD is expected per bad byte, not per bad sequence. F4 90 80 80 would be U+110000,
    // one past the last code point, so it gives four.
    const Case cases[] = {
        {"a\xC3\xA9\xE6\x96\x87\xF0\x9F\x8D\xAC", U"a\u00E9\u6587\U0001F36C"},
        {"\xC3", U"\uFFFD"},                     // truncated
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"x\x80y", U"x\uFFFDy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
    }
}

TEST(Utf8TextTest, EncodingRoundTripsAndReplacesNonCharacters) {
    const std::u32string text = U"a\u00E9\u6587\U0001F36C";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}
