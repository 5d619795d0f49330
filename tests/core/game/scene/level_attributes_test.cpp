/*
 * Pins the text rules that turn level attributes into numbers and booleans, and the scaling
 * applied afterwards. One table sends each text through five parsers side by side, so a difference
 * between the rules shows within a single row. The other tests read parsed XML elements to check
 * defaults, values pushed out of range by scaling, and the placement of points through a
 * LevelTransform. The scaling test counts log entries as well as results, because a replaced value
 * must also be reported.
 */
#include "core/game/scene/level_attributes.hpp"

#include "core/game/scene/level_limits.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using A = LevelAttributes;

TEST(LevelAttributesTest, FiveRulesReadEachTextTheirOwnWay) {
    struct Case {
        const char* text;
        int coordinate;
        float number;
        int integer;
        bool flag;
        bool truthy;
    };
    // The coordinate rule cuts towards zero ("-3.7" gives -3), while the integer rule turns a text
    // with a fraction, exponent or grouping comma into 0. The flag rule trims blanks, the truthy
    // rule does not. The smallest int is written as -2147483647 - 1 because the literal 2147483648
    // does not fit an int.
    const Case cases[] = {
        {" 12.9 ", 12, 12.9f, 0, false, false},
        {"-3.7", -3, -3.7f, 0, false, false},
        {"12.9", 12, 12.9f, 0, false, false},
        {"1e3", 1000, 1000.0f, 0, false, false},
        // Grouped thousands are numbers, but not whole numbers of the integer rule.
        {"1,000", 1000, 1000.0f, 0, false, false},
        {"1,234,567.5", 1234567, 1234567.5f, 0, false, false},
        {",5", 0, 0.0f, 0, false, false},
        {"1.5,0", 0, 0.0f, 0, false, false},
        {"TRUE ", 0, 0.0f, 0, true, false},
        {" true", 0, 0.0f, 0, true, false},
        {"true", 0, 0.0f, 0, true, true},
        {"1", 1, 1.0f, 1, false, true},
        {" 42 ", 42, 42.0f, 42, false, false},
        {"+7", 7, 7.0f, 7, false, false},
        {"NaN", 0, 0.0f, 0, false, false},
        {"Infinity", 0, 0.0f, 0, false, false},
        {"-inf", 0, 0.0f, 0, false, false},
        {"3e38", 0, 3e38f, 0, false, false},
        {"1e39", 0, 0.0f, 0, false, false},
        {"2147483648", 0, 2147483648.0f, 0, false, false},
        {"-2147483648", -2147483647 - 1, -2147483648.0f, -2147483647 - 1, false, false},
        {"", 0, 0.0f, 0, false, false},
    };
    // The text is printed in quotes so that leading and trailing blanks show in a failure message.
    for (const Case& c : cases) {
        EXPECT_EQ(A::ParseCoordinate(c.text), c.coordinate) << '"' << c.text << '"';
        EXPECT_EQ(A::ParseFloat(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(A::ParseInteger(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(A::ParseFlag(c.text), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(A::IsTruthy(c.text), c.truthy) << '"' << c.text << '"';
    }
}

TEST(LevelAttributesTest, TruthyAttributeTakesItsDefaultOnlyWhenAbsentAndIgnoresNamespaces) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<e set="1" off="yes" empty="" x:scoped="TRUE" Set="true"/>)"));
    const pugi::xml_node e = document.document_element();
    EXPECT_TRUE(A::GetBoolAttribute(e, "set", false));
    // "yes" and the empty text are present but not truthy, so the default of true must not replace
    // them.
    EXPECT_FALSE(A::GetBoolAttribute(e, "off", true));
    EXPECT_FALSE(A::GetBoolAttribute(e, "empty", true));
    EXPECT_TRUE(A::GetBoolAttribute(e, "scoped", false));
    EXPECT_TRUE(A::GetBoolAttribute(e, "absent", true));
    EXPECT_FALSE(A::GetBoolAttribute(e, "absent", false));
    // Names match exactly: "Set" is another attribute than "set".
    EXPECT_FALSE(A::GetBoolAttribute(e, "SET", false));
}

TEST(LevelAttributesTest, ScaledValuesThatOverflowOrLieOutOfRangeAreMadeNeutralWithOneWarning) {
    Testing::LogCapture logs;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<grab length="3e38" radius="400000"/>)"));
    const pugi::xml_node e = document.document_element();

    // 3e38 fits a float but three times that does not, so the result is 0 and not the limit.
    EXPECT_EQ(A::Scaled(e, "length", A::Float(e, "length"), 3.0, LevelLimits::MaxCoordinate), 0.0f);
    EXPECT_EQ(A::Scaled(e, "radius", A::Float(e, "radius"), 3.0, LevelLimits::MaxCoordinate),
              LevelLimits::MaxCoordinate);
    // The limit works on both sides, and the sign is kept.
    EXPECT_EQ(A::Scaled(e, "radius", -400000.0, 3.0, LevelLimits::MaxCoordinate), -LevelLimits::MaxCoordinate);
    EXPECT_EQ(A::Scaled(e, "radius", 12.0, 3.0, LevelLimits::MaxCoordinate), 36.0f);

    ASSERT_EQ(logs.Count("NotFinite"), 1u);
    EXPECT_EQ(logs.WithName("NotFinite")[0].Field("Element"), "grab");
    EXPECT_EQ(logs.WithName("NotFinite")[0].Field("Attribute"), "length");
    // Only the two radii of 400000 and -400000 count here: 12 times 3 is 36, within range, and
    // logs nothing.
    EXPECT_EQ(logs.Count("Clamped"), 2u);
}

TEST(LevelAttributesTest, TransformPlacesLevelPointsInDesignUnits) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<level><a x="10.9" y="-2"/><b x="100.5" y="7"/><c x="2000000000"/></level>)"));
    const LevelTransform transform{3.0f, 100.0f, 50.0f};
    const pugi::xml_node a = document.document_element().child("a");
    const pugi::xml_node b = document.document_element().child("b");

    // The fraction is cut before scaling: 10.9 becomes 10, and 10 * 3 + 100 is 130. Scaling first
    // would give 132.7.
    EXPECT_EQ(transform.Position(a).x, 130.0f);
    EXPECT_EQ(transform.Position(a).y, 44.0f);
    // The integer rule reads no decimal point.
    EXPECT_EQ(transform.IntegerPosition(b).x, 100.0f);
    EXPECT_EQ(transform.IntegerPosition(b).y, 71.0f);
    // 2000000000 is a readable coordinate, but tripled it passes the limit and is held there.
    EXPECT_EQ(transform.Position(document.document_element().child("c")).x, LevelLimits::MaxCoordinate);
}

} // namespace
} // namespace Vinesnap::GameMain
