/*
 * Checks the state that holds a level's gravity, flips it and publishes it to the global gravity
 * that physics points read. SetBaseVector gives the level's pull, Synchronize publishes it, and
 * Toggle flips its vertical part. The same state keeps the switches and earth pictures in line
 * with the direction, draws the switches itself and answers touches on them. BeginLoad clears it
 * for the next level, so the base vector has to be set again before switches are made.
 */
#include "core/game/objects/gravity_state.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/physics/global_gravity.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/button_delegation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::GlobalGravity;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::IButtonDelegation;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::ToggleButton;
using Vinesnap::GameMain::GravityState;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::VectorAt;

namespace {

class GravityStateTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_star_idle", 24, 40, 40);
        state.BeginLoad();
    }

    // Adds a switch to the level the way the scene does and answers it.
    ToggleButton* AddSwitch(float x, float y) {
        std::unique_ptr<ToggleButton> button = state.CreateSwitchButton(x, y, &presses);
        if (!button) {
            return nullptr;
        }
        // Taken before the move, because the layer owns the button afterwards and the unique_ptr
        // is left empty.
        ToggleButton* added = button.get();
        sceneLayer.AddChild(std::move(button));
        return added;
    }

    struct Presses : IButtonDelegation {
        void OnButtonPressed(int id) override { ids.push_back(id); }
        std::vector<int> ids;
    };

    GameTextures textures;
    GravityState state;
    BaseElement sceneLayer;
    Presses presses;
};

TEST_F(GravityStateTest, InvertingNegatesTheVerticalPartAndPublishesIt) {
    state.SetBaseVector(Vector(120.0f, 784.0f));
    state.Synchronize(false);
    EXPECT_THAT(GlobalGravity::globalGravity, VectorAt(120.0f, 784.0f));

    state.Toggle();
    EXPECT_TRUE(state.IsInverted());
    // Only the sign of y changes: 784 becomes -784, while the sideways 120 stays.
    EXPECT_THAT(state.CurrentVector(), VectorAt(120.0f, -784.0f));
    EXPECT_THAT(GlobalGravity::globalGravity, VectorAt(120.0f, -784.0f));
    EXPECT_FALSE(GlobalGravity::globalGravityOff);

    // A point that feels gravity now falls upwards.
    ConstrainedPoint point;
    // y grows downwards, so a smaller y is higher up. The sideways pull still moves the point to
    // the right.
    point.pos = Vector(500.0f, 500.0f);
    point.prevPos = point.pos;
    point.Update(0.016f);
    EXPECT_LT(point.pos.y, 500.0f);
    EXPECT_GT(point.pos.x, 500.0f);

    state.Toggle();
    EXPECT_THAT(GlobalGravity::globalGravity, VectorAt(120.0f, 784.0f));
}

TEST_F(GravityStateTest, ALevelWithoutGravityLetsPointsFloat) {
    state.SetBaseVector(Vector(0.0f, 0.0f));
    state.Synchronize(false);
    // A vector of (0, 0) switches gravity off by a flag of its own, and points check out as
    // unmoved after ten steps.
    EXPECT_TRUE(GlobalGravity::globalGravityOff);

    ConstrainedPoint point;
    point.pos = Vector(300.0f, 200.0f);
    point.prevPos = point.pos;
    for (int step = 0; step < 10; ++step) {
        point.Update(0.016f);
    }
    EXPECT_THAT(point.pos, VectorAt(300.0f, 200.0f));

    // Flipping (0, 0) is still (0, 0): still no gravity.
    state.Toggle();
    EXPECT_TRUE(GlobalGravity::globalGravityOff);
}

TEST_F(GravityStateTest, LevelGravityDefaultsToNoSidewaysPullAndTheModelsOwnFall) {
    EXPECT_THAT(GravityState::LevelGravity(std::nullopt, std::nullopt), VectorAt(0.0f, 784.0f));
    EXPECT_THAT(GravityState::LevelGravity(50.0f, std::nullopt), VectorAt(50.0f, 784.0f));
    // A given 0 is kept and not taken for a missing value. Each part falls back to its default
    // separately.
    EXPECT_THAT(GravityState::LevelGravity(std::nullopt, 0.0f), VectorAt(0.0f, 0.0f));
    // The default fall depends on the physics model in force: 2352 here, three times the 784 used
    // before.
    ActivePhysicsConstants::SetMobilePhysics(true);
    EXPECT_THAT(GravityState::LevelGravity(std::nullopt, std::nullopt), VectorAt(0.0f, 2352.0f));
}

TEST_F(GravityStateTest, ALevelWithoutVerticalGravityGetsNoSwitches) {
    // A sideways pull alone does not count, as flipping would change nothing.
    state.SetBaseVector(Vector(400.0f, 0.0f));
    EXPECT_EQ(AddSwitch(500.0f, 500.0f), nullptr);
    EXPECT_TRUE(state.Buttons().empty());
}

TEST_F(GravityStateTest, SwitchesAreAddedHiddenFromTheTreeAndDrawnByTheState) {
    state.SetBaseVector(Vector(0.0f, 784.0f));
    ToggleButton* button = AddSwitch(500.0f, 400.0f);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->visible);
    EXPECT_FALSE(button->touchable);
    // The state already recorded this button when it created it, so a second adding must not give
    // two entries.
    state.AddButton(button);
    EXPECT_EQ(state.Buttons().size(), 1u) << "a button is recorded once";

    RecordingRenderBackend backend;
    // The button is a child of the layer but not visible, so the layer draws nothing. It appears
    // only through DrawButtons, which keeps it from being drawn twice.
    sceneLayer.Draw();
    EXPECT_TRUE(backend.draws.empty());
    state.DrawButtons();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(GravityState::NormalQuad));
    // Centred on its point: the 40-unit look spans 480 to 520.
    EXPECT_TRUE(state.IsInToggleTouchZone(481.0f, 381.0f));
    // The right edge lies outside the zone: 500 + 20 = 520 is refused.
    EXPECT_FALSE(state.IsInToggleTouchZone(520.0f, 400.0f));

    state.Toggle();
    // Clears the first drawing, so that the check sees the inverted quad alone.
    backend.ClearRecords();
    state.DrawButtons();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(GravityState::InvertedQuad));
    EXPECT_TRUE(state.IsInToggleTouchZone(500.0f, 400.0f));
}

TEST_F(GravityStateTest, TwoSwitchesAlwaysShowTheSameSide) {
    state.SetBaseVector(Vector(0.0f, 784.0f));
    ToggleButton* first = AddSwitch(300.0f, 300.0f);
    ToggleButton* second = AddSwitch(900.0f, 300.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // The first one flips itself when pressed; the scene then toggles the state, which brings the
    // second one along and leaves the first one where it is.
    first->OnButtonPressed(0);
    EXPECT_THAT(presses.ids, ElementsAre(0));
    state.Toggle();
    EXPECT_TRUE(first->button2->IsEnabled());
    EXPECT_TRUE(second->button2->IsEnabled());
    EXPECT_FALSE(second->button1->IsEnabled());

    // No press comes before this toggle, so the state has to turn both buttons back itself.
    state.Toggle();
    EXPECT_TRUE(first->button1->IsEnabled());
    EXPECT_TRUE(second->button1->IsEnabled());
}

TEST_F(GravityStateTest, EarthPicturesTurnWithTheGravityAndFollowTheBackground) {
    // The pictures stay owned by this vector; the state keeps plain pointers to them.
    std::vector<std::unique_ptr<Image>> earths;
    earths.push_back(GravityState::CreateEarthPicture(200.0f, 300.0f));
    earths.push_back(GravityState::CreateEarthPicture(2760.0f, 300.0f));
    // A null picture is skipped, which is why two placements are counted below and not three.
    state.AddEarthAnimation(nullptr);
    for (const auto& earth : earths) {
        ASSERT_NE(earth, nullptr);
        state.AddEarthAnimation(earth.get());
    }
    ASSERT_EQ(state.EarthAnimations().size(), 2u);
    EXPECT_EQ(state.EarthAnimations()[0], (GravityState::EarthAnimationPlacement{earths[0].get(), Vector(200, 300)}));
    EXPECT_NE(state.EarthAnimations()[0].ToString().find("AuthoredPosition = (200, 300)"), std::string::npos);

    // The same offset is applied twice on purpose. Each layout starts from the authored position,
    // so the second picture ends at 2760 - 40 = 2720 and 300 + 15 = 315. Offsets that added up
    // would give 2680 and 330.
    state.RelayoutEarthAnimations(-40.0f, 15.0f);
    state.RelayoutEarthAnimations(-40.0f, 15.0f);
    EXPECT_THAT(Vector(earths[1]->x, earths[1]->y), VectorAt(2720.0f, 315.0f));

    state.SetBaseVector(Vector(0.0f, 784.0f));
    state.Toggle();
    // 20 steps are 0.32 seconds, enough to finish the half turn.
    for (int step = 0; step < 20; ++step) {
        state.UpdateEarthAnimations(0.016f);
    }
    EXPECT_FLOAT_EQ(earths[0]->rotation, 180.0f);

    // A level shown again starts upright at once, its turn cut off.
    state.Toggle();
    state.UpdateEarthAnimations(0.1f);
    state.Synchronize(false);
    // This further update shows that no rest of the turn is left running after Synchronize.
    state.UpdateEarthAnimations(0.1f);
    EXPECT_EQ(earths[0]->rotation, 0.0f);
    EXPECT_EQ(earths[1]->rotation, 0.0f);
}

TEST_F(GravityStateTest, LoadingAndRemovalForgetTheLevelsSwitches) {
    state.SetBaseVector(Vector(0.0f, 784.0f));
    ASSERT_NE(AddSwitch(300.0f, 300.0f), nullptr);
    state.RemoveButtonsFrom(sceneLayer);
    EXPECT_TRUE(state.Buttons().empty());
    // The button has to leave the layer as well as the state's own list.
    EXPECT_EQ(sceneLayer.GetChild(0), nullptr);

    ASSERT_NE(AddSwitch(300.0f, 300.0f), nullptr);
    // Inverts the state and sets a touch, so that each value BeginLoad must reset differs from its
    // starting value.
    state.Toggle();
    state.touchIndex = 2;
    state.BeginLoad();
    EXPECT_FALSE(state.IsInverted());
    EXPECT_EQ(state.touchIndex, -1);
    EXPECT_THAT(state.baseVector, VectorAt(0.0f, 0.0f));
    EXPECT_TRUE(state.Buttons().empty());
    // The same point would lie on the switch; with the switch forgotten there is no zone left to
    // touch.
    EXPECT_FALSE(state.IsInToggleTouchZone(300.0f, 300.0f));
}

} // namespace
