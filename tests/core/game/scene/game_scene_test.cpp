/*
 * Follows a scene from construction through level starts, restarts, level changes and failed
 * loads, checking what each step rebuilds and what it leaves alone. The root holds the current
 * pack, level and document; reloading picks a document from that position or from an active custom
 * level, and showing the level builds the objects from it. Delayed effects wait in the scene's
 * dispatcher, so the tests advance that by hand to reach them. Candy positions serve as the sign
 * of which document was built, since level units are tripled: a y of 7 appears as 21. The language
 * and the custom level session outlive a scene, and the tests that set them also reset them.
 */
#include "core/game/scene/scene_fixture.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>

#include <iostream>
#include <sstream>

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::Text;
using Framework::Visual::Timeline;
using Testing::SceneTest;

// Collects what is written to standard error while it lives.
class StandardErrorCapture {
public:
    // Setting a stream's buffer returns the one it had, so a single call both starts the capture
    // and remembers what to restore.
    StandardErrorCapture() : previous_(std::cerr.rdbuf(buffer_.rdbuf())) {}
    // The old buffer goes back before the members are destroyed; otherwise standard error would
    // keep writing into a buffer that no longer exists.
    ~StandardErrorCapture() { std::cerr.rdbuf(previous_); }
    std::string Text() const { return buffer_.str(); }

private:
    // Must stay declared before the saved pointer: members are initialised in this order, and the
    // pointer's initialiser already uses this stream's buffer.
    std::ostringstream buffer_;
    // Borrowed from the standard error stream and never deleted here.
    std::streambuf* previous_;
};

class GameSceneTest : public SceneTest {
protected:
    void WriteLevel(const std::string& name, const std::string& xml) { content.Write("maps/" + name, xml); }

    // The cast is unchecked, so the child of this name has to be a text. A missing child comes
    // back as null, which the callers assert against before use.
    Text* LevelLabelText() { return static_cast<Text*>(scene->HudPool->GetChildWithName("levelLabel")); }
};

TEST_F(GameSceneTest, PackWithoutABackgroundCannotHaveAScene) {
    root->CurrentPack = 5;
    try {
        // The constructor itself throws, so no scene exists afterwards and the next line is
        // reached only if the pack was accepted.
        GameScene refused(*root);
        FAIL() << "a scene was made without a background";
    } catch (const Framework::Core::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Pack config is missing boxBackground for pack 5.");
    }
}

TEST_F(GameSceneTest, ConstructionBuildsTheBackgroundHudStarsAndTouchSlots) {
    ASSERT_NE(scene->Back, nullptr);
    EXPECT_EQ(scene->BackTexture, textures.Get("bgr_01_p1")) << "the first background that is not blank";
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(scene->HudStars[i], nullptr);
        // The stars stand 40 apart, starting at 20: x is 20, 60 and 100.
        EXPECT_EQ(scene->HudStars[i]->x, static_cast<float>(i * 40 + 20));
        EXPECT_EQ(scene->HudStars[i]->y, 19.0f);
    }
    for (const auto& slot : scene->TouchSlots) {
        EXPECT_NE(slot, nullptr);
    }
    EXPECT_EQ(scene->CameraTravelDistance, -1.0f);
    EXPECT_FALSE(scene->AniPool->visible);
}

TEST_F(GameSceneTest, StartedLevelShowsEmptyHudStarsFadesItsLabelInAndBlinksTheCandyAfterOneSecond) {
    // One star is animated before the level starts, so the check below also covers a star that an
    // earlier attempt had lit.
    scene->HudStars[1]->PlayTimeline(0);
    scene->HudStars[1]->Update(1.0f);
    Show(Level(R"(<candy x="10" y="10"/>)"));

    for (Framework::Visual::Animation* star : scene->HudStars) {
        EXPECT_EQ(star->drawQuad, 1);
    }
    Text* label = LevelLabelText();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, U"1 - 1");
    EXPECT_EQ(label->color.a, 0.0f);
    scene->HudPool->Update(0.75f);
    EXPECT_GT(label->color.a, 0.0f) << "fading in from 0.5 s";

    Framework::Visual::BaseElement* glow = Candy(0).WholeBody()->fxVisual;
    ASSERT_NE(glow, nullptr);
    // The two updates straddle the delay, 0.99 s and then 1.01 s in total, so rounding at exactly
    // one second cannot decide the result.
    scene->Dispatcher->Update(0.99f);
    EXPECT_EQ(glow->currentTimeline, nullptr);
    scene->Dispatcher->Update(0.02f);
    ASSERT_NE(glow->currentTimeline, nullptr);
    EXPECT_EQ(glow->currentTimeline, glow->GetTimeline(0));
}

TEST_F(GameSceneTest, LabelSubtitleSitsLowerAboveTheTitleInChinese) {
    for (const auto& [language, y] :
         {std::pair{Framework::Language::LANGEN, 30.0f}, std::pair{Framework::Language::LANGZH, 3.0f},
          std::pair{Framework::Language::LANGZHTW, 3.0f}}) {
        // The language is set before the level is shown because the label is laid out during the
        // level start.
        Framework::LanguageHelper::set_CurrentLanguage(language);
        Show(Level(""));
        Text* label = LevelLabelText();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->GetChild(0), nullptr);
        EXPECT_EQ(label->GetChild(0)->y, y);
        EXPECT_EQ(label->GetChild(0)->scaleX, 0.7f);
    }
    // The language is shared by the whole process, so English is put back for the tests that
    // follow.
    Framework::LanguageHelper::set_CurrentLanguage(Framework::Language::LANGEN);
}

TEST_F(GameSceneTest, CallsQueuedByAnEarlierAttemptDoNothing) {
    Show(Level(""));
    Framework::Visual::BaseElement* glow = Candy(0).WholeBody()->fxVisual;
    scene->Hide();
    // Two seconds is well past the one-second blink delay, so a call that had survived the hide
    // would have started the glow's timeline.
    scene->Dispatcher->Update(2.0f);
    EXPECT_EQ(glow->currentTimeline, nullptr);
}

TEST_F(GameSceneTest, ReloadLoadsThePackLevelOfTheRootsPosition) {
    WriteLevel("1_2.xml", Level(R"(<candy x="100" y="50"/>)"));
    // Level positions count from 0 while file names count from 1, so position 1 loads "1_2.xml".
    root->CurrentLevel = 1;
    scene->Reload();
    EXPECT_EQ(root->CurrentMapName, "1_2.xml");
    // Without a map the level is not centred.
    EXPECT_EQ(CandyPosition(0).x, 300.0f);
    EXPECT_EQ(CandyPosition(0).y, 150.0f);
}

TEST_F(GameSceneTest, ReloadOutsideTheLevelListLoadsNothingAndSaysSo) {
    Show(Level(R"(<candy x="1" y="1"/>)"));
    // A node handle compares equal only to the same node, so this detects a replaced document even
    // if its content were identical.
    const pugi::xml_node shown = root->CurrentMap();
    root->CurrentLevel = 7;
    scene->Reload();
    EXPECT_EQ(root->CurrentMap(), shown);
    EXPECT_EQ(logs.Count("LevelOutsideList"), 1u);
    EXPECT_EQ(CandyPosition(0).y, 3.0f);
}

TEST_F(GameSceneTest, NextMapAdvancesUntilTheLastLevelOfThePack) {
    WriteLevel("1_2.xml", Level(R"(<candy x="0" y="20"/>)"));
    Show(Level(""));
    // Left on, this would make the next level dim in instead of being built at once; moving to the
    // next map has to clear it.
    scene->AnimatedRestart = true;
    scene->LoadNextMap();
    EXPECT_EQ(root->CurrentLevel, 1);
    EXPECT_EQ(root->CurrentMapName, "1_2.xml");
    EXPECT_FALSE(scene->AnimatedRestart);
    EXPECT_EQ(CandyPosition(0).y, 60.0f);

    // Position 2 is the last level, so there is nothing to advance to. The call must still clear
    // the outcome, the camera travel and the queued calls of the finished attempt.
    root->CurrentLevel = 2;
    scene->FlowState.TryBeginWin();
    scene->CameraTravelDistance = 400.0f;
    scene->LoadNextMap();
    EXPECT_EQ(root->CurrentLevel, 2);
    EXPECT_EQ(scene->FlowState.Outcome, LevelOutcome::None);
    EXPECT_EQ(scene->CameraTravelDistance, -1.0f);
    EXPECT_EQ(scene->Dispatcher->PendingCount(), 0u);
}

TEST_F(GameSceneTest, MapPickerLevelsRestartOnTheirDocumentWithoutAskingTheContentLoader) {
    root->MapPickerMode = true;
    Show(Level(R"(<candy x="5" y="5"/>)"));
    // No file for this position was written, so any request to the content loader would show up as
    // a failed load in the log.
    root->CurrentLevel = 1;
    scene->Reload();
    scene->LoadNextMap();
    EXPECT_EQ(root->CurrentLevel, 1);
    EXPECT_EQ(CandyPosition(0).y, 15.0f);
    EXPECT_EQ(logs.Count("XmlLoadFailed"), 0u);
}

TEST_F(GameSceneTest, CustomLevelThatBecameInvalidKeepsTheAttemptAndSaysWhyOnce) {
    Testing::TemporaryFolder folder;
    const std::string path = folder.Write("canyon.xml", Level(R"(<candy x="7" y="7"/>)")).string();
    CustomLevelSession::Activate(path);
    scene->Reload();
    EXPECT_EQ(CandyPosition(0).y, 21.0f);
    EXPECT_EQ(root->CurrentMapName, "canyon.xml");

    // The elements are never closed, so the file no longer parses. The reload must leave the
    // running attempt alone, with the candy still at 7 * 3 = 21.
    folder.Write("canyon.xml", "<level><layer>");
    StandardErrorCapture errors;
    scene->Reload();
    EXPECT_EQ(CandyPosition(0).y, 21.0f);
    const std::string written = errors.Text();
    // One line break means one line of output: the reason is not repeated.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
    EXPECT_THAT(written, ::testing::StartsWith("Could not read level file " + path + ": "));
    EXPECT_EQ(logs.Count("LevelRejected"), 1u);
    // The session is static, and while active it would make later reloads read this file instead
    // of their pack level.
    CustomLevelSession::ResetForTesting();
}

TEST_F(GameSceneTest, AnimatedRestartDimsInsteadOfRebuildingAtOnce) {
    Show(Level(R"(<candy x="1" y="1"/>)"));
    scene->AnimatedRestart = true;
    auto document = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(document->load_string(Level(R"(<candy x="9" y="9"/>)").c_str()));
    // The root takes over the new document immediately, but the objects stay until the dim-out
    // ends. That is why the candy is still at 1 * 3 = 3 while the map already says 9.
    scene->XmlLoaderFinishedWithfromwithSuccess(std::move(document), "maps/1_1.xml", true);
    EXPECT_EQ(scene->FlowState.RestartPhase, LevelFlowState::DimmingOut);
    EXPECT_EQ(CandyPosition(0).y, 3.0f) << "the new document shows once the dim-out ends";
    EXPECT_EQ(root->CurrentMap().first_child().first_child().attribute("y").as_int(), 9);
}

TEST_F(GameSceneTest, ShowWithoutADocumentStartsAnEmptyLevelWithOneWarning) {
    scene->Show();
    // Even without a document the scene has one candy, at the origin.
    ASSERT_EQ(scene->Candies.size(), 1u);
    EXPECT_EQ(CandyPosition(0).x, 0.0f);
    EXPECT_TRUE(scene->Grabs.empty());
    EXPECT_EQ(logs.Count("NoDocument"), 1u);
}

TEST_F(GameSceneTest, MapNameOfAPathIsItsFileNameUnlessItIsAnAddress) {
    root->CurrentMapName = "1_3.xml";
    EXPECT_EQ(GameScene::ResolveMapName("maps/1_2.xml", *root), "1_2.xml");
    EXPECT_EQ(GameScene::ResolveMapName("/home/author/levels/canyon.xml", *root), "canyon.xml");
    // An address has no file name to take, so the root's current name is kept, as it is for a
    // blank path.
    EXPECT_EQ(GameScene::ResolveMapName("mappicker://reload", *root), "1_3.xml");
    EXPECT_EQ(GameScene::ResolveMapName("  ", *root), "1_3.xml");
}

} // namespace
} // namespace Vinesnap::GameMain
