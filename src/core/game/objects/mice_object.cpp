/*
 * Keeps the mice of a level and passes one set of pictures round among them. RegisterMouse fills
 * mice_, has the pictures made once and may bring a mouse out. From then on, a mouse that ends its
 * dive hands the pictures back through TakeBackSprites and calls AdvanceToNextMouse, which spawns
 * the next one with any candy still carried. The root of the pictures is either in sprites_ or
 * lent to a mouse, and while the store is empty AdvanceToNextMouse does nothing.
 */
#include "core/game/objects/mice_object.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Mice";
constexpr std::string_view Atlas = "obj_mouse";
constexpr float FrameSeconds = 0.05f;
constexpr int FirstEyeFrame = 5;
constexpr int LastEyeFrame = 13;

// The body's animations by id: appear empty, appear with a candy, idle, holding, dive empty, dive
// with a candy.
constexpr std::array<std::array<int, 4>, 6> BodyFrames{
    {{1, 2, 3, 14}, {17, 19, 21, 24}, {4, 0, 0, 0}, {24, 0, 0, 0}, {14, 15, 16, 18}, {24, 26, 28, 18}}};
// How many leading entries of each row count; the zeros in the one-frame rows are padding.
constexpr std::array<int, 6> BodyFrameCounts{4, 4, 1, 1, 4, 4};

void Prepare(Animation& picture) {
    CentreOnParent(picture);
    picture.DoRestoreCutTransparency();
}

} // namespace

MiceObject::MiceObject(IMiceHost* host) : host_(host) {}

MiceObject::~MiceObject() = default;

void MiceObject::MakeSharedSprites() {
    // Set before the pictures are known to exist, so a failed load is not tried again for each
    // mouse. The store then stays empty.
    spritesMade_ = true;
    std::unique_ptr<Animation> body = MakeObjectPicture<Animation>(LogCategory, Atlas, BodyFrames[0][0]);
    std::unique_ptr<Animation> eyes = MakeObjectPicture<Animation>(LogCategory, Atlas, FirstEyeFrame);
    if (body == nullptr || eyes == nullptr) {
        return;
    }
    Prepare(*body);
    for (std::size_t id = 0; id < BodyFrames.size(); ++id) {
        const std::array<int, 4>& frames = BodyFrames[id];
        body->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            static_cast<int>(id), FrameSeconds, Timeline::LoopNone, BodyFrameCounts[id], frames[0], frames[3],
            std::span<const int>(frames.data() + 1, frames.size() - 1));
    }
    Prepare(*eyes);
    eyes->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        0, FrameSeconds, Timeline::LoopNone, LastEyeFrame - FirstEyeFrame + 1, FirstEyeFrame, LastEyeFrame);
    eyes->visible = false;

    auto root = std::make_unique<BaseElement>();
    CentreOnParent(*root);
    // The plain pointers are taken before the moves empty their owners; they stay good because the
    // root keeps both pictures.
    sprites_.body = body.get();
    sprites_.eyes = eyes.get();
    root->AddChild(std::move(body));
    root->AddChild(std::move(eyes));
    sprites_.root = std::move(root);
}

Mouse* MiceObject::RegisterMouse(std::unique_ptr<Mouse> mouse, int mouseIndex) {
    if (mouse == nullptr) {
        return nullptr;
    }
    mouse->index = mouseIndex;
    mouse->owner = this;
    Mouse* registered = mouse.get();
    mice_.push_back(std::move(mouse));
    if (!spritesMade_) {
        MakeSharedSprites();
    }
    // The new mouse is already in the list here. With indices 2, 3 and 1 registered in that order,
    // 2 comes out at once, 3 waits, and 1 then takes over from 2.
    const bool anyFirst = std::any_of(mice_.begin(), mice_.end(), [](const auto& m) { return m->index == 1; });
    if (mouseIndex == 1 || (activeMouse_ == nullptr && !anyFirst)) {
        Activate(*registered);
    }
    return registered;
}

void MiceObject::Activate(Mouse& mouse) {
    std::optional<Mouse::CarriedCandy> record;
    if (activeMouse_ != nullptr && activeMouse_ != &mouse) {
        // The candy is taken first because Cleanup forgets it, and Cleanup comes before Spawn
        // because it puts the root back into sprites_.
        record = activeMouse_->TakeCarried();
        // The mouse that was out goes back to its hole at once and gives the pictures back.
        activeMouse_->Cleanup();
    }
    activeMouse_ = &mouse;
    activeIndex_ = mouse.index;
    mouse.Spawn(sprites_, record);
}

void MiceObject::TakeBackSprites(std::unique_ptr<BaseElement> root) {
    if (root != nullptr) {
        sprites_.root = std::move(root);
    }
}

void MiceObject::Update(float dt) {
    // A dive that ends during this loop changes activeMouse_ but not mice_, so the iteration stays
    // valid.
    for (const auto& mouse : mice_) {
        mouse->Update(dt);
    }
}

bool MiceObject::IsActiveMouseInRange(const Vector& point) const {
    return activeMouse_ != nullptr && activeMouse_->isOut && activeMouse_->IsWithinGrabRadius(point);
}

// Neither the distance nor isOut is tested here; IsActiveMouseInRange answers for those.
void MiceObject::GrabWithActiveMouse(ConstrainedPoint* point, BaseElement* visual) {
    if (activeMouse_ == nullptr || activeMouse_->carried.has_value() || point == nullptr) {
        return;
    }
    if (host_ != nullptr) {
        host_->ReleaseRopesAndHandsOnPoint(point);
    }
    activeMouse_->GrabCandy(point, visual);
}

bool MiceObject::ActiveMouseHasCandy() const {
    return activeMouse_ != nullptr && activeMouse_->carried.has_value();
}

bool MiceObject::CarriesCandy(const ConstrainedPoint* point) const {
    return ActiveMouseHasCandy() && activeMouse_->carried->point == point;
}

void MiceObject::ForceDropCandy() {
    if (!ActiveMouseHasCandy()) {
        return;
    }
    // Dropped before the retreat, so that the dive is the empty one and no candy passes to the
    // next mouse.
    activeMouse_->ReleaseCarriedCandy();
    ObjectServices::PlaySound("mouse_tap");
    activeMouse_->BeginRetreat();
}

bool MiceObject::HandleClick(float touchX, float touchY, ConstrainedPoint*& releasedPoint) {
    if (!ActiveMouseHasCandy() || !activeMouse_->IsClickable(touchX, touchY)) {
        return false;
    }
    // Read before the release, which empties carried. When the answer is false, the caller's
    // pointer is left as it was.
    releasedPoint = activeMouse_->carried->point;
    activeMouse_->ReleaseCarriedCandy();
    ObjectServices::PlaySound("mouse_tap");
    activeMouse_->BeginRetreat();
    return true;
}

void MiceObject::AdvanceToNextMouse() {
    if (isShutDown_ || !HasSpritesInStore() || activeMouse_ == nullptr || mice_.empty()) {
        return;
    }
    std::vector<Mouse*> order;
    order.reserve(mice_.size());
    for (const auto& mouse : mice_) {
        order.push_back(mouse.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const Mouse* a, const Mouse* b) { return a->index < b->index; });
    // The current mouse by identity: two mice may share an index, and each must get its turn.
    const auto current = std::find(order.begin(), order.end(), activeMouse_);
    const std::size_t at = current != order.end() ? static_cast<std::size_t>(current - order.begin()) : 0;
    // Mice with indices 3, 1 and 2 are ordered 1, 2, 3; after position 2 comes (2 + 1) % 3 = 0,
    // the mouse with index 1. A lone mouse follows itself.
    Mouse* next = order[(at + 1) % order.size()];
    std::optional<Mouse::CarriedCandy> record = activeMouse_->TakeCarried();
    activeMouse_ = next;
    activeIndex_ = next->index;
    next->Spawn(sprites_, record);
}

void MiceObject::ReleaseAllCandy() {
    for (const auto& mouse : mice_) {
        mouse->ReleaseCarriedCandy();
    }
}

void MiceObject::ShutDown() {
    // Set first, so that the end of the dive begun below finds the flag and brings no mouse out.
    isShutDown_ = true;
    ReleaseAllCandy();
    if (activeMouse_ != nullptr) {
        activeMouse_->BeginRetreat();
    }
}

void MiceObject::Cleanup() {
    for (const auto& mouse : mice_) {
        mouse->Cleanup();
    }
}

void MiceObject::DrawHoles() {
    for (const auto& mouse : mice_) {
        mouse->DrawHole();
    }
}

// Draws the holder rather than the mouse; without lent pictures the holder has nothing to show.
void MiceObject::DrawMice() {
    if (activeMouse_ != nullptr && activeMouse_->spriteHolder != nullptr) {
        activeMouse_->spriteHolder->Draw();
    }
}

} // namespace Vinesnap::GameMain
