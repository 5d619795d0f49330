/*
 * Checks how a FizzworkButterfly is built, drawn, flown and tapped, using a fake atlas that the
 * fixture registers before any butterfly is made. The flight tests set a view, which gives the
 * butterfly its flight area, choose a mode and then step Update by hand, reading back mode,
 * position and wing angle. The mode steers everything: it starts in Transition, settles into
 * Normal, goes from Landing to Landed, and never leaves FlyingAway. LandingPoint has to be set
 * before a landing mode is asked for.
 */
#include "core/game/seasonal/fizzwork_butterfly.hpp"

#include "core/game/game_test_support.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::RecordedDraw;

// Holds the textures for the whole test, so they outlive the butterflies made inside it.
class FizzworkButterflyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Quads 0 to 17 are the pack screen's; 18 the body (60 x 30), 19 and 20 the wings (40 x 50).
        std::vector<FakeQuad> quads;
        // Fillers whose only job is to push the body and the wings to the indices the butterfly
        // draws; the order of adding is the numbering.
        for (int i = 0; i < 18; ++i) {
            quads.emplace_back(Rectangle(static_cast<float>(i) * 10, 0, 10, 10));
        }
        quads.emplace_back(Rectangle(0, 100, 60, 30));
        quads.emplace_back(Rectangle(100, 100, 40, 50));
        quads.emplace_back(Rectangle(200, 100, 40, 50));
        textures.Add("menu_pack_selection_fzw", quads);
    }

    // The second constructor argument is the same for every butterfly made here, so tests differ
    // only in scale and place.
    std::unique_ptr<FizzworkButterfly> Make(float scale, float x, float y) {
        auto butterfly = std::make_unique<FizzworkButterfly>(scale, 141);
        butterfly->x = x;
        butterfly->y = y;
        return butterfly;
    }

    // The extent of a recorded draw along one axis, taken from its vertices and therefore after
    // turning and scaling. The draw must have vertices: with none the result is a huge negative
    // number.
    static float Span(const RecordedDraw& draw, bool vertical) {
        float low = 1e9f, high = -1e9f;
        for (const auto& v : draw.vertices) {
            low = std::min(low, vertical ? v.y : v.x);
            high = std::max(high, vertical ? v.y : v.x);
        }
        return high - low;
    }

    Vinesnap::Testing::GameTextures textures;
};

// Width is 2 x 60 and height 30 + 50 + 50. Both are sizes before scaling; the 0.75 shows only in
// scaleX.
TEST_F(FizzworkButterflyTest, ItIsBuiltFromABodyAndTwoWingsItDrawsItself) {
    const auto butterfly = Make(0.75f, 500, 400);
    EXPECT_EQ(butterfly->width, 120) << "twice the widest part";
    EXPECT_EQ(butterfly->height, 130) << "the three heights together";
    EXPECT_FLOAT_EQ(butterfly->scaleX, 0.75f);
    EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Transition);
    EXPECT_FLOAT_EQ(butterfly->flapRate, 5);
    // The one child is hidden, so drawing the children adds nothing to what the butterfly draws
    // itself.
    ASSERT_EQ(butterfly->ChildsCount(), 1);
    EXPECT_FALSE(butterfly->GetChild(0)->visible);
}

TEST_F(FizzworkButterflyTest, AWingTurnedSixtyDegreesAboutItsAxisIsDrawnAtHalfItsHeight) {
    // Has to exist before Draw, whose calls it records.
    Vinesnap::Testing::RecordingRenderBackend backend;
    const auto butterfly = Make(1, 500, 400);
    // The cosine of 60 degrees is 0.5, so a wing 50 high shows 25. The second wing at -240 degrees
    // has a cosine of -0.5 and shows 25 as well.
    butterfly->wingAngle = 60;
    butterfly->Draw();
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_EQ(Vinesnap::Testing::DrawnQuads(backend.draws), (std::vector<int>{18, 19, 20}));
    EXPECT_FLOAT_EQ(Span(backend.draws[0], true), 30);
    EXPECT_NEAR(Span(backend.draws[1], true), 25, 1e-3);
    EXPECT_NEAR(Span(backend.draws[1], false), 40, 1e-3) << "turning about x keeps the width";
    EXPECT_NEAR(Span(backend.draws[2], true), 25, 1e-3) << "-240 degrees: as flat, on the other side";

    // Without clearing, the three draws from above would be counted again.
    backend.ClearRecords();
    butterfly->SetFlyingMode(FlightMode::Landed);
    butterfly->Draw();
    EXPECT_EQ(backend.draws.size(), 3u);
}

TEST_F(FizzworkButterflyTest, ModeChangesAreIgnoredForTheCurrentModeAndOnceFlyingAway) {
    const auto butterfly = Make(1, 500, 400);
    // Transition is the starting mode, so this call must change nothing.
    butterfly->SetFlyingMode(FlightMode::Transition);
    EXPECT_FLOAT_EQ(butterfly->flapRate, 5);
    butterfly->SetFlyingMode(FlightMode::FlyingAway);
    for (FlightMode mode : {FlightMode::Landed, FlightMode::Normal, FlightMode::Landing, FlightMode::Transition}) {
        butterfly->SetFlyingMode(mode);
        EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::FlyingAway);
    }
    // The ignored call for Landed would have lowered the rate to 0.5, so this shows that a refused
    // mode has no side effects either.
    EXPECT_FLOAT_EQ(butterfly->flapRate, 5);
    butterfly->SetFlyingMode(static_cast<FlightMode>(3));
    EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::FlyingAway);
}

TEST_F(FizzworkButterflyTest, LandedWingsBeatTenTimesSlowerAndSpeedUpAgainOnLeaving) {
    const auto butterfly = Make(1, 500, 400);
    butterfly->SetFlyingMode(FlightMode::Landed);
    EXPECT_FLOAT_EQ(butterfly->flapRate, 0.5f);
    // A repeated call must not slow the wings again: the rate stays 0.5 and does not become 0.05.
    butterfly->SetFlyingMode(FlightMode::Landed);
    EXPECT_FLOAT_EQ(butterfly->flapRate, 0.5f);
    butterfly->SetFlyingMode(FlightMode::Normal);
    EXPECT_FLOAT_EQ(butterfly->flapRate, 5);
}

TEST_F(FizzworkButterflyTest, TheWingsSwingBetweenTenAndEightyDegreesAndRestOnlyWhenLanded) {
    const auto butterfly = Make(1, 500, 400);
    butterfly->SetViewRect(0);
    int stillFrames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const float before = butterfly->wingAngle;
        butterfly->Update(0.016f);
        ASSERT_GE(butterfly->wingAngle, 10);
        ASSERT_LE(butterfly->wingAngle, 80);
        stillFrames += butterfly->wingAngle == before ? 1 : 0;
    }
    // Still zero here, and the counter is not reset, so the frames counted later all come from the
    // landed run.
    EXPECT_EQ(stillFrames, 0);

    // After 600 frames of flight the butterfly may be anywhere; the check on x below shows that
    // landing puts it on this point.
    butterfly->LandingPoint = Vector(500, 400);
    butterfly->SetFlyingMode(FlightMode::Landed);
    // 48 seconds, long enough for the slow landed beat to reach its rests.
    for (int frame = 0; frame < 3000; ++frame) {
        const float before = butterfly->wingAngle;
        butterfly->Update(0.016f);
        stillFrames += butterfly->wingAngle == before ? 1 : 0;
        ASSERT_GE(butterfly->wingAngle, 10);
    }
    EXPECT_GT(stillFrames, 0);
    EXPECT_FLOAT_EQ(butterfly->x, 500);
    EXPECT_EQ(butterfly->rotation, 0);
}

TEST_F(FizzworkButterflyTest, FromFarOffScreenItCrossesThirtyTimesFasterAndSettlesAfterTwoHundredths) {
    for (bool far : {true, false}) {
        SCOPED_TRACE(far ? "far" : "near");
        auto butterfly = Make(0.5f, 0, 0);
        butterfly->SetViewRect(far ? 8000 : 0);
        const Rectangle& area = butterfly->get_FlightArea();
        // Placed in the middle of its area in both cases, so only the distance between that area
        // and the screen differs.
        butterfly->x = area.x + area.width / 2;
        butterfly->y = area.y + area.height / 2;
        ASSERT_EQ(butterfly->IsOnScreenOrAdjacent(), !far);

        const Vector start(butterfly->x, butterfly->y);
        butterfly->Update(0.016f);
        const float moved = std::hypot(butterfly->x - start.x, butterfly->y - start.y);
        // At scale 0.5 the first frame moves 5.4 units when near and 162 when far.
        EXPECT_NEAR(moved, 0.5f * 11.25f * 0.96f * (far ? 30 : 1), 1e-2);
        EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Transition);
        butterfly->Update(0.016f);
        if (far) {
            EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Normal);
            continue;
        }
        // Two updates are done already and these ten make twelve, or 0.192 s. The thirteenth
        // brings 0.208 s, so the change has to fall between the two.
        for (int frame = 2; frame < 12; ++frame) {
            butterfly->Update(0.016f);
        }
        EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Transition) << "0.192 s inside";
        butterfly->Update(0.016f);
        EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Normal);
    }
}

TEST_F(FizzworkButterflyTest, OutsideItsAreaForAThirdOfASecondOrLessItKeepsWandering) {
    const auto butterfly = Make(1, 5000, 5000);
    butterfly->SetViewRect(0);
    butterfly->SetFlyingMode(FlightMode::Normal);
    // The time outside adds up to 0.25, 0.3125 and 0.34375 s, all still wandering. The steps are
    // powers of two, so the sums carry no rounding.
    for (float step : {0.25f, 0.0625f, 0.03125f}) {
        butterfly->Update(step);
        EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Normal);
    }
    butterfly->Update(0.03125f); // 0.375 s outside
    EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Transition);
}

TEST_F(FizzworkButterflyTest, ANewViewSendsAWanderingButterflyOutsideItOnItsWay) {
    const auto butterfly = Make(1, 1000, 500);
    butterfly->SetViewRect(0);
    butterfly->SetFlyingMode(FlightMode::Normal);
    // The same view again, with the butterfly inside the area, so it must not be sent on its way.
    butterfly->SetViewRect(0);
    EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Normal) << "inside the new area";
    EXPECT_FLOAT_EQ(butterfly->get_FlightArea().width, 2560.0f * 5 / 6);
    EXPECT_FLOAT_EQ(butterfly->get_FlightArea().height, 1440 * 0.7f);
    butterfly->SetViewRect(2560);
    // The mode changes in SetViewRect itself, with no update in between.
    EXPECT_EQ(butterfly->get_FlyingMode(), FlightMode::Transition);
    butterfly->Update(0.016f);
    EXPECT_GT(butterfly->get_Direction().x, 0) << "heading for the new page";
}

TEST_F(FizzworkButterflyTest, LandingNeverPassesThePointAndEndsExactlyOnIt) {
    const auto butterfly = Make(0.8f, 1500, 900);
    butterfly->SetViewRect(0);
    butterfly->LandingPoint = Vector(300, 200);
    butterfly->SetFlyingMode(FlightMode::Landing);
    int frames = 0;
    // The frame limit ends a landing that never arrives; the assertion after the loop then fails.
    while (butterfly->get_FlyingMode() == FlightMode::Landing && frames < 5000) {
        const float dx = butterfly->LandingPoint.x - butterfly->x;
        const float dy = butterfly->LandingPoint.y - butterfly->y;
        butterfly->Update(0.016f);
        ++frames;
        const float nx = butterfly->LandingPoint.x - butterfly->x;
        const float ny = butterfly->LandingPoint.y - butterfly->y;
        // The offsets before and after a step are multiplied per axis. A negative product would
        // mean the point was passed; zero means it was reached, and the small tolerance allows for
        // rounding.
        ASSERT_GE(dx * nx, -1e-3f) << "frame " << frames;
        ASSERT_GE(dy * ny, -1e-3f) << "frame " << frames;
        if (butterfly->get_FlyingMode() == FlightMode::Landed) {
            // The landing frame puts the butterfly exactly on the point, so it may start at most
            // 4.5 units away on either axis or the jump would show.
            EXPECT_LT(std::fabs(dx), 0.8f * 5.625f);
            EXPECT_LT(std::fabs(dy), 0.8f * 5.625f);
        }
    }
    ASSERT_EQ(butterfly->get_FlyingMode(), FlightMode::Landed);
    EXPECT_FLOAT_EQ(butterfly->flapRate, 0.5f);
    butterfly->Update(0.016f);
    EXPECT_EQ(butterfly->x, 300);
    EXPECT_EQ(butterfly->y, 200);
    EXPECT_EQ(butterfly->rotation, 0);
}

TEST_F(FizzworkButterflyTest, FlyingAwayItLeavesItsParentThenSaysSoOnce) {
    BaseElement page;
    auto owned = Make(1, 200, 400);
    // Kept because the page takes ownership below. It must not be used once the butterfly has left
    // the page.
    FizzworkButterfly* butterfly = owned.get();
    const int id = page.AddChild(std::move(owned));
    butterfly->SetViewRect(0);
    int removed = 0;
    // Runs during the page's own update, and the child must already be gone by then.
    butterfly->Removed = [&] {
        ++removed;
        EXPECT_EQ(page.GetChild(id), nullptr) << "already out of the page";
    };
    butterfly->SetFlyingMode(FlightMode::FlyingAway);
    for (int frame = 0; frame < 400 && removed == 0; ++frame) {
        page.Update(0.016f);
    }
    EXPECT_EQ(removed, 1);
    // Further updates of the page must not raise the count again.
    for (int frame = 0; frame < 10; ++frame) {
        page.Update(0.016f);
    }
    EXPECT_EQ(removed, 1);
}

TEST_F(FizzworkButterflyTest, ATapInsideItsScaledBoxIsTakenExceptWhileFlyingAway) {
    const auto butterfly = Make(0.5f, 500, 400);
    int taps = 0;
    butterfly->Tapped = [&] { ++taps; };
    // The 120 x 130 box at half size around (500, 400), edges included.
    EXPECT_TRUE(butterfly->OnTouchDownXY(530, 400));
    // Half of 120 x 130 is 60 x 65, so the box runs from 470 to 530 across and from 367.5 to 432.5
    // down. This tap is its exact corner; the two after it miss by half a unit.
    EXPECT_TRUE(butterfly->OnTouchDownXY(470, 367.5f));
    EXPECT_FALSE(butterfly->OnTouchDownXY(530.5f, 400));
    EXPECT_FALSE(butterfly->OnTouchDownXY(500, 433));
    EXPECT_EQ(taps, 2);

    butterfly->SetFlyingMode(FlightMode::FlyingAway);
    // The very centre of the box, so only the mode can be the reason for refusing it.
    EXPECT_FALSE(butterfly->OnTouchDownXY(500, 400));
    EXPECT_EQ(taps, 2);
}

TEST_F(FizzworkButterflyTest, AMissingAtlasGivesAButterflyThatDrawsNothing) {
    // An empty set of textures declared over the fixture's filled one, so the atlas is not found.
    // Update and Draw must both cope with that.
    Vinesnap::Testing::GameTextures none;
    Vinesnap::Testing::RecordingRenderBackend backend;
    FizzworkButterfly butterfly(1, 7);
    butterfly.Update(0.016f);
    butterfly.Draw();
    EXPECT_TRUE(backend.draws.empty());
}

} // namespace
} // namespace Vinesnap::GameMain
