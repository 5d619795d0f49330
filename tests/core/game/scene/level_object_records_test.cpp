/*
 * Checks how level elements become typed records, how path texts become movers and which layers of
 * a level are selected. Most tests parse one element from text, read it through a shared transform
 * and compare the fields with values worked out by hand. Their fixture keeps the parsed documents
 * alive and captures the log, so that clamped and truncated input can be counted as well. The
 * mover test instead fills the path of a record by hand, because the path stays plain text until
 * LevelMover::Make reads it.
 */
#include "core/game/scene/level_metadata_layer_selection.hpp"
#include "core/game/scene/level_object_records.hpp"

#include "core/game/objects/level_context.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

// One element parsed from text; the document lives as long as the fixture.
class LevelRecordTest : public ::testing::Test {
protected:
    // The context is reached through static calls and outlives the fixture, so it is cleared after
    // each test.
    void TearDown() override { LevelContext::Reset(); }

    // A pugi node is only a handle into its document, so the document is stored in the fixture
    // before its root is returned. The parse is checked with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    pugi::xml_node Element(const std::string& xml) {
        documents_.emplace_back(std::make_unique<pugi::xml_document>());
        EXPECT_TRUE(documents_.back()->load_string(xml.c_str())) << xml;
        return documents_.back()->document_element();
    }

    // Scale 3 and an offset, as the object passes give them.
    const LevelTransform transform{3.0f, 100.0f, 20.0f};
    // Counts run over the whole test, so a check on them includes the warnings of each record read
    // before it.
    Testing::LogCapture logs;

private:
    // Held by pointer so that growth of the vector does not move a document that earlier nodes
    // still refer to.
    std::vector<std::unique_ptr<pugi::xml_document>> documents_;
};

TEST_F(LevelRecordTest, GrabReadsEveryAttributeByItsRule) {
    const GrabRecord grab = GrabRecord::Read(
        Element(R"(<grab x="10.7" y="5" length="12.9" radius="40" wheel=" TRUE " kickable="true" kicked="1"
                   moveLength="20" moveVertical="true" moveOffset="-5" spider="true" part="L" hidePath="true"
                   bindBulb="true" bulbNumber="b1" gun="false" breakable="false" axed="1" bombed="TRUE"
                   candyNumber="c2" bombsHighPriority="true" angle="45" path="1,2" moveSpeed="10"/>)"),
        transform);
    // 10.7 is cut to 10, then 10 * 3 + 100 gives 130; for y, 5 * 3 + 20 gives 35.
    EXPECT_EQ(grab.position.x, 130.0f);
    EXPECT_EQ(grab.position.y, 35.0f);
    // Length is a whole number: "12.9" reads as 0.
    EXPECT_EQ(grab.length, 0.0f);
    // Distances are scaled but get no offset: radius 40 gives 120, and moveOffset -5 gives -15
    // further down.
    EXPECT_EQ(grab.radius, 120.0f);
    EXPECT_TRUE(grab.wheel);
    EXPECT_TRUE(grab.kickable);
    EXPECT_FALSE(grab.kicked) << "kicked is a flag: 1 is not true";
    EXPECT_EQ(grab.moveLength, 60.0f);
    EXPECT_TRUE(grab.moveVertical);
    EXPECT_EQ(grab.moveOffset, -15.0f);
    EXPECT_TRUE(grab.spider);
    EXPECT_EQ(grab.part, "L");
    EXPECT_TRUE(grab.hidePath);
    EXPECT_TRUE(grab.bindBulb);
    EXPECT_EQ(grab.bulbNumber, "b1");
    EXPECT_FALSE(grab.gun);
    EXPECT_FALSE(grab.breakable);
    EXPECT_TRUE(grab.axed) << "axed is truthy: 1 is true";
    EXPECT_TRUE(grab.bombed);
    EXPECT_EQ(grab.candyNumber, "c2");
    EXPECT_TRUE(grab.bombsHighPriority);
    // The record keeps the mover's angle, speed and path as written, without the scale of 3.
    EXPECT_EQ(grab.mover.angle, 45.0f);
    EXPECT_EQ(grab.mover.path, "1,2");
    EXPECT_EQ(grab.mover.moveSpeed, 10.0f);
    // Without their own numbers, the axe and the bomb are the candy's number.
    EXPECT_EQ(grab.EffectiveAxeNumber(), "c2");
    EXPECT_EQ(grab.EffectiveBombNumber(), "c2");
}

TEST_F(LevelRecordTest, GrabDefaultsAndTheRopeNumbersFallBackOnlyWhenAsked) {
    // An element without attributes shows the defaults: breakable starts as true, and a missing
    // text is an empty optional, which differs from an empty string.
    const GrabRecord plain = GrabRecord::Read(Element(R"(<grab/>)"), transform);
    EXPECT_EQ(plain.radius, 0.0f);
    EXPECT_TRUE(plain.breakable);
    EXPECT_FALSE(plain.part.has_value());
    EXPECT_FALSE(plain.candyNumber.has_value());
    EXPECT_FALSE(plain.mover.HasPath());

    const GrabRecord preAttached =
        GrabRecord::Read(Element(R"(<grab radius="-1" length="100" candyNumber="7" bombNumber="9"/>)"), transform);
    EXPECT_EQ(preAttached.radius, -1.0f) << "-1 is the rope from the start and is not scaled";
    // Only the radius of -1 is exempt from scaling; the length beside it still becomes 100 * 3.
    EXPECT_EQ(preAttached.length, 300.0f);
    EXPECT_EQ(preAttached.EffectiveAxeNumber(), std::nullopt) << "no axe without axed or axeNumber";
    EXPECT_EQ(preAttached.EffectiveBombNumber(), std::nullopt) << "bombNumber without bombed is ignored";

    const GrabRecord axe = GrabRecord::Read(Element(R"(<grab axeNumber="a" candyNumber="7" axed="true"/>)"), transform);
    // The axe's own number goes before the candy's, which serves only as the fallback.
    EXPECT_EQ(axe.EffectiveAxeNumber(), "a");
    EXPECT_EQ(GrabRecord::Read(Element(R"(<grab breakable="TRUE "/>)"), transform).breakable, false)
        << "breakable is truthy without trimming";
}

TEST_F(LevelRecordTest, MiceRocketsAndBeltsHaveTheirOwnDefaults) {
    const MouseRecord mouse = MouseRecord::Read(Element(R"(<mouse x="1" y="2"/>)"), transform);
    EXPECT_EQ(mouse.radius, 240.0f);
    EXPECT_EQ(mouse.activeTime, 3.0f);
    EXPECT_FALSE(mouse.index.has_value());
    // Zero counts as absent for these three attributes: radius and activeTime return to their
    // defaults, and index 0 means no index.
    const MouseRecord zeroes = MouseRecord::Read(Element(R"(<gap radius="0" activeTime="0" index="0"/>)"), transform);
    EXPECT_EQ(zeroes.radius, 240.0f);
    EXPECT_EQ(zeroes.activeTime, 3.0f);
    EXPECT_FALSE(zeroes.index.has_value());
    EXPECT_EQ(MouseRecord::Read(Element(R"(<mouse radius="10" index="4"/>)"), transform).index, 4);

    // An impulseFactor of 0 is replaced by the default as well, while any small value such as 0.25
    // is kept.
    EXPECT_EQ(RocketRecord::Read(Element(R"(<rocket impulseFactor="0"/>)"), transform).impulseFactor, 0.6f);
    EXPECT_EQ(RocketRecord::Read(Element(R"(<rocket impulseFactor="0.25"/>)"), transform).impulseFactor, 0.25f);

    const ConveyorBeltRecord forward = ConveyorBeltRecord::Read(
        Element(R"(<conveyorBelt velocity="2" direction="forward" type="manual"/>)"), transform);
    // "forward" turns the sign: velocity 2 times 3 is 6, stored as -6.
    EXPECT_EQ(forward.speed, -6.0f);
    EXPECT_TRUE(forward.manual);
    // Both words are compared with their case, so "Forward" leaves the speed positive and "Manual"
    // does not make the belt manual.
    const ConveyorBeltRecord other = ConveyorBeltRecord::Read(
        Element(R"(<transporter velocity="2" direction="Forward" type="Manual"/>)"), transform);
    EXPECT_EQ(other.speed, 6.0f);
    EXPECT_FALSE(other.manual);
}

TEST_F(LevelRecordTest, SpikeToggleGroupAndElectricTimes) {
    struct Case {
        const char* attribute;
        int toggled;
    };
    // -1 means no toggle group and comes from a missing or empty attribute or from exactly
    // "false". Other text is read as a number, so "False" and "x" end up as group 0, which is a
    // group and not the absence of one.
    const Case cases[] = {
        {"", -1},
        {R"(toggled="")", -1},
        {R"(toggled="false")", -1},
        {R"(toggled="False")", 0},
        {R"(toggled="0")", 0},
        {R"(toggled="2")", 2},
        {R"(toggled="x")", 0},
    };
    for (const Case& c : cases) {
        const SpikeRecord spike =
            SpikeRecord::Read(Element(std::string("<spike2 size=\"2\" ") + c.attribute + "/>"), transform);
        EXPECT_EQ(spike.toggled, c.toggled) << c.attribute;
    }
    // The times are taken as written, without the scale.
    const SpikeRecord electro =
        SpikeRecord::Read(Element(R"(<electro size="5" initialDelay="1.5" onTime="2" offTime="3"/>)"), transform);
    EXPECT_TRUE(electro.electric);
    EXPECT_EQ(electro.initialDelay, 1.5f);
    EXPECT_EQ(electro.offTime, 3.0f);
    const SpikeRecord plain = SpikeRecord::Read(Element(R"(<spike1 size="1" onTime="2"/>)"), transform);
    EXPECT_FALSE(plain.electric);
    // A spike that is not electric ignores onTime, so the 2 in the element leaves the field at 0.
    EXPECT_EQ(plain.onTime, 0.0f);

    // Reading does not fail on a bad size; the record is built and IsValidSize reports it, for a
    // text that is no number as well.
    for (const char* size : {"0", "6", "-1", "x"}) {
        EXPECT_FALSE(
            SpikeRecord::Read(Element(std::string("<spike1 size=\"") + size + "\"/>"), transform).IsValidSize());
        EXPECT_FALSE(
            BouncerRecord::Read(Element(std::string("<bouncer1 size=\"") + size + "\"/>"), transform).IsValidSize());
    }
    EXPECT_FALSE(BouncerRecord::Read(Element(R"(<bouncer2 size="3"/>)"), transform).IsValidSize());
    EXPECT_TRUE(BouncerRecord::Read(Element(R"(<bouncer2 size="2" angle="45"/>)"), transform).IsValidSize());
}

TEST_F(LevelRecordTest, HandSegmentsAreBuiltFromNumberedAttributesUpToTheLimit) {
    // Attribute names count from 1 and the vector from 0, so segment1Angle lands in segments[0].
    const HandRecord hand = HandRecord::Read(
        Element(R"(<hand segmentsCount="2" segment1Angle="-90" segment1Length="10" segment1Rotatable="true"
                   segment2Angle="30" segment2Length="5"/>)"),
        transform);
    ASSERT_EQ(hand.segments.size(), 2u);
    // Negative angles are brought into the positive turn: -90 becomes 270.
    EXPECT_EQ(hand.segments[0].angle, 270.0f);
    EXPECT_EQ(hand.segments[0].length, 30.0f);
    EXPECT_TRUE(hand.segments[0].rotatable);
    EXPECT_FALSE(hand.segments[1].rotatable);

    // The count comes straight from the level text, so the limit of 32 keeps a huge number from
    // building that many segments.
    EXPECT_EQ(HandRecord::Read(Element(R"(<hand segmentsCount="2000000000"/>)"), transform).segments.size(), 32u);
    EXPECT_TRUE(HandRecord::Read(Element(R"(<hand segmentsCount="-3"/>)"), transform).segments.empty());
    // One warning for 2000000000 held at 32 and one for -3 raised to 0; the valid hand at the top
    // adds none.
    EXPECT_EQ(logs.Count("Clamped"), 2u);
}

TEST_F(LevelRecordTest, AntPathTakesParsedPairsAroundItsOriginUpToTheLimit) {
    // Without the unreadable "x" the numbers are 5, 0, 0, 5 and 7. They form the offsets (5,0) and
    // (0,5), and the 7 has no partner.
    const AntsRecord ants =
        AntsRecord::Read(Element(R"(<ants x="10" y="20" moveSpeed="2" path="5,0,x,0,5,7"/>)"), transform);
    EXPECT_EQ(ants.speed, 6.0f);
    ASSERT_EQ(ants.points.size(), 3u) << "the unreadable entry is skipped, the odd last one ignored";
    // The first point is the element's own position, 10 * 3 + 100 and 20 * 3 + 20. The offsets are
    // scaled and added to it, so the next x is 130 + 15.
    EXPECT_EQ(ants.points[0].x, 130.0f);
    EXPECT_EQ(ants.points[0].y, 80.0f);
    EXPECT_EQ(ants.points[1].x, 145.0f);
    EXPECT_EQ(ants.points[2].x, 130.0f);
    EXPECT_EQ(ants.points[2].y, 95.0f);
    EXPECT_EQ(logs.Count("OddPathNumber"), 1u);

    std::string path;
    // 5000 pairs lie far beyond the limit. An ant path is then cut to 1000 points with one
    // warning, whereas LevelMover refuses such a path outright.
    for (int i = 0; i < 5000; ++i) {
        path += "1,1,";
    }
    const AntsRecord long_ = AntsRecord::Read(Element("<ants path=\"" + path + "\"/>"), transform);
    EXPECT_EQ(long_.points.size(), 1000u);
    EXPECT_EQ(logs.Count("Truncated"), 1u);
}

TEST_F(LevelRecordTest, GhostFormsAxesAndTurntables) {
    const GhostRecord ghost =
        GhostRecord::Read(Element(R"(<ghost radius="-1" grab="true" bouncer="TRUE" bubble="no"/>)"), transform);
    EXPECT_EQ(ghost.radius, -1.0f);
    // Each true attribute sets one bit; "no" is not true, so the bubble bit stays out.
    EXPECT_EQ(ghost.forms, GhostRecord::FormGrab | GhostRecord::FormBouncer);
    EXPECT_EQ(GhostRecord::Read(Element(R"(<ghost radius="2"/>)"), transform).radius, 6.0f);

    const HazardBodyRecord axe =
        HazardBodyRecord::Read(Element(R"(<axe x="100.5" y="7" axeNumber="A1"/>)"), transform, "axeNumber");
    EXPECT_EQ(axe.position.x, 100.0f) << "axe positions are whole numbers: 100.5 reads as 0";
    EXPECT_EQ(axe.position.y, 41.0f);
    EXPECT_EQ(axe.number, "A1");

    EXPECT_EQ(RotatedCircleRecord::Read(Element(R"(<rotatedCircle size="2000000000"/>)"), transform).size, 333333);
    EXPECT_EQ(SockRecord::Read(Element(R"(<sock group="x"/>)"), transform).group, 0);
}

TEST(LevelMoverTest, PathsTheMoverCannotHoldMakeNoMoverAndAnOddNumberIsDropped) {
    Testing::LogCapture logs;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<grab/>)"));
    const pugi::xml_node element = document.document_element();
    // The start point is fixed at (100, 100), so path points can be worked out from the text
    // alone.
    auto make = [&](const std::string& path) {
        MoverRecord record;
        record.path = path;
        return LevelMover::Make(record, element, Vector(100, 100));
    };
    EXPECT_EQ(make(""), nullptr);
    // The start point and the pair (10,0) make two points, and the lone 5 is dropped. The second x
    // is 100 + 10 * 3.
    const auto odd = make("10,0,5");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->pointCount, 2);
    EXPECT_EQ(odd->path[1].x, 130.0f);
    EXPECT_EQ(logs.Count("OddPathNumber"), 1u);
    EXPECT_EQ(make("10,0,")->pointCount, 2) << "a trailing comma is no number";
    // Once the single number is dropped no pair is left, so no mover is made.
    EXPECT_EQ(make("7"), nullptr);

    std::string tooLong;
    for (int i = 0; i < 5000; ++i) {
        tooLong += "1,1,";
    }
    EXPECT_EQ(make(tooLong), nullptr);
    // A text starting with R takes a form of its own instead of a list of pairs: "RC10" is
    // accepted, a bare "R" or a huge number is not.
    EXPECT_EQ(make("R"), nullptr);
    EXPECT_EQ(make("RC99999999"), nullptr);
    // The three refusals are the long list, "R" and "RC99999999". The empty path and "7" also give
    // null, but without this warning.
    EXPECT_EQ(logs.Count("PathRefused"), 3u);
    EXPECT_NE(make("RC10"), nullptr);
}

TEST(LevelMetadataLayerSelectionTest, OnlyTheFirstSettingsLayerCounts) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<level><layer name="objects"/><layer name="SETTINGS" id="1"/>
        <other/><layer name="settings" id="2"/><layer name="Settings" id="3"/></level>)"));
    // The name is compared without case, so "SETTINGS" is the first settings layer and the two
    // later spellings are dropped. Other children keep their order, even one whose element is not
    // called layer.
    const std::vector<pugi::xml_node> layers = LevelMetadataLayerSelection::SelectLayers(document.document_element());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_STREQ(layers[0].attribute("name").value(), "objects");
    EXPECT_STREQ(layers[1].attribute("id").value(), "1");
    EXPECT_STREQ(layers[2].name(), "other");
}

} // namespace
} // namespace Vinesnap::GameMain
