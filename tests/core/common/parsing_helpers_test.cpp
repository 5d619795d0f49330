/*
 * Fixes what number text the parsing helpers accept and what they answer for the rest. The OrZero
 * functions turn bad input, including a null pointer, into 0, while the TryParse functions report
 * failure and leave the output alone. Reading does not depend on the C locale. Coordinates are
 * judged as exact decimals, so the int range is applied before the fraction is cut off.
 */
#include "core/common/parsing_helpers.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

using Vinesnap::Helpers::ParsingHelpers;

TEST(ParsingHelpersTest, ParseFloatOrZeroReadsInvariantNumbers) {
    struct Case {
        const char* text;
        float value;
    };
    // Blanks around the number, a leading plus, a missing digit on one side of the point and
    // leading zeros are all accepted.
    const Case cases[] = {
        {"1.5", 1.5f},     {"  -2.25\t", -2.25f}, {"+3", 3.0f},  {".5", 0.5f},  {"5.", 5.0f},    {"1e3", 1000.0f},
        {"2.5E-1", 0.25f}, {"-0", -0.0f},         {"007", 7.0f}, {"0.1", 0.1f}, {"1e-60", 0.0f}, // too small for a
                                                                                                 // float: zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsingHelpers::ParseFloatOrZero(c.text), c.value) << c.text;
    }
}

TEST(ParsingHelpersTest, ParseFloatOrZeroAnswersZeroForAnythingElse) {
    // Each text must be refused as a whole: no prefix is used, so "1.5x" does not give 1.5. 1e39
    // is well formed but larger than a float can hold, and it gives 0 rather than infinity.
    const char* cases[] = {"",    "   ", "abc", "1,5",      "1.5x", "--1",  "+-1",  "1e",  "1e+",  ".",           "e5",
                           "NaN", "nan", "inf", "Infinity", "-inf", "1e39", "0x10", "1 2", "1..2", "\xE2\x88\x9E"};
    for (const char* text : cases) {
        const float value = ParsingHelpers::ParseFloatOrZero(text);
        EXPECT_EQ(value, 0.0f) << text;
        // Since -0.0f equals 0.0f, the sign is checked separately: texts such as "-inf" must give
        // plain zero.
        EXPECT_FALSE(std::signbit(value)) << text;
    }
    EXPECT_EQ(ParsingHelpers::ParseFloatOrZero(static_cast<const char*>(nullptr)), 0.0f);
}

TEST(ParsingHelpersTest, ParsingIgnoresADecimalCommaLocale) {
    // Copied into a string, because a later setlocale call may overwrite the text its result
    // points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"};
    // Locale names differ between systems, so the first one that can be set is taken.
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    EXPECT_EQ(ParsingHelpers::ParseFloatOrZero("1.5"), 1.5f);
    EXPECT_EQ(ParsingHelpers::ParseFloatOrZero("1,5"), 0.0f);
    EXPECT_EQ(ParsingHelpers::ParseCoordinateIntOrZero("12.9"), 12);
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ParsingHelpersTest, CoordinateIntTruncatesAnExactDecimalWithinTheIntRange) {
    struct Case {
        const char* text;
        int value;
    };
    // The fraction is cut towards zero, so -3.7 gives -3. The range is checked first:
    // -2147483647.5 lies inside and gives -2147483647, while -2147483648.5 lies outside and gives
    // 0. Size is judged by value, not by digit count or exponent: 120000000000e-10 is 12. The
    // smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    const Case cases[] = {
        {"12.9", 12},
        {"-3.7", -3},
        {"1e3", 1000},
        {" 7 ", 7},
        {"2147483647", 2147483647},
        {"2147483647.9", 0},             // above the range before truncation
        {"2147483647.0000000000001", 0}, // exactly, not after rounding to a double
        {"2147483648", 0},
        {"-2147483648", -2147483647 - 1},
        {"-2147483648.5", 0},
        {"-2147483647.5", -2147483647},
        {"0.999", 0},
        {"-0.5", 0},
        {"2.5e-1", 0},
        {"1e-999999", 0},
        {"1e999999", 0},
        {"0e999999", 0},
        {"12345678901", 0},
        {"00000000000000000042", 42},
        {"00000000000000000000000000000001807607648", 1807607648}, // leading zeros are not size
        {"0.00000000000000000000000000000000000000000000000000012e56", 12000},
        {"120000000000e-10", 12},
        {"abc", 0},
        {"NaN", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsingHelpers::ParseCoordinateIntOrZero(c.text), c.value) << c.text;
    }
    EXPECT_EQ(ParsingHelpers::ParseCoordinateIntOrZero(static_cast<const char*>(nullptr)), 0);
}

TEST(ParsingHelpersTest, TryParseIntAcceptsOnlyWholeDecimalNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Stricter than the coordinate reader: a fraction or an exponent fails even where the value is
    // whole, as in "1e3". Out-of-range numbers fail instead of wrapping.
    const Case cases[] = {
        {"30", true, 30},
        {" -12 ", true, -12},
        {"+5", true, 5},
        {"12.5", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"99999999999999999999", false, 0},
        {"3a", false, 0},
    };
    for (const Case& c : cases) {
        // Set anew for each row: the 0 expected for a refused text is this starting value, which a
        // failed call does not change.
        int value = 0;
        EXPECT_EQ(ParsingHelpers::TryParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ParsingHelpersTest, TryParseLeavesTheValueAloneOnFailure) {
    float f = 4.0f;
    EXPECT_FALSE(ParsingHelpers::TryParseFloat("inf", f));
    EXPECT_EQ(f, 4.0f);
    double d = 4.0;
    // 1e400 exceeds the range of a double, while 1e300 below fits one, though it would not fit a
    // float.
    EXPECT_FALSE(ParsingHelpers::TryParseDouble("1e400", d));
    EXPECT_EQ(d, 4.0);
    EXPECT_TRUE(ParsingHelpers::TryParseDouble("1e300", d));
    EXPECT_EQ(d, 1e300);
}
