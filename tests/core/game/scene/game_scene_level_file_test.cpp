/*
 * Loads whole levels from XML text and checks what the scene takes from them: settings, map
 * placement, gravity, physics model, objects, tutorial prompts and mascots. Level wraps its first
 * argument as settings and its second as objects, and Show loads the result. Some state outlives a
 * level, such as the physics switches, the rope link and global gravity, so several tests show
 * levels one after another to pin down what is reset and what stays. Values out of range are
 * clamped and elements that cannot be used are skipped or replaced, with the warnings counted in
 * logs.
 */
#include "core/game/scene/scene_fixture.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/global_gravity.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/scene/level_limits.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/recording_render_backend.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::ActivePhysicsConstants;
using Framework::Physics::GlobalGravity;
using Testing::SceneTest;

using LevelFileTest = SceneTest;

TEST_F(LevelFileTest, OnlyTheFirstSettingsLayerIsReadButObjectsOfEveryLayerLoad) {
    // The two names differ in case on purpose: were the first layer not recognised, the second
    // would be read and turn the night on. Being a settings layer does not stop its grab from
    // loading.
    Show(R"(<level><layer name="Settings"><gameDesign nightLevel="false"/><grab x="1" y="1"/></layer>
            <layer name="settings"><gameDesign nightLevel="true"/><candy x="50" y="50"/><grab x="2" y="2"/></layer>
         </level>)");
    EXPECT_FALSE(scene->NightLevel);
    EXPECT_EQ(CandyPosition(0).x, 0.0f) << "the candy of the second settings layer is not read";
    EXPECT_EQ(scene->Grabs.size(), 2u);
}

TEST_F(LevelFileTest, MapCentresTheLevelAndOffsetsMoveEverythingAfterThem) {
    // The candy is written twice to show that the map and the offsets act only on what follows
    // them. Sizes are tripled, giving 1800 x 1200, while the offsets are not, and 11.9 is cut to
    // 11.
    Show(Level(R"(<candy x="10" y="10"/><map width="600" height="400" levelName="LEVEL_X"/>
                  <gameDesign mapOffsetX="7" mapOffsetY="11.9"/><candy x="10" y="10"/>)"));
    const float centring = (2560.0f - 1800.0f) / 2.0f;
    EXPECT_EQ(scene->MapWidth, 1800.0f);
    EXPECT_EQ(scene->MapHeight, 1200.0f);
    EXPECT_EQ(scene->MapBounds.x, centring);
    EXPECT_EQ(scene->VisibleMapRect.width, 1800.0f);
    EXPECT_EQ(scene->LevelNameKey, "LEVEL_X");
    EXPECT_EQ(scene->MapOriginX, centring + 7.0f);
    EXPECT_EQ(scene->MapOriginY, 11.0f);
    EXPECT_EQ(CandyPosition(0).x, 30.0f) << "before the map: no centring, no offsets";
    // 30 + 380 + 7 = 417 across. Down it is 30 + 11 = 41, since this map gets no centring in y.
    EXPECT_EQ(CandyPosition(1).x, 30.0f + centring + 7.0f);
    EXPECT_EQ(CandyPosition(1).y, 41.0f);
}

TEST_F(LevelFileTest, HugeMapIsHeldToSixteenScreensWithAWarning) {
    // The width is cut to the limit and the negative height raised to 0, and each gives a warning.
    // The visible part is held further, to a width of 2560.
    Show(Level(R"(<map width="1e9" height="-5"/>)"));
    EXPECT_EQ(scene->MapWidth, LevelLimits::MaxMapWidth);
    EXPECT_EQ(scene->MapHeight, 0.0f);
    EXPECT_EQ(scene->VisibleMapRect.width, 2560.0f);
    EXPECT_GE(logs.Count("Clamped"), 2u);
}

TEST_F(LevelFileTest, GravityDefaultsByModelAndAnInvalidValueIsZero) {
    struct Case {
        const char* design;
        float y;
    };
    // An absent attribute gives the model's default, 784 or three times that for mobile physics,
    // but text that is no number gives 0 and not the default. Negative values are kept, and only
    // the size is limited.
    const Case cases[] = {
        {R"(<gameDesign/>)", 784.0f},
        {R"(<gameDesign useMobilePhysics="true"/>)", 2352.0f},
        {R"(<gameDesign globalGravityY="oops"/>)", 0.0f},
        {R"(<gameDesign globalGravityY="-300"/>)", -300.0f},
        {R"(<gameDesign globalGravityY="1e20"/>)", LevelLimits::MaxGravity},
    };
    for (const Case& c : cases) {
        Show(Level(c.design));
        EXPECT_EQ(scene->Gravity.baseVector.y, c.y) << c.design;
        EXPECT_EQ(GlobalGravity::globalGravity.y, c.y) << c.design;
    }
    // The scene shown before had the largest gravity, so the 0 here proves that it is not carried
    // over.
    Show(Level(""));
    EXPECT_EQ(scene->Gravity.baseVector.y, 0.0f) << "no settings, no gravity";
    EXPECT_TRUE(GlobalGravity::globalGravityOff);
}

TEST_F(LevelFileTest, PhysicsSwitchesAndTheRopeLinkFollowEachLevel) {
    Show(Level(R"(<gameDesign useMobilePhysics=" TRUE " useChronohopRocketPhysics="true" ropePhysicsSpeed="2"/>)"));
    EXPECT_TRUE(ActivePhysicsConstants::UseMobilePhysicsModel());
    EXPECT_TRUE(ActivePhysicsConstants::UseRocketPhysicsModel());
    // The mobile link is 90 and the classic one 105. Rope speed depends on the model too: 2 stays
    // 2 under mobile physics and becomes 2 x 1.4 = 2.8 under classic.
    EXPECT_EQ(LevelContext::RopeRestLength(), 90.0f);
    EXPECT_EQ(scene->RopePhysicsSpeed, 2.0f);

    // Rocket physics is asked for again, but without the mobile switch the request has no effect.
    Show(Level(R"(<gameDesign useChronohopRocketPhysics="true" ropePhysicsSpeed="2"/>)"));
    EXPECT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel());
    EXPECT_FALSE(ActivePhysicsConstants::UseRocketPhysicsModel()) << "no rocket physics without mobile physics";
    EXPECT_EQ(LevelContext::RopeRestLength(), 105.0f);
    EXPECT_FLOAT_EQ(scene->RopePhysicsSpeed, 2.8f);
}

TEST_F(LevelFileTest, ModelSwitchedAfterTheLinkWasUsedStillGivesTheModelsLink) {
    // A rope made under classic physics fixes the link at 105; the next level is mobile.
    Show(Level(R"(<gameDesign/>)", R"(<grab radius="-1" length="100"/>)"));
    Show(Level(R"(<gameDesign useMobilePhysics="true"/>)", R"(<grab radius="-1" length="100"/>)"));
    EXPECT_EQ(LevelContext::RopeRestLength(), 90.0f);
    // The level's link and the one the ropes use are read separately, because both must follow the
    // switch.
    EXPECT_EQ(Bungee::RopeRestLength(), 90.0f);
}

TEST_F(LevelFileTest, LevelWithoutSettingsKeepsTheLastLevelsSpeedNightAndParts) {
    // Mobile physics keeps the speed at 1 as written. The next level falls back to the classic
    // model, yet the speed stays 1 and is not scaled to 1.4.
    Show(Level(R"(<gameDesign ropePhysicsSpeed="1" nightLevel="true" twoParts="true" useMobilePhysics="true"/>)"));
    Show(Level(""));
    EXPECT_FLOAT_EQ(scene->RopePhysicsSpeed, 1.0f);
    EXPECT_TRUE(scene->NightLevel);
    EXPECT_TRUE(scene->TwoParts);
    EXPECT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel()) << "the switches are reset at every load";
    // An absent gameDesign keeps the old values, but one without the attributes sets them to 0 and
    // false.
    Show(Level(R"(<gameDesign/>)"));
    EXPECT_EQ(scene->RopePhysicsSpeed, 0.0f);
    EXPECT_FALSE(scene->NightLevel);
}

TEST_F(LevelFileTest, FlagsAndTruthyValuesOfTheSettings) {
    // The settings ask for the connection before either candy is read, so the rope can only be
    // made once the candies are there. Setting the breakable attribute to false makes it a chain.
    Show(Level(R"(<gameDesign nightLevel=" tRuE " candiesConnected="true" candiesConnectedBreakable="false"
                              candiesConnectedLength="50"/><candy/><candy x="100"/>)"));
    EXPECT_TRUE(scene->NightLevel);
    ASSERT_NE(scene->ConnectorRope, nullptr);
    EXPECT_TRUE(scene->ConnectorRope->chain);
    EXPECT_EQ(scene->ConnectorRope->head, Candy(0).WholeBody()->Point);
    EXPECT_EQ(scene->ConnectorRope->tail, Candy(1).WholeBody()->Point);
    ASSERT_EQ(scene->Ropes.Entries.size(), 1u);
    // The connector is listed among the ropes with no hook, so code that walks the entries has to
    // accept a null Grab.
    EXPECT_EQ(scene->Ropes.Entries[0].Grab, nullptr);

    Show(Level(R"(<gameDesign nightLevel="1" candiesConnected="true"/><candy/>)"));
    EXPECT_FALSE(scene->NightLevel) << "a flag reads 1 as false";
    EXPECT_EQ(scene->ConnectorRope, nullptr) << "one candy has nothing to be joined to";
}

TEST_F(LevelFileTest, ElementNamesMatchExactlyAndBothBulbSpellingsLoad) {
    // Bubble, LightBulb and Grab differ from known names only in their capital and must be passed
    // over.
    Show(Level("", R"(<Bubble/><lightBulb/><lightbulb/><LightBulb/><Grab/><grab/>)"));
    EXPECT_EQ(scene->Grabs.size(), 1u);
    EXPECT_TRUE(scene->Bubbles.empty());
    ASSERT_EQ(scene->Candies.size(), 3u) << "the main candy and one bulb of each spelling";
    EXPECT_TRUE(Candy(1).IsLightEmitter);
    EXPECT_TRUE(Candy(2).IsLightEmitter);
}

TEST_F(LevelFileTest, ElementsBeyondTheObjectLimitAreSkippedWithOneWarning) {
    std::string grabs;
    // Writes 904 elements more than the limit allows. The Count of 5000 below is the total found,
    // which fits a limit of 4096, so changing the limit means changing that text too.
    for (int i = 0; i < LevelLimits::MaxLevelObjects + 904; ++i) {
        grabs += "<grab/>";
    }
    Show(Level("", grabs));
    EXPECT_EQ(scene->Grabs.size(), static_cast<std::size_t>(LevelLimits::MaxLevelObjects));
    ASSERT_EQ(logs.Count("TooManyObjects"), 1u);
    EXPECT_EQ(logs.WithName("TooManyObjects")[0].Field("Count"), "5000");
}

TEST_F(LevelFileTest, UnknownSizesOfBouncersAndSpikesAreRefusedWithAWarning) {
    // Size 3 for a bouncer and size 0 for a spike are refused, while size 2 and the electro's 5
    // load. The electro is kept in the same list as the spikes.
    Show(Level("", R"(<bouncer1 size="3"/><bouncer2 size="2"/><spike1 size="0"/><electro size="5"/>)"));
    EXPECT_EQ(logs.Count("Refused"), 2u);
    EXPECT_EQ(scene->Bouncers.size(), 1u);
    ASSERT_EQ(scene->AllSpikes.size(), 1u);
    EXPECT_TRUE(scene->AllSpikes.front()->isElectro);
}

TEST_F(LevelFileTest, TutorialElementsOfTheLanguageBecomePromptsAndAnInvalidOneIsSkipped) {
    // Registers eleven sign pictures before the level loads, so tutorial12 names one beyond them.
    textures.Add("tutorial_signs", 11, 64, 64);
    Show(Level(R"(<map width="640" height="480"/>)",
               R"(<tutorialText locale="en" x="10" y="20" text="A" showOn="start"/>)"
               R"(<tutorial01 locale="en" x="30" y="40" showOn="ropeCut"/><tutorial11 locale="de" showOn="start"/>)"
               R"(<tutorialText locale="en" showOn="nowhere"/><tutorial12 locale="en" showOn="start"/><grab/>)"));
    const std::vector<TutorialPrompt*>& prompts = scene->Tutorials->Prompts();
    ASSERT_EQ(prompts.size(), 2u) << "the German sign, the bad event and the unknown name are left out";
    EXPECT_TRUE(prompts[0]->IsText);
    EXPECT_FALSE(prompts[1]->IsText);
    // Only the first prompt waits for the start, which comes with loading; the second stays armed
    // because no rope has been cut.
    EXPECT_NE(prompts[0]->State(), TutorialPromptState::Armed) << "the loader fired the start";
    EXPECT_EQ(prompts[1]->State(), TutorialPromptState::Armed);
    // Of the three elements left out only the bad event is warned about; another language or an
    // unknown name is passed over silently.
    EXPECT_EQ(logs.Count("InvalidPrompt"), 1u);
    // Placed as every level object is: level units times 3 plus the map's centring offset.
    EXPECT_FLOAT_EQ(prompts[1]->Visual().y, 120.0f);
}

TEST_F(LevelFileTest, MascotsStandOnTheirPacksPlatformAndTheFirstOneCounts) {
    Show(Level("", R"(<target x="100" y="200"/><target x="300" y="200" targetType="9"/>)"));
    ASSERT_EQ(scene->Targets.size(), 2u);
    ASSERT_NE(scene->Support, nullptr);
    // The scene's Support is a plain pointer to an image owned by the first target, so it must not
    // outlive that target.
    EXPECT_EQ(scene->Support, scene->Targets[0]->SupportImage.get());
    EXPECT_EQ(scene->Support->drawQuad, 2);
    // 100 x 3 = 300; the second mascot would stand at 900, so this tells which one counts.
    EXPECT_EQ(scene->Support->x, 300.0f);
    EXPECT_EQ(scene->get_TargetObject()->x, 300.0f);
    EXPECT_EQ(scene->TargetScaleX, 1.0f);
}

TEST_F(LevelFileTest, MascotsAreTheirBackEndsRootsWithTheMouthBoxInTheirPicture) {
    Show(Level("", R"(<target x="100" y="200"/>)"));
    ITargetAnimationBackend* backend = scene->get_TargetAnimation();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->Kind(), TargetAnimationBackendKind::Original);
    EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::IdleLoop)) << "the back-end was initialized";
    // The object the scene treats as the mascot is the back-end's own root element, not a wrapper
    // around it.
    ASSERT_EQ(scene->get_TargetObject(), backend->RootElement());
    const auto& mascot = GameScene::TargetGameObject(*scene->get_TargetObject());
    // The classic sheets' 40 x 48 cell on the classic physics model.
    EXPECT_EQ(mascot.boundingBox.x, 20.0f - 56.0f);
    EXPECT_EQ(mascot.boundingBox.y, 24.0f + 30.0f);
    EXPECT_EQ(mascot.boundingBox.width, 108.0f);
    EXPECT_EQ(mascot.boundingBox.height, 2.0f);
}

TEST_F(LevelFileTest, AMascotWhoseSkinCannotBeBuiltIsTheClassicOneWithAWarning) {
    content.Write(MawbitSkinRegistry::ManifestPath, R"([{"id": "MAWBIT_GONE", "animationXml": "gone.xml"}])");
    // Comes after the manifest is written and before Show, so that this load works from the new
    // list.
    MawbitSkinRegistry::ResetForTesting();
    Show(Level(R"(<candy/>)", R"(<target x="100" y="200" targetType="2"/><target x="300" y="200"/>)"));
    // Without it the level could not be won.
    ASSERT_EQ(scene->Targets.size(), 2u);
    // The skin's animation file was never written, so building it fails and the classic back-end
    // stands in for it. The mascot still keeps its place as the first target.
    EXPECT_EQ(scene->Targets[0]->Backend->Kind(), TargetAnimationBackendKind::Original);
    EXPECT_EQ(scene->get_TargetObject()->x, 300.0f);
    EXPECT_EQ(logs.Count("SkinFallback"), 1u);
    // The replacement must find its own art, or the level would have a mascot that nobody can see.
    EXPECT_EQ(logs.Count("PictureMissing"), 0u);
    // And it is seen where the level put it.
    Testing::RecordingRenderBackend drawn;
    // The recorder is made after the level has loaded, and this single Draw is what the check
    // below looks at.
    scene->get_TargetObject()->Draw();
    EXPECT_TRUE(std::any_of(drawn.draws.begin(), drawn.draws.end(), [&](const Testing::RecordedDraw& draw) {
        return draw.texture == textures.Get("char_animations");
    })) << "the classic sheets";
}

TEST_F(LevelFileTest, JanuaryClassicMascotSitsOnTheChristmasPlatformLower) {
    textures.Add("char_supports_xmas", 2);
    // Pinned before Show, because the platform is chosen while the level loads.
    SpecialEvents::SetClockForTesting([] { return LocalDateTime{2027, 1, 2, 10, 0, 0}; });
    root->GreetingPending = true;
    Show(Level("", R"(<target x="100" y="200"/>)"));
    // Puts the clock back before the first check, so a failing assertion cannot leave later tests
    // with the pinned time.
    SpecialEvents::SetClockForTesting({});
    ASSERT_NE(scene->Support, nullptr);
    EXPECT_EQ(scene->Support->texture, textures.Get("char_supports_xmas"));
    EXPECT_EQ(scene->Support->drawQuad, 1);
    // The target's y of 200 becomes 600, and the platform lies 100 below that.
    EXPECT_EQ(scene->Support->y, 700.0f);
    // Set before the load and found cleared after it: showing this level uses up the pending
    // greeting.
    EXPECT_FALSE(root->GreetingPending);
}

} // namespace
} // namespace Vinesnap::GameMain
