/*
 * Drives a steam tube through its public calls and reads back its power, sounds, valve turn, puffs
 * and recorded draws. A tap on the valve moves the power on, which sets the column height, adds a
 * new set of puffs and restarts the wobble, while Update moves the valve, the puffs and the wobble
 * forward in time. Each test builds its own tube against the fixture's fake atlas and recording
 * services, so a tap's effects can be checked at once and its motion after some steps. Positions
 * follow from a mouth at (1000, 800), with y growing downwards.
 */
#include "core/game/objects/steam_tube.hpp"

#include "core/game/objects/conveyor_belt.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::Framework::Visual::Track;
using Vinesnap::GameMain::ConveyorBelt;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::GameMain::SteamTube;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::VectorAt;

namespace {

// The helpers count puffs and step time. The atlas and the services are members, so they outlive
// the tubes, which are locals of the tests.
class SteamTubeTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The pipe, the valve and 33 puff frames.
        std::vector<FakeQuad> quads;
        // The order of the quads matters, because the tube picks them by index: the pipe is 0, the
        // valve 1 and the puff frames 2 to 34. The pipe's size of 60 by 200 is behind several
        // numbers below, such as the left edge at 970 and the bind offset of 90.
        quads.emplace_back(Rectangle(0, 0, 60, 200));
        quads.emplace_back(Rectangle(60, 0, 40, 40));
        for (int q = 2; q < 35; ++q) {
            quads.emplace_back(Rectangle(static_cast<float>(100 + q * 30), 0, 30, 30));
        }
        textures.Add("obj_pipe", quads);
        // A fixed seed gives the puffs the same random values on every run. It has to come before
        // Make, which already creates puffs.
        MathHelper::SeedSharedRandom(4);
    }

    std::unique_ptr<SteamTube> Make(float angle = 0.0f, float scale = 3.0f) {
        auto tube = std::make_unique<SteamTube>();
        EXPECT_TRUE(tube->InitWithPositionAngle(Vector(1000.0f, 800.0f), angle, scale));
        return tube;
    }

    // Counts each holder in the column, including those still waiting for their start. The
    // const_cast is there only to reach the child walk from a const column, and the lambda changes
    // nothing.
    static int Puffs(const BaseElement& column) {
        int count = 0;
        const_cast<BaseElement&>(column).ForEachChildByAscendingId([&count](BaseElement&) { ++count; });
        return count;
    }

    // A holder stays invisible until its own delay is over, so counting the visible ones gives the
    // puffs that have started.
    static int Started(const BaseElement& column) {
        int count = 0;
        const_cast<BaseElement&>(column).ForEachChildByAscendingId(
            [&count](BaseElement& holder) { count += holder.visible ? 1 : 0; });
        return count;
    }

    // Steps until the summed time reaches the given seconds, so the real time is rounded up to a
    // whole step: 0.2 s takes 13 steps and makes 0.208 s.
    static void Run(SteamTube& tube, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.016f) {
            tube.Update(0.016f);
        }
    }

    // The valve has no current timeline before its first turn, so the null check must come first.
    static bool ValveTurning(const SteamTube& tube) {
        return tube.valve->currentTimeline != nullptr && tube.valve->currentTimeline->state == Timeline::StatePlaying;
    }

    GameTextures textures;
    RecordingObjectServices services;
};

TEST_F(SteamTubeTest, ValveTapsCycleThroughThreePowersWithTheirSoundsAndTurns) {
    const auto tube = Make();
    // The valve's touch point lies 28 units down the pipe, times the scale of 3: 84 below the
    // mouth, at y 884.
    const Vector valve(1000.0f, 800.0f + 28.0f * 3.0f);
    EXPECT_EQ(tube->power, 0);
    EXPECT_FLOAT_EQ(tube->GetCurrentHeight(), 32.9f * 3.0f);

    struct Step {
        int power;
        const char* sound;
        int valveTimeline;
        float height;
    };
    // The rows are in tap order from power 0, and the last one wraps from 2 back to 0. Only that
    // wrap turns the valve backwards. Heights are for scale 1 and are multiplied by 3 in the
    // check.
    const Step steps[] = {{1, "steam_start_2", SteamTube::ValveForwardTimeline, 94.0f},
                          {2, "steam_start", SteamTube::ValveForwardTimeline, 141.0f},
                          {0, "steam_end", SteamTube::ValveBackwardTimeline, 32.9f}};
    for (const Step& step : steps) {
        // Without this the list would still hold the sounds of earlier taps, and ElementsAre needs
        // exactly one.
        services.sounds.clear();
        EXPECT_TRUE(tube->OnTouchDownXY(valve.x, valve.y));
        EXPECT_EQ(tube->power, step.power);
        EXPECT_THAT(services.sounds, ElementsAre(step.sound));
        EXPECT_EQ(tube->valve->currentTimelineIndex, step.valveTimeline);
        EXPECT_FLOAT_EQ(tube->GetCurrentHeight(), step.height * 3.0f);
        // The turn has to be over before the next tap, as a tap during a turn starts no new one.
        Run(*tube, 0.6f);
        EXPECT_FALSE(ValveTurning(*tube));
        // The second forward turn also ends at 180 and not at 360, so each turn sets its angle
        // anew and does not add to the last one.
        EXPECT_FLOAT_EQ(tube->valve->rotation,
                        step.valveTimeline == SteamTube::ValveForwardTimeline ? 180.0f : -180.0f);
    }

    // The loop has left the power at 0, so the silent tap must bring it to 1.
    services.SetSoundOn(false);
    services.sounds.clear();
    EXPECT_TRUE(tube->OnTouchDownXY(valve.x, valve.y));
    EXPECT_EQ(tube->power, 1) << "the steam changes in silence too";
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(SteamTubeTest, ATapFortyScaleUnitsFromTheValveIsNotTaken) {
    const auto tube = Make(90.0f, 3.0f);
    // Turned a quarter, the valve point lies 28 x 3 to the left of the mouth.
    const Vector valve(1000.0f - 84.0f, 800.0f);
    // The reach is 40 x 3 = 120 and the limit itself is outside: 120 away is refused on either
    // axis, while 119.5 is taken. A refused tap returns false and leaves both power and sound
    // alone.
    EXPECT_FALSE(tube->OnTouchDownXY(valve.x, valve.y - 120.0f));
    EXPECT_FALSE(tube->OnTouchDownXY(valve.x + 120.0f, valve.y));
    EXPECT_EQ(tube->power, 0);
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_TRUE(tube->OnTouchDownXY(valve.x, valve.y - 119.5f));
    EXPECT_EQ(tube->power, 1);
}

TEST_F(SteamTubeTest, ATapWhileTheValveTurnsChangesOnlyThePower) {
    const auto tube = Make();
    const Vector valve(1000.0f, 884.0f);
    ASSERT_TRUE(tube->OnTouchDownXY(valve.x, valve.y));
    // 0.208 s falls inside the turn, which the first test shows to be over by 0.608 s.
    Run(*tube, 0.2f);
    const float turnedSoFar = tube->valve->rotation;
    ASSERT_TRUE(ValveTurning(*tube));
    const Timeline* turn = tube->valve->currentTimeline;
    const float timeSoFar = turn->time;

    ASSERT_TRUE(tube->OnTouchDownXY(valve.x, valve.y));
    EXPECT_EQ(tube->power, 2);
    // The same timeline at the same time means that the second tap did not restart the turn. A
    // restart would make the valve jump back.
    EXPECT_EQ(tube->valve->currentTimeline, turn);
    EXPECT_FLOAT_EQ(turn->time, timeSoFar) << "the turn goes on where it was";
    EXPECT_FLOAT_EQ(tube->valve->rotation, turnedSoFar);
    // No puff has left yet: the 7 of power 0 and the 14 of power 1 are still there when the second
    // tap adds 20.
    EXPECT_EQ(Puffs(*tube->backPuffs) + Puffs(*tube->frontPuffs), 7 + 14 + 20) << "every power's puffs, old and new";
}

TEST_F(SteamTubeTest, PuffsStartStaggeredAndOldOnesLeaveAfterTheirLastRise) {
    const auto tube = Make();
    // 7 puffs: columns 0, 1, 2, 0, 1, 2, 0; the middle column behind.
    EXPECT_EQ(Puffs(*tube->backPuffs), 3);
    EXPECT_EQ(Puffs(*tube->frontPuffs), 4);
    EXPECT_EQ(Started(*tube->backPuffs) + Started(*tube->frontPuffs), 0);
    tube->Update(0.016f);
    // The first step starts a single puff, and the other six follow by their own delays within
    // about half a second.
    EXPECT_EQ(Started(*tube->backPuffs) + Started(*tube->frontPuffs), 1);
    Run(*tube, 0.5f);
    EXPECT_EQ(Started(*tube->backPuffs) + Started(*tube->frontPuffs), 7);
    // They keep rising without end.
    Run(*tube, 2.0f);
    EXPECT_EQ(Puffs(*tube->backPuffs) + Puffs(*tube->frontPuffs), 7);

    ASSERT_TRUE(tube->OnTouchDownXY(1000.0f, 884.0f));
    // A change of power adds its puffs at once and does not remove the old ones on the spot, so
    // both sets are counted for a while.
    EXPECT_EQ(Puffs(*tube->backPuffs) + Puffs(*tube->frontPuffs), 7 + 14);
    Run(*tube, 0.7f);
    // Only the 14 new puffs are left. Dealt out over columns 0, 1, 2 in turn, column 0 gets
    // numbers 0, 3, 6, 9 and 12, which makes 5 behind and 9 in front.
    EXPECT_EQ(Puffs(*tube->backPuffs), 5);
    EXPECT_EQ(Puffs(*tube->frontPuffs), 9);
}

TEST_F(SteamTubeTest, APuffRisesTheColumnHeightAndDriftsToItsSide) {
    const auto tube = Make(0.0f, 3.0f);
    // Two taps with no step between them go straight to power 2, so puffs of powers 0 and 1 are
    // still in the columns.
    ASSERT_TRUE(tube->OnTouchDownXY(1000.0f, 884.0f));
    ASSERT_TRUE(tube->OnTouchDownXY(1000.0f, 884.0f));
    ASSERT_EQ(tube->power, 2);
    // Where each holder's rise ends.
    std::vector<Vector> ends;
    for (BaseElement* column : {tube->backPuffs, tube->frontPuffs}) {
        column->ForEachChildByAscendingId([&](BaseElement& holder) {
            const Timeline* floating = holder.GetTimeline(SteamTube::PuffFloatTimeline);
            // Old puffs no longer replay their rise, so this test leaves just the 20 of the
            // current power. Key frame 1 holds the place where the rise ends.
            if (floating->loopType == Timeline::LoopReplay) {
                const auto& end = floating->GetTrack(Track::TrackPosition)->keyFrames[1].value.pos;
                ends.emplace_back(end.x, end.y);
            }
        });
    }
    EXPECT_EQ(ends.size(), 20u);
    // An empty list would let the loop below pass without checking a single puff.
    ASSERT_FALSE(ends.empty());
    for (const Vector& end : ends) {
        // 141 x 3, with 10 % either way, the side columns 6 % lower; 2 to either side or none.
        EXPECT_GE(end.y, -141.0f * 3.0f * 1.1f - 1.0f);
        EXPECT_LE(end.y, -141.0f * 3.0f * 0.9f * 0.94f + 1.0f);
        EXPECT_TRUE(end.x == 0.0f || std::fabs(end.x) == 2.0f) << end.x;
        EXPECT_EQ(end.y, std::trunc(end.y)) << "whole units";
    }
}

TEST_F(SteamTubeTest, ColumnAtTheLeastPowerReachesItsHeightPlusTheWobble) {
    const auto tube = Make(0.0f, 3.0f);
    EXPECT_FLOAT_EQ(tube->GetCurrentHeightModulated(), 98.7f);
    Run(*tube, 0.2f);
    const float wobble = tube->wobbleTime;
    // 13 steps of 0.016 s. The wobble clock starts at 0 with the tube.
    EXPECT_NEAR(wobble, 0.208f, 1e-4f);
    // With 0.208 s this is 98.7 + sin(1.248) x 3, about 101.5.
    EXPECT_FLOAT_EQ(tube->GetCurrentHeightModulated(), 98.7f + std::sin(6.0f * wobble) * 3.0f);
    // A change of power starts the wobble over.
    ASSERT_TRUE(tube->OnTouchDownXY(1000.0f, 884.0f));
    // With the clock at 0 the sine is 0 too, so the modulated height equals the plain 282.
    EXPECT_EQ(tube->wobbleTime, 0.0f);
    EXPECT_FLOAT_EQ(tube->GetCurrentHeightModulated(), 94.0f * 3.0f);
}

TEST_F(SteamTubeTest, PipeAndMiddleColumnDrawBehindAndTheSideColumnsInFront) {
    const auto tube = Make(0.0f, 1.0f);
    // All 7 puffs must have started, or the draw counts of 3 behind and 4 in front would fall
    // short.
    Run(*tube, 0.7f);
    RecordingRenderBackend backend;
    tube->DrawBack();
    std::vector<int> back = DrawnQuads(backend.draws);
    ASSERT_EQ(back.size(), 2u + 3u);
    // The pipe comes first and the valve on top of it, then the puffs. At scale 1 the pipe is
    // centred on the mouth's x, so its left edge is 1000 - 60 / 2 = 970 and its top is at 800.
    EXPECT_EQ(back[0], SteamTube::BodyQuad);
    EXPECT_EQ(back[1], SteamTube::ValveQuad);
    for (std::size_t i = 2; i < back.size(); ++i) {
        EXPECT_GE(back[i], 24);
        EXPECT_LE(back[i], 34);
    }
    // The pipe hangs from the mouth.
    EXPECT_THAT(Vector(backend.draws[0].vertices[0].x, backend.draws[0].vertices[0].y), VectorAt(970.0f, 800.0f));

    // The backend keeps adding to its records, so the back layer's draws must go before the front
    // layer is counted.
    backend.ClearRecords();
    tube->DrawFront();
    const std::vector<int> front = DrawnQuads(backend.draws);
    ASSERT_EQ(front.size(), 4u);
    for (int quad : front) {
        EXPECT_GE(quad, 2);
        EXPECT_LE(quad, 23);
    }
}

TEST_F(SteamTubeTest, BeltCarriesTheTubeByAPointDownItsPipeAndScalesItWhole) {
    const auto tube = Make(0.0f, 3.0f);
    EXPECT_EQ(tube->Kind(), LevelObjectKind::SteamTube);
    EXPECT_NE(tube->AsScaleAware(), nullptr);
    EXPECT_NE(tube->AsBindAware(), nullptr);
    EXPECT_EQ(tube->AsSideSwitchAware(), nullptr);
    // The radius and the scale limits are fixed figures here and do not grow with the tube's scale
    // of 3.
    EXPECT_EQ(tube->CollisionRadius(), 52.5f);
    EXPECT_EQ(tube->MinScale(), 0.7f);
    EXPECT_EQ(tube->MaxScale(), 1.0f);
    EXPECT_THAT(tube->BindPoint(), VectorAt(1000.0f, 800.0f + 200.0f * 0.45f, 1e-4f));

    // Towards an end of the belt the tube shrinks to 0.7 in both axes, and so does its bind offset.
    tube->WillBind();
    EXPECT_TRUE(tube->isDrawnByTransporter);
    tube->SetTransporterScale(0.7f);
    ConveyorBelt::ApplyItemScale(*tube, 0.7f);
    EXPECT_EQ(tube->scaleX, 0.7f);
    EXPECT_EQ(tube->scaleY, 0.7f);
    EXPECT_THAT(tube->BindPoint(), VectorAt(1000.0f, 800.0f + 200.0f * 0.45f * 0.7f, 1e-3f));
    // Setting the bind point moves the whole tube so that the point lands there. The offset is now
    // 200 x 0.45 x 0.7 = 63, so the mouth ends up at y 437.
    tube->SetBindPoint(Vector(600.0f, 500.0f));
    EXPECT_THAT(tube->BindPoint(), VectorAt(600.0f, 500.0f, 1e-3f));
    EXPECT_THAT(Vector(tube->x, tube->y), VectorAt(600.0f, 500.0f - 63.0f, 1e-3f));

    RecordingRenderBackend backend;
    // DrawBack still draws the pipe when it is called directly after WillBind. Its top stays on
    // the mouth at 437, and the width is 60 x 0.7 = 42.
    tube->DrawBack();
    // The pipe is drawn at 0.7 about the tube's centre: 42 wide from the mouth down.
    const auto& pipe = backend.draws[0].vertices;
    EXPECT_NEAR(pipe[1].x - pipe[0].x, 42.0f, 1e-3f);
    EXPECT_NEAR(pipe[0].y, 437.0f, 1e-3f);

    // A fresh tube has its full offset of 90 again. Turned by 90 degrees it points to the left,
    // giving x 910.
    const auto turned = Make(90.0f, 3.0f);
    EXPECT_THAT(turned->BindPoint(), VectorAt(1000.0f - 90.0f, 800.0f, 1e-3f));
}

} // namespace
