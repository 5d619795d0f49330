/*
 * Feeds malformed, oversized and nonsensical level text through parsing, resource scanning and
 * scene building, and checks that it is either refused with a reason or cut down to the level
 * limits. The fixture's load helper runs those stages in order on each text, so one test can load
 * several levels in a row. Bounded values are compared with the limit constants, and the log
 * counts show how each bad value was handled. The last test goes further and also plays and draws
 * such levels.
 */
#include "core/game/scene/scene_fixture.hpp"

#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/custom_level_file.hpp"
#include "core/game/scene/level_file_reader.hpp"
#include "core/game/scene/level_limits.hpp"
#include "core/game/scene/level_resource_scanner.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>

#include <random>

namespace Vinesnap::GameMain {
namespace {

using Testing::SceneTest;

// The count must be zero or more, because a negative one would turn into a huge size in the
// reservation.
std::string Repeat(std::string_view piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Files no level author means to write. A hang fails through the test's time-out.
class HostileLevelTest : public SceneTest {
protected:
    // Loads the text as a level file would be loaded; false when it was refused (with a reason).
    bool Load(const std::string& text) {
        std::string error;
        // A null document is the sign of refusal, and the reason is then required to be filled in.
        std::unique_ptr<pugi::xml_document> document = LevelFileReader::ParseLevelText(text, error);
        if (document == nullptr) {
            EXPECT_FALSE(error.empty());
            return false;
        }
        // The scan's result is dropped: it runs here so that hostile text passes through it too.
        // It has to come before the next line, which gives the document away.
        LevelResourceScanner::GetRequiredResources(document->document_element(), LevelScanSnapshot{});
        root->SetCurrentMap(std::move(document));
        // The previous attempt is ended first, so the helper can be called repeatedly. Showing
        // then builds from the document the root has just received.
        scene->Hide();
        scene->Show();
        return true;
    }
};

TEST_F(HostileLevelTest, TextThatIsNoLevelIsRefusedWithItsReason) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(12);
    std::string binary(4096, '\0');
    for (char& c : binary) {
        c = static_cast<char>(random());
    }
    // Starting with an opening bracket makes the noise look like markup, so it is not turned away
    // merely for beginning with something else.
    binary[0] = '<';
    for (const std::string& text : {std::string(), std::string("<level><layer><grab x="), std::string("hello world"),
                                    binary, std::string("<?xml version='1.0'?><!-- only a comment -->")}) {
        // Only the first 40 characters go into the message, which keeps the 4096 bytes of noise
        // out of it.
        EXPECT_FALSE(Load(text)) << text.substr(0, 40);
    }

    Testing::TemporaryFolder folder;
    std::unique_ptr<pugi::xml_document> document;
    std::string error;
    const std::string empty = folder.Write("empty.xml", "").string();
    EXPECT_FALSE(CustomLevelFile::TryLoad(empty, document, error));
    // An empty file is reported as having no root element, while the truncated one below is
    // reported as unreadable: two failures with two different messages.
    EXPECT_EQ(error, "Level file " + empty + " contains no root element.");
    const std::string truncated = folder.Write("truncated.xml", "<level><layer><grab x=\"1").string();
    EXPECT_FALSE(CustomLevelFile::TryLoad(truncated, document, error));
    EXPECT_THAT(error, ::testing::StartsWith("Could not read level file " + truncated + ": "));
}

TEST_F(HostileLevelTest, EntitiesAreNeitherFetchedNorExpanded) {
    const std::string external = R"(<!DOCTYPE level [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
        <level><layer><candy candyNumber="&secret;"/></layer></level>)";
    ASSERT_TRUE(Load(external));
    // The reference stays in the attribute as plain text, which shows that the external file was
    // not read in its place.
    EXPECT_EQ(Candy(0).CandyNumber, "&secret;");

    std::string bomb = "<!DOCTYPE level [<!ENTITY a0 \"lol\">";
    // Each entity refers ten times to the one before it, so expanding a9 would give 10^9 copies of
    // "lol", three billion characters, from a document of well under a thousand.
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"" + Repeat("&a" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    bomb += "]><level><layer><candy candyNumber=\"&a9;\"/></layer></level>";
    ASSERT_TRUE(Load(bomb));
    EXPECT_EQ(Candy(0).CandyNumber, "&a9;");
}

TEST_F(HostileLevelTest, WideCharacterFilesLoad) {
    const std::string text = R"(<level><layer><candy x="10" y="10"/></layer></level>)";
    // These two bytes are the mark of little-endian UTF-16. In that encoding an ASCII character is
    // its own byte followed by a zero, which is what the loop appends.
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_TRUE(Load(utf16));
    EXPECT_EQ(CandyPosition(0).x, 30.0f);
}

TEST_F(HostileLevelTest, DeepAndWideDocumentsLoadWithinTheLimits) {
    const int many = 100000;
    // Code that recursed once per level would need 100000 nested calls to reach this lantern, so
    // the load also shows that such depth is survived.
    ASSERT_TRUE(Load("<level><layer>" + Repeat("<layer>", many) + "<lantern candyCaptured='true'/>" +
                     Repeat("</layer>", many) + "</layer></level>"));
    EXPECT_TRUE(Candy(0).Lifecycle.Attachments.InLantern) << "a lantern at any depth counts";

    ASSERT_TRUE(Load("<level><layer>" + Repeat("<grab/>", many) + Repeat("<candy/>", many) + "</layer></level>"));
    // The limit applies to each kind separately: hooks and candies both fill it, and each kind
    // logs its own excess, which makes two entries.
    EXPECT_EQ(scene->Grabs.size(), static_cast<std::size_t>(LevelLimits::MaxLevelObjects));
    EXPECT_EQ(scene->Candies.size(), static_cast<std::size_t>(LevelLimits::MaxLevelObjects));
    EXPECT_EQ(logs.Count("TooManyObjects"), 2u);
}

TEST_F(HostileLevelTest, AbsurdNumbersBecomeNeutralOrBoundedValues) {
    // This makes 5000 points. The same text serves as a hook path and as an ant path, which treat
    // excessive length differently.
    std::string pairs = Repeat("1,1,", 5000);
    ASSERT_TRUE(Load(Level(R"(<map width="1e30" height="NaN"/><gameDesign globalGravityX="-1e38" water="1e38"
                                   candiesConnected="true" candiesConnectedLength="3e38"/>
                              <candy x="NaN" y="1e38"/><candy x="2147483647" y="-2147483648"/>)",
                           R"(<grab x="1e38" radius="1e38"/>
                              <grab radius="-1" length="2000000000" moveLength="3e38"/>
                              <grab path="RC2000000000"/><grab path="R"/><grab path=")" +
                               pairs + R"("/>
                              <hand segmentsCount="2000000000"/><ants path=")" +
                               pairs + R"("/>
                              <rotatedCircle size="2147483647"/><bouncer1 size="2147483647"/>)")));
    EXPECT_EQ(scene->MapWidth, LevelLimits::MaxMapWidth);
    // A height that is not a number becomes 0, whereas the merely huge width is cut to its
    // maximum.
    EXPECT_EQ(scene->MapHeight, 0.0f);
    // Clamping keeps the sign, so a huge negative pull ends at the negative limit.
    EXPECT_EQ(scene->Gravity.baseVector.x, -LevelLimits::MaxGravity);
    // Unlike 1e38, this coordinate still fits a 32-bit integer, so it is clamped to the limit and
    // not replaced by 0.
    EXPECT_EQ(CandyPosition(1).x, LevelLimits::MaxCoordinate);
    EXPECT_EQ(CandyPosition(1).y, -LevelLimits::MaxCoordinate);
    ASSERT_NE(scene->ConnectorRope, nullptr);
    // The requested length is bounded before points are laid out, so the count follows from the
    // greatest length at 105 units a piece, with three points of allowance.
    EXPECT_LE(scene->ConnectorRope->PointCount(), static_cast<int>(Bungee::MaxLength / 105.0f) + 3);

    ASSERT_EQ(scene->Grabs.size(), 5u);
    EXPECT_EQ(scene->Grabs[0]->x, scene->MapBounds.x) << "a coordinate beyond int32 is 0";
    EXPECT_EQ(scene->Grabs[0]->AutoRadius()->radius, LevelLimits::MaxCatchRadius);
    ASSERT_NE(scene->Grabs[1]->Rope(), nullptr);
    EXPECT_LE(scene->Grabs[1]->Rope()->PointCount(), static_cast<int>(Bungee::MaxLength / 105.0f) + 3);
    // These are the three hooks with an absurd circle, a bare "R" and the 5000-point path. Each
    // path is refused whole, leaving the hook without a mover, and they account for the three
    // refusals counted below.
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(scene->Grabs[i]->GetMover(), nullptr) << "path of grab " << i;
    }
    ASSERT_EQ(scene->AntPaths.size(), 1u);
    // An ant path is cut short instead of refused. Its points are joined in an open line, so n
    // points give n - 1 segments.
    const std::size_t antSegments = LevelLimits::MaxAntPathPoints - 1;
    EXPECT_EQ(scene->AntPaths[0]->segments.size(), antSegments) << "the trail ends where its points were cut off";
    EXPECT_EQ(scene->AntSegments.size(), antSegments);
    // The clamp count is only a lower bound, so clamping further values does not break this test.
    EXPECT_GE(logs.Count("Clamped"), 8u);
    EXPECT_GE(logs.Count("NotFinite"), 1u);
    EXPECT_EQ(logs.Count("PathRefused"), 3u);
    EXPECT_EQ(logs.Count("Truncated"), 1u);
    EXPECT_EQ(logs.Count("Refused"), 1u);
}

TEST_F(HostileLevelTest, AbsurdLevelsPlayAndDrawWithoutFault) {
    Testing::RecordingRenderBackend backend;
    // The first level goes to the huge extremes. The second goes to zero: an empty map, two halves
    // on the same spot and a rope of no length, where distances and directions have nothing to
    // work with.
    const std::string levels[] = {
        Level(R"(<map width="1e30" height="NaN"/><gameDesign globalGravityX="-1e38" ropePhysicsSpeed="1e30"
                   candiesConnected="true" candiesConnectedLength="3e38"/><candy x="NaN" y="1e38"/>
                 <candy x="2147483647" y="-2147483648"/>)",
              R"(<grab x="1e38" radius="1e38"/><grab radius="-1" length="2000000000" wheel="true"/>
                 <grab gun="true"/><grab spider="true" radius="-1" length="10" kickable="true"/>
                 <target x="NaN"/><target targetType="-2147483648"/>)"),
        Level(R"(<map width="0" height="0"/><gameDesign ropePhysicsSpeed="-5" twoParts="true"/>
                 <candyL x="0" y="0"/><candyR x="0" y="0"/>)",
              R"(<grab part="L" radius="-1" length="0"/><grab radius="0"/>)"),
    };
    // Nothing is compared inside the loop: the test passes if each level loads and 30 ticks of
    // input, update and drawing run to the end.
    for (const std::string& level : levels) {
        ASSERT_TRUE(Load(level));
        for (int tick = 0; tick < 30; ++tick) {
            // The pointer index runs through 0 to 4, and each press is released within its own
            // tick, after the update and the drawing have seen it held down.
            scene->TouchDownXYIndex(100.0f + static_cast<float>(tick), 100.0f, tick % 5);
            scene->TouchMoveXYIndex(2000.0f, 1300.0f - static_cast<float>(tick), tick % 5);
            scene->Update(GameScene::Step);
            scene->Draw();
            scene->TouchUpXYIndex(2000.0f, 1300.0f, tick % 5);
            // Emptied after each frame so that the recorded drawing does not pile up over the
            // ticks.
            backend.ClearRecords();
        }
    }
}

} // namespace
} // namespace Vinesnap::GameMain
