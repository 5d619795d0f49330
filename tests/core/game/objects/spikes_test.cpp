/*
 * Checks how spike bars and electrodes are built, timed, turned and moved, and how a square is
 * tested against a bar's two collision lines. The fixture registers the atlases first, then its
 * helpers build a bar centred at (800, 500) and the tests drive it with updates of 0.016 s. Sounds
 * and running loops end up in the recording services, so a test can tell a played sound from a
 * changed state. A button press reaches the other bars only through a callback that the test
 * installs. The collision predicate is tested on plain coordinates, with no bar object.
 */
#include "core/game/objects/spikes.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/barrier_collision.hpp"
#include "support/log_capture.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::Mover;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::BarrierCollision;
using Vinesnap::GameMain::Spikes;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;

namespace {

// Compares within 0.001 per coordinate, because the ends of the lines come from halved widths and
// rotations and need not be exact in float.
void ExpectNear(const Vector& actual, const Vector& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Fixture members are destroyed after the locals of a test body, so a bar held by a test can still
// stop its loop in the services when it goes away.
class SpikesTest : public LevelTest {
protected:
    // The atlases have to be registered before a bar is made: without its atlas, the init call
    // returns null.
    void SetUp() override {
        LevelTest::SetUp();
        // Twelve quads: the toggled bars 0-3, the buttons of ids 1 to 4 at 4-11 (ids 3 and 4 on the
        // plain bars), the plain bars 8-11.
        textures.Add("obj_spikes", 12);
        textures.Add("obj_electrodes", 5);
    }

    // Passes a failed init on as null and lets the half-built object go, so callers can assert on
    // the pointer alone. With the defaults the bar is plain and unrotated.
    std::unique_ptr<Spikes> Make(int kind, float angle = 0.0f, int toggleId = Spikes::NotToggled) {
        auto spikes = std::make_unique<Spikes>();
        if (spikes->InitWithPosXYWidthAndAngleToggled(800.0f, 500.0f, kind, angle, toggleId) == nullptr) {
            return nullptr;
        }
        return spikes;
    }

    // The timing is set after a successful init and before the first update, since the timer it
    // loads decides when the first spark comes. A failed init is handed on as null for the caller
    // to assert on.
    std::unique_ptr<Spikes> MakeElectrode(float delay, float on, float off) {
        std::unique_ptr<Spikes> electrode = Make(Spikes::ElectrodeKind);
        if (electrode != nullptr) {
            electrode->SetElectroTiming(delay, on, off);
        }
        return electrode;
    }

    GameTextures textures;
    RecordingObjectServices services;
};

struct WidthCase {
    int kind;
    int toggleId;
    bool mobile;
    float width;
    float gap;
};

// The parameter interface is mixed in separately because the fixture already brings its own test
// base class; deriving from TestWithParam as well would give two of them.
class SpikesWidthTest : public SpikesTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(SpikesWidthTest, CollisionLinesSpanTheBarsWidthAtTheirGap) {
    const WidthCase& c = GetParam();
    // The physics set must be chosen before the bar is made. No update runs in this test, so the
    // lines compared below are the ones computed while the bar was set up.
    ActivePhysicsConstants::SetMobilePhysics(c.mobile);
    const std::unique_ptr<Spikes> spikes =
        c.kind == Spikes::ElectrodeKind ? MakeElectrode(0.0f, 1.0f, 1.0f) : Make(c.kind, 0.0f, c.toggleId);
    ASSERT_NE(spikes, nullptr);
    const float w = c.width / 2.0f;
    ExpectNear(spikes->line1Start, Vector(800.0f - w, 500.0f - c.gap));
    ExpectNear(spikes->line1End, Vector(800.0f + w, 500.0f - c.gap));
    ExpectNear(spikes->line2Start, Vector(800.0f - w, 500.0f + c.gap));
    ExpectNear(spikes->line2End, Vector(800.0f + w, 500.0f + c.gap));
}

// A toggle id of -1 gives the plain bar. Toggled bars have their own, shorter widths, such as 202
// against 212 for kind 1, so the width depends on the kind and the toggle together. Mobile physics
// widens the gap from 5 to 15.
INSTANTIATE_TEST_SUITE_P(Spikes, SpikesWidthTest,
                         ::testing::Values(WidthCase{1, -1, false, 212.0f, 5.0f}, WidthCase{4, -1, false, 566.0f, 5.0f},
                                           WidthCase{1, 0, false, 202.0f, 5.0f}, WidthCase{4, 2, false, 559.0f, 5.0f},
                                           WidthCase{2, -1, true, 318.0f, 15.0f}, WidthCase{3, 1, true, 426.0f, 15.0f},
                                           WidthCase{5, -1, false, 433.0f, 5.0f},
                                           WidthCase{5, -1, true, 411.0f, 15.0f}));

// When a case expects no bar to be made, its quad is ignored.
struct ArtCase {
    int kind;
    int toggleId;
    bool made;
    int quad;
};

class SpikesArtTest : public SpikesTest, public ::testing::WithParamInterface<ArtCase> {};

// A plain bar of kinds 1 to 4 uses quad kind + 7 and a toggled one quad kind - 1, so kind 4 gives
// 11 or 3. Kind 5 starts on quad 0. Kinds 0 and 6 are refused, and a toggle id does not rescue
// kind 6.
TEST_P(SpikesArtTest, KindAndToggleChooseTheArt) {
    const ArtCase& c = GetParam();
    const auto spikes = Make(c.kind, 0.0f, c.toggleId);
    ASSERT_EQ(spikes != nullptr, c.made);
    if (c.made) {
        EXPECT_EQ(spikes->drawQuad, c.quad);
        EXPECT_EQ(spikes->kind, c.kind);
        EXPECT_FALSE(spikes->childsInheritColor);
    }
}

INSTANTIATE_TEST_SUITE_P(Spikes, SpikesArtTest,
                         ::testing::Values(ArtCase{1, -1, true, 8}, ArtCase{4, -1, true, 11}, ArtCase{1, 0, true, 0},
                                           ArtCase{4, 1, true, 3}, ArtCase{5, -1, true, 0}, ArtCase{0, -1, false, 0},
                                           ArtCase{6, -1, false, 0}, ArtCase{6, 1, false, 0}));

// With no delay and no off time the timer starts at zero, yet the electrode stays dark until an
// update runs. The first update lights it, and the on time of 0.032 s is used up by the next two:
// 0.016 s is left after the second update and nothing after the third.
TEST_F(SpikesTest, ElectrodeWithoutDelayOrOffTimeSparksOnItsFirstUpdateAndGoesDarkAfterItsOnTime) {
    const auto electrode = MakeElectrode(0.0f, 0.032f, 0.0f);
    ASSERT_NE(electrode, nullptr);
    EXPECT_FALSE(electrode->isOn);
    EXPECT_EQ(electrode->currentTimelineIndex, Spikes::DarkTimeline);
    EXPECT_TRUE(services.sounds.empty());

    electrode->Update(0.016f);
    EXPECT_TRUE(electrode->isOn);
    EXPECT_EQ(electrode->currentTimelineIndex, Spikes::SparkTimeline);
    EXPECT_THAT(services.sounds, ElementsAre("electric"));
    // The spark sound is a loop, so it must be ended when the electrode goes dark; the empty list
    // below checks that.
    EXPECT_EQ(services.loops.size(), 1u);

    electrode->Update(0.016f);
    EXPECT_TRUE(electrode->isOn);
    electrode->Update(0.016f);
    EXPECT_FALSE(electrode->isOn);
    EXPECT_TRUE(services.loops.empty());
}

// The first wait is the off time plus the delay: 0.016 + 0.032 = 0.048 s, or three updates. After
// two of them about 0.016 s remains, so the electrode is still dark.
TEST_F(SpikesTest, ElectrodeWaitsItsDelayAndOffTimeBeforeTheFirstSpark) {
    const auto electrode = MakeElectrode(0.032f, 1.0f, 0.016f);
    ASSERT_NE(electrode, nullptr);
    EXPECT_EQ(electrode->electroTimer, 0.016f + 0.032f);
    electrode->Update(0.016f);
    electrode->Update(0.016f);
    EXPECT_FALSE(electrode->isOn);
    electrode->Update(0.016f);
    EXPECT_TRUE(electrode->isOn);
}

TEST_F(SpikesTest, SparkingElectrodeGoneStopsItsSound) {
    auto electrode = MakeElectrode(0.0f, 5.0f, 0.0f);
    ASSERT_NE(electrode, nullptr);
    electrode->Update(0.016f);
    ASSERT_EQ(services.loops.size(), 1u);
    // Destroying the electrode in mid-spark has to end its loop, as no later update could do so.
    electrode.reset();
    EXPECT_TRUE(services.loops.empty());
}

// Sparking and sounding are separate states: with sound off the electrode still turns on, but
// starts no loop. Resuming later starts the missing loop.
TEST_F(SpikesTest, SparkSoundComesBackWhenLoopsAreRestartedOnlyForASparkingElectrode) {
    services.SetSoundOn(false);
    const auto electrode = MakeElectrode(0.0f, 5.0f, 0.0f);
    const auto spike = Make(2);
    ASSERT_NE(electrode, nullptr);
    electrode->Update(0.016f);
    ASSERT_TRUE(electrode->isOn);
    EXPECT_TRUE(services.sounds.empty());

    services.SetSoundOn(true);
    // A bar that is not sparking must ignore the call, because whoever restarts loops may call it
    // on ordinary spikes too.
    spike->ResumeElectricLoop();
    EXPECT_TRUE(services.sounds.empty());
    electrode->ResumeElectricLoop();
    // The second call finds the loop already running and must not start another, or a single stop
    // would leave one playing.
    electrode->ResumeElectricLoop();
    EXPECT_THAT(services.sounds, ElementsAre("electric"));
    EXPECT_EQ(services.loops.size(), 1u);
}

// Id 0 counts as toggled, so kind 2 takes quad 1 rather than the plain quad 9, but button art
// begins at id 1.
TEST_F(SpikesTest, ToggleIdZeroHasTheToggledArtButNoButton) {
    const auto spikes = Make(2, 0.0f, 0);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->rotateButton, nullptr);
    EXPECT_EQ(spikes->ChildsCount(), 0);
    EXPECT_EQ(spikes->drawQuad, 1);
}

TEST_F(SpikesTest, ToggleIdBeyondTheButtonArtMakesNoButtonAndWarnsOnce) {
    LogCapture logs;
    const auto spikes = Make(2, 0.0f, 7);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->rotateButton, nullptr);
    EXPECT_EQ(spikes->drawQuad, 1);
    ASSERT_EQ(logs.Count("ButtonQuadsMissing"), 1u);
    EXPECT_EQ(logs.WithName("ButtonQuadsMissing")[0].Field("ToggleId"), "7");
    EXPECT_EQ(logs.WithName("ButtonQuadsMissing")[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
    ExpectNear(spikes->line1Start, Vector(800.0f - 319.0f / 2.0f, 495.0f));
}

// The touch insets are relative to the full 100 x 60 frame, not to the trimmed quad. Across, the
// visible part covers 10 to 50, and half its width more on both sides gives -10 to 70: 10 beyond
// the left edge and 30 inside the right one. Down, 6 to 26 becomes -4 to 36, which makes the
// insets 4 and -24.
TEST(SpikesButtonZoneTest, ButtonReachesHalfItsQuadBeyondTheVisibleQuad) {
    GameTextures textures;
    // The buttons of id 1 (quads 4 and 5) sit trimmed at (10, 6) in a 100 x 60 frame.
    std::vector<FakeQuad> quads;
    for (int i = 0; i < 12; ++i) {
        quads.emplace_back(Rectangle(static_cast<float>(i) * 100.0f, 0.0f, 40.0f, 20.0f), Vector(10.0f, 6.0f),
                           Vector(100.0f, 60.0f));
    }
    textures.Add("obj_spikes", quads, Vector(100.0f, 60.0f));
    Spikes spikes;
    ASSERT_NE(spikes.InitWithPosXYWidthAndAngleToggled(800.0f, 500.0f, 1, 0.0f, 1), nullptr);
    ASSERT_NE(spikes.rotateButton, nullptr);
    const auto& button = *spikes.rotateButton;
    EXPECT_EQ(button.touchLeftInc, 20.0f - 10.0f);
    EXPECT_EQ(button.touchRightInc, 20.0f - (100.0f - 40.0f - 10.0f));
    EXPECT_EQ(button.touchTopInc, 10.0f - 6.0f);
    EXPECT_EQ(button.touchBottomInc, 10.0f - (60.0f - 20.0f - 6.0f));
    EXPECT_EQ(button.delegate, &spikes);
    EXPECT_EQ(button.GetChild(0)->width, 100);
}

// A full turn covers 90 degrees in 0.3 s. Turning back takes the share of that time that matches
// the angle already covered, so the speed stays the same in both directions.
TEST_F(SpikesTest, PressDuringATurnTurnsBackFromWhereTheBarStandsInProportionalTime) {
    const auto spikes = Make(1, 10.0f, 1);
    ASSERT_NE(spikes, nullptr);
    ASSERT_NE(spikes->rotateButton, nullptr);
    spikes->RotateSpikes();
    EXPECT_TRUE(spikes->isTurned);
    EXPECT_TRUE(spikes->isRotating);
    EXPECT_EQ(spikes->rotateButton->scaleX, -1.0f);
    EXPECT_FLOAT_EQ(spikes->GetTimeline(Spikes::TurnTimeline)->length, 0.3f);

    // Six updates make 0.096 s, about a third of the turn, so the second press comes while the bar
    // is between its two rest angles.
    for (int step = 0; step < 6; ++step) {
        spikes->Update(0.016f);
    }
    const float reached = spikes->rotation;
    ASSERT_GT(reached, 10.0f);
    ASSERT_LT(reached, 100.0f);

    spikes->RotateSpikes();
    EXPECT_FALSE(spikes->isTurned);
    EXPECT_EQ(spikes->rotateButton->scaleX, 1.0f);
    // The turn back starts from the angle cut to a whole number, and the bar snaps to it at once.
    // If it had reached 38.8, it would start from 38 and take 28 / 90 * 0.3, about 0.093 s.
    const float from = static_cast<float>(static_cast<int>(reached));
    EXPECT_FLOAT_EQ(spikes->GetTimeline(Spikes::TurnTimeline)->length, (from - 10.0f) / 90.0f * 0.3f);
    EXPECT_EQ(spikes->rotation, from);

    for (int step = 0; step < 40; ++step) {
        spikes->Update(0.016f);
    }
    EXPECT_FALSE(spikes->isRotating);
    EXPECT_EQ(spikes->rotation, 10.0f);
}

TEST_F(SpikesTest, FinishedTurnLeavesTheCollisionLinesWhereTheBarStands) {
    const auto spikes = Make(1, 0.0f, 1);
    ASSERT_NE(spikes, nullptr);
    spikes->RotateSpikes();
    for (int step = 0; step < 40; ++step) {
        spikes->Update(0.016f);
    }
    ASSERT_FALSE(spikes->isRotating);
    ASSERT_EQ(spikes->rotation, 90.0f);
    const float w = 202.0f / 2.0f;
    ExpectNear(spikes->line1Start, Vector(800.0f + 5.0f, 500.0f - w));
    ExpectNear(spikes->line2End, Vector(800.0f - 5.0f, 500.0f + w));
}

// The second press finds the bar still at its starting angle, so there is no way to go back and
// the turn has no length. The rotating flag has to clear at once, without waiting for an update.
TEST_F(SpikesTest, TwoPressesBeforeAnyUpdateLeaveNoTurnRunning) {
    const auto spikes = Make(1, 0.0f, 1);
    ASSERT_NE(spikes, nullptr);
    spikes->RotateSpikes();
    spikes->RotateSpikes();
    EXPECT_FALSE(spikes->isRotating);
    EXPECT_EQ(spikes->rotation, 0.0f);
}

TEST_F(SpikesTest, ButtonTurnsEverySpikeOfItsIdAndSaysWhichWay) {
    std::vector<std::unique_ptr<Spikes>> level;
    level.push_back(Make(1, 0.0f, 1));
    level.push_back(Make(2, 45.0f, 1));
    level.push_back(Make(3, 0.0f, 2));
    for (const auto& spike : level) {
        ASSERT_NE(spike, nullptr);
        // Plays the part of the level: the pressed bar hands over its own id, and the bars that
        // share it turn, the pressed one included. A bar does not turn itself directly on a press.
        spike->rotateAllSpikesWithID = [&level](int id) {
            for (const auto& other : level) {
                if (other->toggleId == id) {
                    other->RotateSpikes();
                }
            }
        };
    }
    // The press goes through the delegate, as from a real button. Two bars turn but the sound is
    // played once, because it belongs to the press and not to the turn.
    level[0]->rotateButton->delegate->OnButtonPressed(Spikes::RotateButtonId);
    EXPECT_TRUE(level[0]->isTurned);
    EXPECT_TRUE(level[1]->isTurned);
    EXPECT_FALSE(level[2]->isTurned);
    EXPECT_THAT(services.sounds, ElementsAre("spike_rotate_in"));

    for (int step = 0; step < 30; ++step) {
        for (const auto& spike : level) {
            spike->Update(0.016f);
        }
    }
    EXPECT_EQ(level[0]->rotation, 90.0f);
    EXPECT_EQ(level[1]->rotation, 135.0f);
    EXPECT_EQ(level[2]->rotation, 0.0f);

    // Either bar of the id can turn the pair back. The sound depends on the direction, so this
    // press plays the other one.
    level[1]->OnButtonPressed(Spikes::RotateButtonId);
    EXPECT_FALSE(level[0]->isTurned);
    EXPECT_THAT(services.sounds, ElementsAre("spike_rotate_in", "spike_rotate_out"));

    // Another button id is not this spike's.
    level[2]->OnButtonPressed(1);
    EXPECT_FALSE(level[2]->isTurned);
    EXPECT_EQ(services.sounds.size(), 2u);
}

// Sound being off must silence only the effect; the callback still has to run, or muting would
// block the turn.
TEST_F(SpikesTest, SilentPressStillTurns) {
    services.SetSoundOn(false);
    const auto spikes = Make(1, 0.0f, 1);
    ASSERT_NE(spikes, nullptr);
    spikes->rotateAllSpikesWithID = [&spikes](int) { spikes->RotateSpikes(); };
    spikes->OnButtonPressed(Spikes::RotateButtonId);
    EXPECT_TRUE(spikes->isTurned);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(SpikesTest, SpikeOnAPathCarriesItsLines) {
    const auto spikes = Make(1);
    ASSERT_NE(spikes, nullptr);
    spikes->SetMover(Mover::FromPath("0,100", 300.0f, 0.0f, Vector(800.0f, 500.0f), 0.0f));
    for (int step = 0; step < 10; ++step) {
        spikes->Update(0.016f, false);
    }
    ASSERT_GT(spikes->y, 500.0f);
    ExpectNear(spikes->line1Start, Vector(800.0f - 106.0f, spikes->y - 5.0f));
}

// Uses no fixture, since that would register the atlas. The init must fail with a null result and
// one log entry.
TEST(SpikesMissingAtlasTest, NoAtlasMakesNoSpikesAndSaysSo) {
    GameTextures textures;
    LogCapture logs;
    Spikes spikes;
    EXPECT_EQ(spikes.InitWithPosXYWidthAndAngleToggled(1.0f, 2.0f, 1, 0.0f, -1), nullptr);
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
}

// A horizontal bar from x 0 to 200, its lines at y -5 and 5.
struct BarrierCase {
    // The position is where the step ends and the previous one where it began. With equal points
    // the path has no length, so only the square can hit.
    Vector position;
    Vector previous;
    bool testPath;
    bool hit;
};

class BarrierCollisionTest : public ::testing::TestWithParam<BarrierCase> {};

// The 15 is half the side of the square, and touching counts. At y -20 the bottom edge lies at -5,
// right on the top line; at -20.5 it stops half a unit short. At x 230 the left edge is 215, past
// the bar's end at 200.
TEST_P(BarrierCollisionTest, SquareTouchesALineOrTheStepCrossesOne) {
    const BarrierCase& c = GetParam();
    EXPECT_EQ(BarrierCollision::Hits(Vector(0, -5), Vector(200, -5), Vector(0, 5), Vector(200, 5), c.position,
                                     c.previous, 15.0f, c.testPath),
              c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    BarrierCollision, BarrierCollisionTest,
    ::testing::Values(
        // Resting on the bar, and touching the top line with the square's bottom edge.
        BarrierCase{{100, 0}, {100, 0}, false, true}, BarrierCase{{100, -20}, {100, -20}, false, true},
        BarrierCase{{100, -20.5f}, {100, -20.5f}, true, false}, BarrierCase{{230, 0}, {230, 0}, true, false},
        // Tunnelling from above to below in one step: only the path test sees it.
        BarrierCase{{100, 60}, {100, -60}, false, false}, BarrierCase{{100, 60}, {100, -60}, true, true},
        // A step beside the bar crosses nothing.
        BarrierCase{{260, 60}, {260, -60}, true, false}));

} // namespace
