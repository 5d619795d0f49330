/*
 * Holds one gravity vector and one inverted flag, and pushes them out to the physics, the switch
 * buttons and the earth pictures. A level goes through BeginLoad, then SetBaseVector, then the
 * making and recording of buttons and pictures. After that Synchronize brings everything to the
 * current state, and Toggle flips the flag and does the same with animation. Buttons and pictures
 * are held as plain pointers, so they must stay alive while they are listed.
 */
#include "core/game/objects/gravity_state.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/global_gravity.hpp"
#include "core/framework/physics/material_point.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <algorithm>
#include <sstream>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Physics::GlobalGravity;
using Framework::Physics::MaterialPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
using Framework::Visual::ToggleButton;

namespace {

constexpr std::string_view LogCategory = "Game.Gravity";
constexpr std::string_view Atlas = "obj_star_idle";
constexpr float EarthTurnSeconds = 0.3f;

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

// Which look a switch shows: 1 while its inverted button is the live one.
bool ShowsInverted(const ToggleButton& button) {
    return button.button2 != nullptr && button.button2->IsEnabled();
}

// The first keyframe at time 0 puts the picture at the starting angle at once, whatever its
// rotation was; the turn then takes EarthTurnSeconds.
std::unique_ptr<Timeline> HalfTurn(float from, float to) {
    auto turn = std::make_unique<Timeline>(2);
    turn->AddKeyFrame(KeyFrame::MakeRotation(from, KeyFrame::TransitionLinear, 0.0f));
    turn->AddKeyFrame(KeyFrame::MakeRotation(to, KeyFrame::TransitionLinear, EarthTurnSeconds));
    return turn;
}

} // namespace

std::string GravityState::EarthAnimationPlacement::ToString() const {
    std::ostringstream text;
    text << "EarthAnimationPlacement { Image = " << static_cast<const void*>(Image) << ", AuthoredPosition = ("
         << AuthoredPosition.x << ", " << AuthoredPosition.y << ") }";
    return text.str();
}

// The lists are only emptied, as their entries are owned elsewhere. Nothing is published here, so
// the physics keeps the previous vector until Synchronize runs.
void GravityState::BeginLoad() {
    baseVector = Vector(0.0f, 0.0f);
    isInverted = false;
    touchIndex = -1;
    earthAnimations.clear();
    buttons.clear();
}

Vector GravityState::LevelGravity(std::optional<float> x, std::optional<float> y) {
    const float modelGravity = Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
                                   ? MaterialPoint::MobileGravityPerWeight
                                   : MaterialPoint::ClassicGravityPerWeight;
    // A given value wins even when it is 0: a y of 0 stays 0 and is not replaced by the model's
    // gravity.
    return Vector(x.value_or(0.0f), y.value_or(modelGravity));
}

Vector GravityState::CurrentVector() const {
    // The base vector itself is never changed by a flip, so a second flip returns to it exactly:
    // (50, 784) becomes (50, -784) and then (50, 784) again.
    return isInverted ? Vector(baseVector.x, -baseVector.y) : baseVector;
}

// The base vector must be set before this call, since its y decides whether there is a button at
// all.
std::unique_ptr<ToggleButton> GravityState::CreateSwitchButton(float x, float y,
                                                               Framework::Visual::IButtonDelegation* delegate) {
    // Flipping a level without vertical gravity would change nothing.
    if (baseVector.y == 0.0f) {
        return nullptr;
    }
    // Four separate pictures are needed because the button takes ownership of each. Up and down
    // share a quad, so a press does not change the look.
    auto normalUp = MakeObjectPicture<Image>(LogCategory, Atlas, NormalQuad);
    auto normalDown = MakeObjectPicture<Image>(LogCategory, Atlas, NormalQuad);
    auto invertedUp = MakeObjectPicture<Image>(LogCategory, Atlas, InvertedQuad);
    auto invertedDown = MakeObjectPicture<Image>(LogCategory, Atlas, InvertedQuad);
    if (!normalUp || !normalDown || !invertedUp || !invertedDown) {
        return nullptr;
    }
    auto button = std::make_unique<ToggleButton>();
    button->InitWithUpElement1DownElement1UpElement2DownElement2andID(
        std::move(normalUp), std::move(normalDown), std::move(invertedUp), std::move(invertedDown), 0);
    button->delegate = delegate;
    button->anchor = Centre;
    button->x = x;
    button->y = y;
    button->visible = false;
    button->touchable = false;
    // Recorded before ownership passes to the caller, which must keep the button alive until it
    // leaves the list.
    AddButton(button.get());
    return button;
}

void GravityState::AddButton(ToggleButton* button) {
    // A button listed twice would be drawn twice by DrawButtons.
    if (button != nullptr && std::find(buttons.begin(), buttons.end(), button) == buttons.end()) {
        buttons.push_back(button);
    }
}

std::unique_ptr<Image> GravityState::CreateEarthPicture(float x, float y) {
    auto earth = MakeObjectPicture<Image>(LogCategory, Atlas, EarthQuad);
    if (!earth) {
        return nullptr;
    }
    earth->anchor = Centre;
    earth->x = x;
    earth->y = y;
    earth->scaleX = 1.0f;
    earth->scaleY = 1.0f;
    // The timeline numbers are the ones Synchronize plays, so each turn must stay under its own
    // constant.
    earth->AddTimelinewithID(HalfTurn(0.0f, 180.0f), EarthInvertedTimeline);
    earth->AddTimelinewithID(HalfTurn(180.0f, 0.0f), EarthNormalTimeline);
    return earth;
}

void GravityState::AddEarthAnimation(Image* image) {
    if (image != nullptr) {
        // The current place is copied as the base for later layouts, so record the picture before
        // it is shifted.
        earthAnimations.push_back({image, Vector(image->x, image->y)});
    }
}

void GravityState::RelayoutEarthAnimations(float dx, float dy) {
    for (const EarthAnimationPlacement& placement : earthAnimations) {
        // The offset is added to the recorded place, not the current one, so repeated calls do not
        // add up: from 100, offsets of 10 and then 20 give 120, not 130.
        placement.Image->x = placement.AuthoredPosition.x + dx;
        placement.Image->y = placement.AuthoredPosition.y + dy;
    }
}

void GravityState::UpdateEarthAnimations(float dt) {
    for (const EarthAnimationPlacement& placement : earthAnimations) {
        placement.Image->Update(dt);
    }
}

void GravityState::DrawEarthAnimations() {
    for (const EarthAnimationPlacement& placement : earthAnimations) {
        placement.Image->Draw();
    }
}

void GravityState::Toggle() {
    // The flag flips first, because Synchronize works from its new value.
    isInverted = !isInverted;
    Synchronize(true);
}

void GravityState::Synchronize(bool animated) {
    GlobalGravity::Publish(CurrentVector());
    for (ToggleButton* button : buttons) {
        // Only a button that disagrees with the flag is toggled. Toggling without the test would
        // put a button that already matches out of step, for instance when this is called twice in
        // a row.
        if (ShowsInverted(*button) != isInverted) {
            button->Toggle();
        }
    }
    for (const EarthAnimationPlacement& placement : earthAnimations) {
        Image& earth = *placement.Image;
        if (animated) {
            earth.PlayTimeline(isInverted ? EarthInvertedTimeline : EarthNormalTimeline);
            continue;
        }
        // A half turn still running is stopped first, or its next update would overwrite the
        // rotation set below.
        if (earth.currentTimeline != nullptr) {
            earth.currentTimeline->Stop();
        }
        earth.rotation = isInverted ? 180.0f : 0.0f;
    }
}

bool GravityState::IsInToggleTouchZone(float x, float y) const {
    for (ToggleButton* button : buttons) {
        // Only the live half of each switch is asked, as the other is not on show. A hit changes
        // nothing here; flipping is left to the caller.
        Button* shown = ShowsInverted(*button) ? button->button2 : button->button1;
        if (shown != nullptr && shown->IsInTouchZoneXYforTouchDown(x, y, true)) {
            return true;
        }
    }
    return false;
}

void GravityState::DrawButtons() {
    for (ToggleButton* button : buttons) {
        // The switches are created with visible off, so their drawing steps are called directly
        // rather than through the element tree.
        button->PreDraw();
        button->PostDraw();
    }
}

void GravityState::RemoveButtonsFrom(BaseElement& parent) {
    for (ToggleButton* button : buttons) {
        parent.RemoveChild(button);
    }
    // Emptied only after the loop has used it, so no pointer remains to a button the parent has
    // let go.
    buttons.clear();
}

} // namespace Vinesnap::GameMain
