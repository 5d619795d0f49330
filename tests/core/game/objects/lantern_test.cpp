/*
 * Checks lanterns that swallow a candy and let it out again, possibly somewhere else. Lanterns of
 * one LanternGroup share the held candy, so a capture in one lights the others and a tap on a
 * different one releases it there. The path runs from LanternCapture::ShouldCapture through a
 * PendingLanternCapture to CaptureCandy and then OnTouchDown, after which LanternRelease makes the
 * candy visible again. Delayed steps and fades advance through Update, so the tests count steps of
 * 0.016 s to land just before or after a given time.
 */
#include "core/game/objects/lantern.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/lantern_capture.hpp"
#include "core/game/objects/lantern_group.hpp"
#include "support/recording_render_backend.hpp"

#include <memory>
#include <vector>

using Vinesnap::Framework::Core::ArgumentError;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::Mover;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::CandyBody;
using Vinesnap::GameMain::CandyContext;
using Vinesnap::GameMain::Lantern;
using Vinesnap::GameMain::LanternCapture;
using Vinesnap::GameMain::LanternGroup;
using Vinesnap::GameMain::LanternRelease;
using Vinesnap::GameMain::PendingLanternCapture;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
namespace Keys = Vinesnap::Framework::Core::PreferenceKeys;

namespace {

constexpr float Step = 0.016f;

class LanternTest : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Seeding makes random choices repeat from run to run.
        MathHelper::SeedSharedRandom(3);
        // The selected skin is a shared preference, so the old value is kept here and put back in
        // TearDown. Skin 0 gives the tests a known candy picture.
        skinWas = Preferences::GetIntForKey(Keys::PREFS_SELECTED_CANDY);
        Preferences::SetIntForKey(0, Keys::PREFS_SELECTED_CANDY, false);
        // Glow, flame, glass, then the three own candies.
        textures.Add("obj_lantern", 6);
        textures.Add("candies/obj_candy_04", 11);
        candy.pos = Vector(0, 0);
        candy.prevPos = candy.pos;
    }
    void TearDown() override {
        // The lanterns go before the level is torn down and while the candy still exists. Left to
        // the destructor, the candy would go first, as it is declared after them.
        lanterns.clear();
        Preferences::SetIntForKey(skinWas, Keys::PREFS_SELECTED_CANDY, false);
        LevelTest::TearDown();
    }

    // The lantern joins the group inside InitWithPosition. The returned reference stays valid when
    // the vector grows, because only the pointers are moved.
    Lantern& Add(float x, float y) {
        lanterns.push_back(Lantern::InitWithPosition(group, Vector(x, y)));
        return *lanterns.back();
    }

    // Lanterns are updated in the order they were added, so where several write the candy's
    // position the last one wins.
    void StepAll(int updates) {
        for (int i = 0; i < updates; ++i) {
            for (auto& lantern : lanterns) {
                lantern->Update(Step);
            }
        }
    }

    GameTextures textures;
    RecordingObjectServices services;
    LanternGroup group;
    std::vector<std::unique_ptr<Lantern>> lanterns;
    ConstrainedPoint candy;
    int skinWas = 0;
};

TEST_F(LanternTest, LanternStartsUnlitWithItsLightAndCandyHidden) {
    Lantern& lantern = Add(100, 100);
    EXPECT_EQ(lantern.state, Lantern::StateUnlit);
    EXPECT_EQ(lantern.glow->drawQuad, 0);
    EXPECT_EQ(lantern.flame->drawQuad, 1);
    EXPECT_EQ(lantern.body->drawQuad, 2);
    EXPECT_EQ(lantern.innerCandy->drawQuad, 3);
    EXPECT_EQ(lantern.flame->y, 1.0f);
    EXPECT_EQ(lantern.innerCandy->y, -4.0f);
    EXPECT_EQ(lantern.glow->color.a, 0.0f);
    EXPECT_EQ(lantern.body->color.a, 1.0f);
    EXPECT_EQ(group.lanterns.size(), 1u);
    RecordingRenderBackend backend;
    lantern.Draw();
    // Only its four parts, glow first: its own picture would show the glow while unlit.
    ASSERT_EQ(backend.draws.size(), 4u);
    // The top byte is the alpha: the unlit glow is still submitted, but fully transparent.
    EXPECT_EQ(backend.draws[0].currentColor & 0xFF000000u, 0u);
    EXPECT_EQ(backend.draws[1].currentColor, 0xFFFFFFFFu);
}

TEST_F(LanternTest, WithoutItsAtlasNoLanternIsMade) {
    LanternGroup other;
    // Takes the place of the fixture's pictures for this scope, so it is needed although nothing
    // reads it. A lantern that cannot be made must not leave an entry in its group either.
    GameTextures none;
    EXPECT_EQ(Lantern::InitWithPosition(other, Vector(0, 0)), nullptr);
    EXPECT_TRUE(other.lanterns.empty());
}

TEST_F(LanternTest, CaptureLightsEveryLanternAndHoldsTheCandy) {
    Add(100, 100);
    Add(300, 100);
    Lantern& last = Add(500, 100);
    candy.disableGravity = false;
    // One call on the first lantern is enough: it stores the candy in the group, switches off its
    // gravity, moves it to x 100 and lights all three lanterns.
    lanterns[0]->CaptureCandy(&candy);
    EXPECT_EQ(services.sounds, std::vector<std::string>{"lantern_teleport_in"});
    EXPECT_EQ(group.heldCandy, &candy);
    EXPECT_TRUE(candy.disableGravity);
    EXPECT_EQ(candy.pos.x, 100.0f);
    for (const auto& lantern : lanterns) {
        EXPECT_EQ(lantern->state, Lantern::StateLit);
        EXPECT_EQ(lantern->body->currentTimelineIndex, Lantern::FadeOutTimeline);
        EXPECT_EQ(lantern->flame->currentTimelineIndex, Lantern::FadeOutTimeline);
        EXPECT_EQ(lantern->innerCandy->currentTimelineIndex, Lantern::FadeOutTimeline);
        EXPECT_EQ(lantern->glow->scaleX, 1.4f);
        EXPECT_EQ(lantern->glow->color.g, 0.7f);
        EXPECT_EQ(lantern->dispatcher.PendingCount(), 2u);
    }
    // After 0.4 s every glow flickers and every candy breathes.
    StepAll(26);
    for (const auto& lantern : lanterns) {
        EXPECT_EQ(lantern->glow->currentTimelineIndex, Lantern::IdleTimeline);
        EXPECT_EQ(lantern->innerCandy->currentTimelineIndex, Lantern::IdleTimeline);
        EXPECT_EQ(lantern->dispatcher.PendingCount(), 0u);
    }
    // Each lantern places the hidden candy at itself; the last one decides.
    EXPECT_EQ(candy.pos.x, last.x);
    // With prevPos equal to pos the hidden candy gathers no speed from being moved between
    // lanterns.
    EXPECT_EQ(candy.prevPos.x, last.x);
}

// A capture has two stages: the candy is marked at once, and Complete lights the lantern later. In
// between the lantern still looks unlit, so the first candy's InLantern mark is what keeps a
// second one out.
TEST_F(LanternTest, SecondCandyInTheCaptureWindowIsRefused) {
    Lantern& lantern = Add(100, 100);
    CandyContext first(std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>()));
    CandyContext second(std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>()));
    const auto inRange = [&](const CandyContext& c, float distance) {
        return distance < LanternCapture::CaptureRange() && c.Capabilities.CanEnterLantern;
    };
    const bool anyInLantern = false;
    ASSERT_TRUE(LanternCapture::ShouldCapture(lantern.state == Lantern::StateUnlit, anyInLantern, true,
                                              first.Lifecycle.Attachments.InLantern, inRange(first, 50.0f)));
    first.Lifecycle.Attachments.CaptureInLantern();
    const PendingLanternCapture pending(first.WholeBody()->Point, &lantern);
    // Still unlit for 0.05 s, but a candy is already in a lantern.
    EXPECT_FALSE(LanternCapture::ShouldCapture(lantern.state == Lantern::StateUnlit,
                                               first.Lifecycle.Attachments.InLantern, true,
                                               second.Lifecycle.Attachments.InLantern, inRange(second, 10.0f)));
    pending.Complete(&first);
    EXPECT_EQ(group.heldCandy, first.WholeBody()->Point);
    EXPECT_EQ(lantern.state, Lantern::StateLit);
}

TEST_F(LanternTest, CaptureRangeIsStrictAndFollowsThePhysicsModel) {
    EXPECT_EQ(LanternCapture::CaptureRange(), 82.0f);
    Vinesnap::Framework::ActivePhysicsConstants::SetMobilePhysics(true);
    EXPECT_EQ(LanternCapture::CaptureRange(), 96.0f);
    // The accepted set is true, false, true, false, true. These four calls change one argument
    // each, so the first, third, fourth and fifth condition are shown to refuse on their own.
    EXPECT_FALSE(LanternCapture::ShouldCapture(false, false, true, false, true));
    EXPECT_FALSE(LanternCapture::ShouldCapture(true, false, false, false, true));
    EXPECT_FALSE(LanternCapture::ShouldCapture(true, false, true, true, true));
    EXPECT_FALSE(LanternCapture::ShouldCapture(true, false, true, false, false));
}

TEST_F(LanternTest, PendingCaptureNeedsBothEndsAndSkipsACandyThatLeftMeanwhile) {
    Lantern& lantern = Add(100, 100);
    try {
        PendingLanternCapture missing(nullptr, &lantern);
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "point");
    }
    try {
        PendingLanternCapture missing(&candy, nullptr);
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "lantern");
    }
    CandyContext gone(std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>()));
    const PendingLanternCapture pending(gone.WholeBody()->Point, &lantern);
    // gone was not marked as captured, which is how a candy that left during the wait looks, so
    // Complete does nothing. A null context is skipped the same way.
    pending.Complete(&gone);
    pending.Complete(nullptr);
    EXPECT_EQ(group.heldCandy, nullptr);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(LanternTest, TapAtExactlyEightyFiveReleasesNothing) {
    Lantern& lantern = Add(100, 100);
    lantern.CaptureCandy(&candy);
    ConstrainedPoint* released = nullptr;
    // The tap is 185 - 100 = 85 away and the limit is strict, so this one misses while 84.9 still
    // counts. On refusal released keeps its old value.
    EXPECT_FALSE(lantern.OnTouchDown(185.0f, 100.0f, released));
    EXPECT_EQ(released, nullptr);
    EXPECT_TRUE(lantern.OnTouchDown(184.9f, 100.0f, released));
    EXPECT_EQ(released, &candy);
}

TEST_F(LanternTest, UnlitOrEmptyLanternIgnoresTaps) {
    Lantern& lantern = Add(100, 100);
    ConstrainedPoint* released = nullptr;
    EXPECT_FALSE(lantern.OnTouchDown(100.0f, 100.0f, released));
    // Lit by hand, with no candy in the group: the state alone must not allow a release.
    lantern.state = Lantern::StateLit;
    EXPECT_FALSE(lantern.OnTouchDown(100.0f, 100.0f, released));
}

TEST_F(LanternTest, CandyLeavesTheTappedLanternWithItsLastDisplacement) {
    Add(100, 100);
    Add(300, 100);
    Lantern& moving = Add(500, 100);
    moving.SetMover(Mover::FromPath("100,0", 250.0f, 0.0f, Vector(500, 100), 0.0f));
    lanterns[0]->CaptureCandy(&candy);
    StepAll(30);
    // Drops the capture sound, so the list compared below holds only the release.
    services.sounds.clear();
    ConstrainedPoint* released = nullptr;
    ASSERT_TRUE(moving.OnTouchDown(moving.x, moving.y, released));
    EXPECT_EQ(services.sounds, std::vector<std::string>{"lantern_teleport_out"});
    for (const auto& lantern : lanterns) {
        EXPECT_EQ(lantern->body->currentTimelineIndex, Lantern::FadeInTimeline);
        EXPECT_EQ(lantern->glow->currentTimeline, nullptr);
        EXPECT_EQ(lantern->glow->color.a, 0.0f);
    }
    StepAll(1);
    EXPECT_EQ(group.heldCandy, nullptr);
    EXPECT_FALSE(candy.disableGravity);
    EXPECT_EQ(candy.pos.x, moving.x);
    // One step at speed 250 is 250 x 0.016 = 4 units. The gap between pos and prevPos carries the
    // lantern's motion over to the candy.
    EXPECT_FLOAT_EQ(candy.pos.x - candy.prevPos.x, 250.0f * Step);
    EXPECT_EQ(candy.pos.y - candy.prevPos.y, 0.0f);
    // Dark but still lit until half a second after the tap.
    StepAll(29);
    EXPECT_EQ(moving.state, Lantern::StateLit);
    StepAll(2);
    for (const auto& lantern : lanterns) {
        EXPECT_EQ(lantern->state, Lantern::StateUnlit);
    }
}

// Removal has to cancel the delayed steps as well as the fades. The capture is only 0.048 s old
// when it is cancelled, and the 40 updates after it, 0.64 s, run past the time at which leftover
// steps would have started the glow again.
TEST_F(LanternTest, RemovingTheHeldCandyPutsEveryLanternOutWithoutAnimation) {
    Add(100, 100);
    Add(300, 100);
    lanterns[1]->CaptureCandy(&candy);
    StepAll(3);
    ConstrainedPoint stranger;
    // Only the point that is held counts; another point or null cancels nothing.
    EXPECT_FALSE(group.CancelCandyCaptureForRemoval(&stranger));
    EXPECT_FALSE(group.CancelCandyCaptureForRemoval(nullptr));
    EXPECT_TRUE(group.CancelCandyCaptureForRemoval(&candy));
    EXPECT_EQ(group.heldCandy, nullptr);
    StepAll(40);
    for (const auto& lantern : lanterns) {
        EXPECT_EQ(lantern->state, Lantern::StateUnlit);
        EXPECT_EQ(lantern->dispatcher.PendingCount(), 0u);
        EXPECT_EQ(lantern->body->color.a, 1.0f);
        for (const BaseElement* part :
             {static_cast<BaseElement*>(lantern->glow), static_cast<BaseElement*>(lantern->flame),
              static_cast<BaseElement*>(lantern->innerCandy)}) {
            EXPECT_EQ(part->color.a, 0.0f);
            EXPECT_EQ(part->currentTimeline, nullptr);
        }
    }
    EXPECT_TRUE(std::find(services.sounds.begin(), services.sounds.end(), "lantern_teleport_out") ==
                services.sounds.end());
}

// Groups and lanterns refer to each other, and either may go first. A destroyed lantern leaves its
// group, and a group that is emptied or destroyed clears the link in its lanterns, so Update has
// to work without a group.
TEST_F(LanternTest, GroupForgetsLanternsThatGoAndLanternsOutliveTheirGroup) {
    Add(100, 100);
    Add(300, 100);
    lanterns.erase(lanterns.begin());
    ASSERT_EQ(group.lanterns.size(), 1u);
    EXPECT_EQ(group.lanterns[0], lanterns[0].get());
    lanterns[0]->CaptureCandy(&candy);
    group.RemoveAllLanterns();
    EXPECT_TRUE(group.lanterns.empty());
    EXPECT_EQ(group.heldCandy, nullptr);
    EXPECT_EQ(lanterns[0]->Group(), nullptr);
    lanterns[0]->Update(Step);
    {
        LanternGroup shortLived;
        lanterns.push_back(Lantern::InitWithPosition(shortLived, Vector(0, 0)));
    }
    EXPECT_EQ(lanterns.back()->Group(), nullptr);
    lanterns.back()->Update(Step);
}

// Skins 0 and 2 show the lantern atlas at quad 3 + skin, so skin 2 gives quad 5, while skin 3 uses
// quad 10 of a candy atlas. A negative skin must not reach that sum: -4 would give quad -1.
struct SkinCase {
    int skin;
    const char* texture;
    int quad;
};

class LanternSkinTest : public LanternTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(LanternSkinTest, InnerCandyShowsTheSelectedSkin) {
    Preferences::SetIntForKey(GetParam().skin, Keys::PREFS_SELECTED_CANDY, false);
    // The skin has to be stored before this, since the picture is chosen while the lantern is
    // being made.
    Lantern& lantern = Add(0, 0);
    EXPECT_EQ(lantern.innerCandy->drawQuad, GetParam().quad);
    EXPECT_EQ(lantern.innerCandy->texture, textures.Get(GetParam().texture));
}

// A skin below 0 (the preferences file is outside input) is the first candy.
INSTANTIATE_TEST_SUITE_P(LanternSkins, LanternSkinTest,
                         ::testing::Values(SkinCase{-1, "obj_lantern", 3}, SkinCase{-4, "obj_lantern", 3},
                                           SkinCase{-100000, "obj_lantern", 3}, SkinCase{0, "obj_lantern", 3},
                                           SkinCase{2, "obj_lantern", 5}, SkinCase{3, "candies/obj_candy_04", 10}));

// The released candy sits at index 1, because 0 is also the answer for a null point; a point that
// belongs to no candy gives -1. Besides finding the index, the call clears the lantern mark,
// brings the alpha back from 0 to 1 and sets one scale on all three pictures.
TEST_F(LanternTest, ReleasedCandyShowsAgainAtItsSize) {
    std::vector<std::unique_ptr<CandyContext>> candies;
    for (int i = 0; i < 2; ++i) {
        candies.push_back(
            std::make_unique<CandyContext>(std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>())));
    }
    Image visual;
    Image main;
    Image second;
    CandyBody& body = *candies[1]->WholeBody();
    body.Visual = &visual;
    body.Main = &main;
    body.secondVisual = &second;
    visual.color = Vinesnap::Framework::Core::RGBAColor(0, 0, 0, 0);
    candies[1]->Lifecycle.Attachments.InLantern = true;
    EXPECT_EQ(LanternRelease::RestoreReleasedCandy(candies, body.Point), 1);
    EXPECT_FALSE(candies[1]->Lifecycle.Attachments.InLantern);
    EXPECT_EQ(visual.color.a, 1.0f);
    EXPECT_FALSE(visual.childsInheritTransform);
    for (const Image* part : {&visual, &main, &second}) {
        EXPECT_EQ(part->scaleX, 0.71f);
    }
    ConstrainedPoint stranger;
    EXPECT_EQ(LanternRelease::RestoreReleasedCandy(candies, &stranger), -1);
    EXPECT_EQ(LanternRelease::RestoreReleasedCandy(candies, nullptr), 0);
}

} // namespace
