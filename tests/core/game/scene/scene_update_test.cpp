// The update's phases and steps: the fixed world step, the intro pan, the early exits and the
// restart flow, the hooks' walk, the spin ropes leave on candies, and the split candy's merge.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/ghost_form.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Camera2D;

using SceneUpdateTest = Testing::ReplayTest;

// The reference run goes through Tick, the other three hand Update a zero, a large and a negative
// dt. The comparisons are exact on purpose: if dt entered the arithmetic anywhere, position or
// LevelTime would drift from the reference.
TEST_F(SceneUpdateTest, AnyTimeStepAdvancesTheLevelByOneWorldStep) {
    Load(OneRopeLevel());
    Tick(10);
    const Vector reference = CandyAt();
    const float time = Scene().LevelTime;
    for (const float dt : {0.0f, 0.5f, -1.0f}) {
        // A fresh level for each dt, so that its ten steps are counted from the same start as the
        // reference's.
        Load(OneRopeLevel());
        for (int i = 0; i < 10; ++i) {
            Scene().Update(dt);
            Scene().Draw();
        }
        EXPECT_EQ(CandyAt().x, reference.x) << dt;
        EXPECT_EQ(CandyAt().y, reference.y) << dt;
        EXPECT_EQ(Scene().LevelTime, time) << dt;
    }
}

TEST_F(SceneUpdateTest, DuringTheIntroPanOnlyTheCameraMovesAndPlayBeginsTheUpdateAfterItArrives) {
    // 3840 wide: the camera pans from the far end to the candy.
    Load(Level(R"(<map width="1280" height="480"/><candy x="100" y="150"/>)",
               R"(<grab x="100" y="50" radius="-1" length="100"/>)"));
    ASSERT_TRUE(Scene().CameraPanActive);
    ASSERT_EQ(Scene().Camera->speedMode, Camera2D::SpeedModeConstant);
    const Vector candy = CandyAt();
    int ticks = 0;
    // The cap of 2000 keeps a camera that never arrives from hanging the test; the speed mode is
    // then still constant and the assertion after the loop fails.
    while (Scene().Camera->speedMode == Camera2D::SpeedModeConstant && ticks < 2000) {
        Tick();
        ++ticks;
        // Checked after the arriving tick too, so the update in which the camera arrives must
        // still leave play untouched.
        ASSERT_EQ(Scene().LevelTime, 0.0f) << "tick " << ticks;
        ASSERT_EQ(CandyAt().y, candy.y) << "tick " << ticks;
    }
    ASSERT_EQ(Scene().Camera->speedMode, Camera2D::SpeedModeProportional);
    EXPECT_FALSE(Scene().CameraPanActive);
    Tick();
    // Exactly one step: no time has been saved up during the pan.
    EXPECT_EQ(Scene().LevelTime, GameScene::Step);
    // The candy hangs straight below its hook, so its first motion shows in y and not in x.
    EXPECT_NE(CandyAt().y, candy.y);
}

TEST_F(SceneUpdateTest, AnUpdateThatEndsInALossDoesNotAdvanceTheRestartFlow) {
    Load(OneRopeLevel(false));
    // A level brightening in after a restart.
    Scene().FlowState.RestartPhase = LevelFlowState::BrighteningIn;
    Scene().FlowState.RestartTimer = 0.1f;
    // Far below the map, so that the very next update finds the candy lost.
    MainBody().Point->pos = Vector(1280, 5000);
    Tick();
    // Stops here if the loss did not happen in this tick, since an unchanged timer would then
    // prove nothing.
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
    EXPECT_EQ(Scene().FlowState.RestartTimer, 0.1f);
    Tick();
    EXPECT_LT(Scene().FlowState.RestartTimer, 0.1f) << "the next update advances it again";
}

TEST_F(SceneUpdateTest, ASpiderThatWinsEndsTheHooksWalkOfThatUpdate) {
    // The second hook rides a bee: every step of it moves it.
    Load(Level(R"(<candy x="320" y="150"/>)",
               R"(<grab x="320" y="50" radius="-1" length="100" spider="true"/>)"
               R"(<grab x="200" y="50" radius="-1" length="150" path="40,0,0,0" moveSpeed="30"/>)"));
    // The spider sits on the first hook and the bee carries the second. That order matters: only a
    // hook later in the walk can be skipped when the spider wins.
    const Grab& later = *Scene().Grabs[1];
    for (int tick = 0; tick < 1000; ++tick) {
        // Taken anew each tick, so the comparison covers a single update.
        const Vector before = later.Position();
        Tick();
        if (Scene().Grabs.front()->spider->state == SpiderState::Won) {
            EXPECT_EQ(later.x, before.x) << "the hook after the spider's was not stepped";
            EXPECT_EQ(later.y, before.y);
            Tick();
            EXPECT_NE(later.x, before.x) << "the next update steps it again";
            return;
        }
        // The bee must move its hook on every tick before the win. Otherwise equal positions at
        // the win could come from a hook that happened to stand still.
        ASSERT_NE(later.x, before.x) << "tick " << tick;
    }
    // Reached only when all 1000 ticks pass, because the win returns from inside the loop.
    FAIL() << "the spider never won";
}

TEST_F(SceneUpdateTest, AFreedCandyKeepsSpinningAtMostFiveDegreesAStepDecayingByTwoPercent) {
    Load(OneRopeLevel());
    // The rope has to go first: a taut rope turns the picture as well, as the next test shows, and
    // would spoil the measured difference.
    Swipe(Vector(1180, 300), Vector(1380, 300));
    CandyBody& body = MainBody();
    BaseElement* picture = body.Main;
    ASSERT_NE(picture, nullptr);
    for (const float residual : {20.0f, -8.0f}) {
        // Planted by hand for each case. With 20 the picture turns by 5 while the residual falls
        // to 19.6, so the decay applies to the whole residual and not to what the cap left over.
        // With -8 the picture turns by the full -8 and the residual becomes -7.84: the cap holds
        // for positive values only.
        body.ResidualRotation = residual;
        const float rotation = picture->rotation;
        Tick();
        EXPECT_FLOAT_EQ(picture->rotation - rotation, std::min(residual, 5.0f)) << residual;
        EXPECT_FLOAT_EQ(body.ResidualRotation, residual * 0.98f) << residual;
    }
}

TEST_F(SceneUpdateTest, ATautRopeTurnsItsCandyAndRemembersTheAngleBetweenThem) {
    // The candy starts 130 to the side of its hook and 100 below it, about 164 away on a rope of
    // length 50, so it is pulled in and swings.
    Load(Level(R"(<candy x="450" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="50"/>)"));
    Tick(40);
    const Bungee& rope = Rope();
    ASSERT_NE(rope.stretchLevel, 0) << "the swinging candy pulls its rope taut";
    EXPECT_TRUE(rope.rotationCaptured);
    const CandyBody& body = MainBody();
    const Vector d(rope.head->pos.x - body.Point->pos.x, rope.head->pos.y - body.Point->pos.y);
    // The direction from the candy to the rope's head, in degrees like the picture's rotation. The
    // remainder taken below folds the difference into -180 to 180, so that 359 degrees reads as -1
    // and whole turns do not count as an error.
    const float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    // The picture keeps its angle to the rope as the rope turns (within the last step's motion).
    EXPECT_NEAR(std::remainder(body.Main->rotation - angle - rope.rotationOffset, 360.0f), 0.0f, 3.0f);
}

TEST_F(SceneUpdateTest, TwoHalvesLinkedAHundredUnitsApartMergeAfterThirtyTwoStepsAtTwoHundredASecond) {
    Load(Level(
        R"(<gameDesign ropePhysicsSpeed="1" twoParts="true"/><candyL x="250" y="150"/><candyR x="390" y="150"/>)",
        R"(<grab x="250" y="50" radius="-1" length="100" part="L"/><grab x="390" y="50" radius="-1" length="100"/>)"));
    CandyContext& candy = *Scene().Candies.front();
    SplitCandyState* split = candy.Lifecycle.Split();
    ASSERT_NE(split, nullptr);
    // At 200 a second a step of 0.016 s closes 3.2 units: 31 steps make 99.2, so the 32nd is the
    // first to cover the 100.
    ASSERT_TRUE(split->TryBeginMerge(100.0f));
    // Ticks 1 to 31 must each leave the candy split. A merge that comes early fails in here, one
    // that comes late fails after the tick that follows.
    for (int tick = 1; tick < 32; ++tick) {
        Tick();
        ASSERT_EQ(candy.Lifecycle.Presence(), CandyPresence::Split) << "tick " << tick;
    }
    Tick();
    EXPECT_EQ(candy.Lifecycle.Presence(), CandyPresence::Present);
    // The merged candy took the first half's place and both ropes.
    EXPECT_EQ(Rope(0).tail, candy.WholeBody()->Point);
    // This rope was tied to the other half. Unless its tail is handed over, it would go on pulling
    // a point the joined candy does not use.
    EXPECT_EQ(Rope(1).tail, candy.WholeBody()->Point);
}

TEST_F(SceneUpdateTest, JoinedHalvesKeepOneBubbleAGhostsFirstAndParkASecondGhostsBubble) {
    // One row for each combination of level bubbles and ghosts' bubbles; first is the half at x
    // 250, second the one at x 390.
    struct Case {
        const char* name;
        bool firstGhost, secondGhost;
        // Which half's bubble the joined candy wears (1 or 2), and whether the other is parked.
        int kept;
        // True only when both bubbles belong to ghosts. With one ghost the level's bubble is
        // dropped without being parked.
        bool parked;
    };
    // The rule behind the rows: the first half's bubble is kept, unless the second half's is the
    // only one that is a ghost's.
    const Case cases[] = {
        {"two level bubbles", false, false, 1, false},
        {"two ghosts' bubbles", true, true, 1, true},
        {"a ghost's bubble on the first half", true, false, 1, false},
        {"a ghost's bubble on the second half", false, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the element as text with x spliced in. It gets the same x and y as its half, so
        // the bubble lies right on the candy it is to catch.
        const auto bubbleAt = [](bool ghost, const char* x) {
            return ghost ? std::string(R"(<ghost x=")") + x + R"(" y="150" radius="60" bubble="true" grab="false"/>)"
                         : std::string(R"(<bubble x=")") + x + R"(" y="150"/>)";
        };
        // No gravity and no hooks, so that the halves stay where their bubbles are until both are
        // caught.
        Load(Level(R"(<gameDesign ropePhysicsSpeed="1" twoParts="true" globalGravityX="0" globalGravityY="0"/>)"
                   R"(<candyL x="250" y="150"/><candyR x="390" y="150"/>)",
                   bubbleAt(c.firstGhost, "250") + bubbleAt(c.secondGhost, "390")));
        // Ghosts are put into the bubble form by hand, so the capture below does not depend on the
        // form they loaded with. The row of two level bubbles has no ghosts and skips the loop.
        for (const std::unique_ptr<Ghost>& ghost : Scene().Ghosts) {
            ghost->ResetToForm(GhostForm::Bubble);
        }
        CandyContext& candy = *Scene().Candies.front();
        SplitCandyState* split = candy.Lifecycle.Split();
        ASSERT_NE(split, nullptr);
        // Both references are read again after the merge, when the candy is no longer split, so
        // the halves' bodies have to outlive the joining.
        CandyBody& h1 = *split->first.Body();
        CandyBody& h2 = *split->second.Body();
        // Ends as soon as both halves wear a bubble; the assertions after it catch the case where
        // ten ticks were not enough.
        for (int tick = 0; tick < 10 && (h1.Bubble == nullptr || h2.Bubble == nullptr); ++tick) {
            Tick();
        }
        ASSERT_NE(h1.Bubble, nullptr);
        ASSERT_NE(h2.Bubble, nullptr);
        // Kept apart from the bodies, because the merge clears the Bubble pointer of both halves.
        Bubble* u1 = h1.Bubble;
        Bubble* u2 = h2.Bubble;
        // Confirms that the row set up the owners it claims before the merge is judged by them.
        ASSERT_EQ(Scene().GhostForBubble(u1) != nullptr, c.firstGhost);
        ASSERT_EQ(Scene().GhostForBubble(u2) != nullptr, c.secondGhost);

        // A distance of 1 is less than one step closes, so a single tick completes the merge.
        ASSERT_TRUE(split->TryBeginMerge(1.0f));
        Tick();
        ASSERT_EQ(candy.Lifecycle.Presence(), CandyPresence::Present);
        const CandyBody& whole = *candy.WholeBody();
        Bubble* kept = c.kept == 1 ? u1 : u2;
        Bubble* other = c.kept == 1 ? u2 : u1;
        EXPECT_EQ(whole.Bubble, kept);
        // In each row with a ghost the kept bubble is a ghost's, so having any ghost is enough to
        // predict the flag. Exactly one of the two bubble pictures may show.
        const bool ghostly = c.firstGhost || c.secondGhost;
        EXPECT_EQ(whole.InGhostBubble, ghostly);
        EXPECT_EQ(whole.bubbleVisual->visible, !ghostly);
        EXPECT_EQ(whole.ghostBubbleVisual->visible, ghostly);
        // The halves must let go completely; a pointer or a picture left behind would give the
        // joined candy a second bubble.
        for (const CandyBody* half : {&h1, &h2}) {
            EXPECT_EQ(half->Bubble, nullptr);
            EXPECT_FALSE(half->bubbleVisual->visible);
            EXPECT_FALSE(half->ghostBubbleVisual->visible);
        }
        // An assertion rather than an expectation, since the parked ghost is dereferenced below.
        ASSERT_EQ(Scene().ParkedGhost.has_value(), c.parked);
        if (c.parked) {
            // Addresses are compared: the record has to name this very body and this very bubble.
            EXPECT_EQ(&Scene().ParkedGhost->Owner(), &whole);
            EXPECT_EQ(&Scene().ParkedGhost->ParkedBubble(), other);
            // No body's Bubble points to the parked one any more, yet it must still count as
            // taken.
            EXPECT_TRUE(Scene().IsBubbleClaimedByCandy(*other));
            // Looked up before the pop, because the pop sends the ghost back to Idle.
            Ghost* parkedGhost = Scene().GhostForBubble(other);
            ASSERT_NE(parkedGhost, nullptr);
            // The candy's bubble pops: the parked bubble goes back to its ghost too.
            Scene().PopCandyBubble(candy.WholeBody());
            EXPECT_FALSE(Scene().ParkedGhost.has_value());
            EXPECT_EQ(parkedGhost->currentForm, GhostForm::Idle);
        } else {
            // Gives the bubble left over a few updates in which it could wrongly replace the kept
            // one.
            Tick(3);
            EXPECT_EQ(candy.WholeBody()->Bubble, kept) << "the bubble it did not keep takes nothing back";
        }
    }
}

TEST_F(SceneUpdateTest, HalvesWhosePicturesTouchLinkAtOnce) {
    // The halves start 20 apart instead of the 140 used in the merge tests, so their pictures
    // overlap from the first tick.
    Load(Level(
        R"(<gameDesign ropePhysicsSpeed="1" twoParts="true"/><candyL x="300" y="150"/><candyR x="320" y="150"/>)",
        R"(<grab x="300" y="50" radius="-1" length="100" part="L"/><grab x="320" y="50" radius="-1" length="100"/>)"));
    Tick();
    const SplitCandyState* split = Scene().Candies.front()->Lifecycle.Split();
    ASSERT_NE(split, nullptr);
    // Linked but not yet joined: the split state still exists and a distance is left to close.
    EXPECT_EQ(split->mergeState, 1);
    EXPECT_GT(split->mergeDistance, 0.0f);
}

// The camera.

TEST_F(SceneUpdateTest, AMapTheScreenShowsWholeHasNoPanAndTheCameraStaysPut) {
    // Load has already started the camera for the level's own map. The sizes are overwritten
    // afterwards, so StartCamera has to run again to see them. The map equals the 2560 x 1440
    // screen exactly, which is the edge case for needing no pan.
    Load(OneRopeLevel());
    Scene().MapWidth = 2560.0f;
    Scene().MapHeight = 1440.0f;
    Scene().MapBounds = Framework::Core::Rectangle(0, 0, 2560, 1440);
    Scene().VisibleMapRect = Framework::Core::Rectangle(0, 0, 2560, 1440);
    Scene().StartCamera();
    EXPECT_FALSE(Scene().CameraPanActive);
    EXPECT_EQ(Scene().Camera->position.x, 0.0f);
    EXPECT_EQ(Scene().Camera->position.y, 0.0f);
    EXPECT_EQ(Scene().Camera->zoom, 1.0f);
}

// The map is 3840 wide and centred on a 2560 screen, so it runs from -640 to 3200 and the camera's
// x from -640 to 640. A candy at 1000 is left of the middle at 1280, so the pan starts at the
// right end, 640; one at 2000 starts it at -640.
TEST_F(SceneUpdateTest, AWideMapPansFromTheEndAwayFromTheCandy) {
    const struct {
        float candyX;
        float startX;
    } cases[] = {{1000.0f, 640.0f}, {2000.0f, -640.0f}};
    for (const auto& c : cases) {
        Load(Level(R"(<map width="1280" height="480"/><candy x="100" y="150"/>)", ""));
        // Moved before StartCamera, which picks the starting end from where the candy is at that
        // moment.
        MainBody().Point->pos = Vector(c.candyX, 450.0f);
        Scene().StartCamera();
        EXPECT_TRUE(Scene().CameraPanActive);
        EXPECT_EQ(Scene().Camera->speedMode, Camera2D::SpeedModeConstant);
        EXPECT_EQ(Scene().Camera->speed, 20.0f);
        EXPECT_EQ(Scene().Camera->position.x, c.startX) << c.candyX;
        EXPECT_GT(Scene().CameraTravelDistance, 0.0f);
    }
}

TEST_F(SceneUpdateTest, ATallMapPansFromTheEndAwayFromTheCandyAndArrivesAtIt) {
    // 1920 x 2880: only the height is beyond the screen, so the pan runs up or down.
    const struct {
        float candyY;
        float startY;
    } cases[] = {{600.0f, 1440.0f}, {2400.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candyY);
        Load(Level(R"(<map width="640" height="960"/><candy x="320" y="150"/>)", ""));
        // With gravity off and both positions equal, the candy has no reason to leave the place
        // the pan is aimed at.
        MainBody().Point->disableGravity = true;
        MainBody().Point->pos = Vector(1280.0f, c.candyY);
        MainBody().Point->prevPos = MainBody().Point->pos;
        Scene().StartCamera();
        ASSERT_TRUE(Scene().CameraPanActive);
        EXPECT_EQ(Scene().Camera->position.x, Scene().MapBounds.x);
        EXPECT_EQ(Scene().Camera->position.y, c.startY);
        int ticks = 0;
        while (Scene().Camera->speedMode == Camera2D::SpeedModeConstant && ticks < 2000) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(Scene().Camera->speedMode, Camera2D::SpeedModeProportional) << "the pan arrived";
        // Half the screen height, 720, is taken off to centre the candy, and the result is held to
        // the 1440 of scroll the map allows. Both cases meet a limit: 600 gives -120 and becomes
        // 0, 2400 gives 1680 and becomes 1440.
        const float wanted = std::clamp(c.candyY - 720.0f, 0.0f, 1440.0f);
        EXPECT_NEAR(Scene().Camera->position.y, wanted, 1.0f);
    }
}

TEST_F(SceneUpdateTest, OnAWideWindowAMapSlightlyWiderThanTheScreenShowsWholeWithoutAPan) {
    // A 3200 x 1440 window shows 640 units more than the screen; the map is 140 wider than it.
    Framework::Visual::ScreenPresentation::SetSurfaceSize(3200, 1440, 1.0f);
    // Loaded only after the surface size is set, because loading is what starts the camera.
    Load(Level(R"(<map width="900" height="480"/><candy x="450" y="150"/>)", ""));
    EXPECT_FALSE(Scene().CameraPanActive);
    EXPECT_EQ(Scene().Camera->speedMode, Camera2D::SpeedModeProportional);
    EXPECT_FLOAT_EQ(Scene().Camera->zoom, 1.0f);
    // Centred: as much room on either side of the map.
    const float left = Scene().MapBounds.x - Scene().Camera->offset.x;
    // The offset is where the window's left edge falls on the map, so adding 3200 gives its right
    // edge. The map is 2700 wide, which leaves 500, or 250 on each side.
    const float right = Scene().Camera->offset.x + 3200.0f - (Scene().MapBounds.x + Scene().MapWidth);
    EXPECT_NEAR(left, right, 1e-2f);
    EXPECT_GT(left, 0.0f);
    // The surface size is static and outlives the scene, so it is put back for the tests that
    // follow.
    Framework::Visual::ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f);
}

TEST_F(SceneUpdateTest, ATouchDuringThePanMakesItHurryByHalfAgainEveryStepUpTo5500) {
    Load(Level(R"(<map width="1280" height="480"/><candy x="1200" y="150"/>)", ""));
    ASSERT_TRUE(Scene().CameraPanActive);
    Scene().TouchDownXYIndex(100.0f, 100.0f, 0);
    EXPECT_TRUE(Scene().CameraPanSkipRequested);
    EXPECT_FALSE(Scene().TouchSlots[0]->IsActive) << "no swipe starts during the pan";
    float speed = Scene().Camera->speed;
    // From a speed of 20, thirteen steps give about 3892 and a fourteenth about 5839, so fourteen
    // are enough to pass the limit if the camera has not arrived before.
    for (int step = 0; step < 14 && Scene().Camera->speedMode == Camera2D::SpeedModeConstant; ++step) {
        Scene().UpdateCameraTracking(GameScene::Step);
        // The limit is tested on the speed before the step, so the last growth may overshoot 5500.
        // Once the camera has arrived its speed is no longer the pan's and is not compared.
        if (speed < 5500.0f && Scene().Camera->speedMode == Camera2D::SpeedModeConstant) {
            EXPECT_FLOAT_EQ(Scene().Camera->speed, speed * 1.5f) << step;
        }
        speed = Scene().Camera->speed;
    }
}

TEST_F(SceneUpdateTest, AResizedWindowRefitsWithoutMovingTheTrackedPosition) {
    Load(OneRopeLevel());
    // A copy, taken before the window changes.
    const Vector tracked = Scene().Camera->position;
    Framework::Visual::ScreenPresentation::SetSurfaceSize(1440, 1440, 1.0f);
    Scene().RelayoutCamera();
    // A square window: the 1920 wide map is fitted by its width.
    EXPECT_FLOAT_EQ(Scene().Camera->zoom, 1440.0f / 1920.0f);
    // Only the zoom, now 0.75, answers the new window; the tracked position must come through
    // exactly.
    EXPECT_EQ(Scene().Camera->position.x, tracked.x);
    EXPECT_EQ(Scene().Camera->position.y, tracked.y);
    Framework::Visual::ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f);
}

} // namespace
} // namespace Vinesnap::GameMain
