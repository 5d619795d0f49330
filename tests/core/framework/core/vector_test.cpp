/*
 * Checks that vectors and floats are written as text in one fixed form, whatever the C locale.
 */
#include "core/framework/core/vector.hpp"

#include "core/framework/core/float_format.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

using Vinesnap::Framework::Core::FormatFloatInvariant;
using Vinesnap::Framework::Core::Vector;

TEST(VectorTest, ToStringUsesTheShortestInvariantForm) {
    EXPECT_EQ(Vector(1.5f, 2.0f).ToString(), "Vector(x=1.5,y=2)");
    EXPECT_EQ(Vector(-0.25f, 0.1f).ToString(), "Vector(x=-0.25,y=0.1)");
}

TEST(VectorTest, ToStringIgnoresTheCLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The German and French locales write a decimal comma. The first candidate installed is used;
    // if none is, the check runs in the current locale.
    const char* candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"};
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    EXPECT_EQ(Vector(1.5f, -3.25f).ToString(), "Vector(x=1.5,y=-3.25)");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FloatFormatTest, LargeAndSmallMagnitudesSwitchToExponentNotation) {
    struct Case {
        float value;
        const char* text;
    };
    // Size alone does not decide: 16777216 keeps plain digits while the smaller 1e7 becomes 1E+07.
    // On the small side 0.0001 is plain and 0.00001 is not.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1234567.0f, "1234567"},
        {16777216.0f, "16777216"},
        {1e7f, "1E+07"},
        {2147483648.0f, "2.1474836E+09"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.17549435e-38f, "1.1754944E-38"},
        {3.4028235e38f, "3.4028235E+38"},
        {123.456f, "123.456"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloatInvariant(c.value), c.text);
    }
}
