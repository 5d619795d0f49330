/*
 * Answers questions about a candy by combining its lifecycle, capabilities and whole body. The
 * context owns the whole body, and the lifecycle holds a plain pointer to the same object. Whole
 * body and halves alike point back through Owner, from which CandyBody::ToView reads the
 * capabilities. A missing whole body is tolerated and gives empty lists, no rotation and the
 * larger hand scale.
 */
#include "core/game/objects/candy_context.hpp"

#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/scene_boxes.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;

// Lifecycle is declared before wholeBody_ and so receives the raw pointer before the move; with
// the members swapped it would be handed null.
CandyContext::CandyContext(std::unique_ptr<CandyBody> body, GameMain::LightBulb* bulb)
    : Lifecycle(body.get()), wholeBody_(std::move(body)), lightBulb_(bulb) {
    if (wholeBody_ != nullptr) {
        wholeBody_->Owner = this;
    }
}

float CandyContext::DefaultCandyCollisionRadius() {
    return SceneBoxes::CandyBoundingBox().width * 32.0f / 70.0f;
}

float CandyContext::CollisionRadius() const {
    return hasCollisionRadius ? collisionRadiusOverride : DefaultCandyCollisionRadius();
}

bool CandyContext::IsAntAttachable() const {
    return Lifecycle.Presence() == CandyPresence::Present && Capabilities.CanAttachAnts;
}

float CandyContext::InteractionRotation() const {
    if (!Capabilities.CanRotateWithRopes || wholeBody_ == nullptr) {
        return 0.0f;
    }
    // Main wins over Visual when both are set.
    if (wholeBody_->Main != nullptr) {
        return wholeBody_->Main->rotation;
    }
    if (wholeBody_->Visual != nullptr) {
        return wholeBody_->Visual->rotation;
    }
    return 0.0f;
}

std::vector<BaseElement*> CandyContext::HandCatchVisuals() const {
    std::vector<BaseElement*> visuals;
    if (wholeBody_ == nullptr) {
        return visuals;
    }
    for (BaseElement* element : {wholeBody_->Visual, wholeBody_->Main, wholeBody_->secondVisual}) {
        // One element may fill several slots; if Visual and Main are the same, it is listed once.
        if (element != nullptr && std::find(visuals.begin(), visuals.end(), element) == visuals.end()) {
            visuals.push_back(element);
        }
    }
    return visuals;
}

float CandyContext::HandCatchScale() const {
    if (wholeBody_ == nullptr) {
        return 0.9f;
    }
    const CandyBody& body = *wholeBody_;
    // The smaller scale needs Main and secondVisual both set and both distinct from Visual; a body
    // whose Main is its Visual gets 0.9.
    const bool bothPictures = body.Main != nullptr && body.secondVisual != nullptr && body.Main != body.Visual &&
                              body.secondVisual != body.Visual;
    return bothPictures ? 0.71f : 0.9f;
}

std::vector<BaseElement*> CandyContext::TransformChildVisuals() const {
    std::vector<BaseElement*> visuals;
    if (wholeBody_ == nullptr) {
        return visuals;
    }
    for (BaseElement* element : {wholeBody_->Main, wholeBody_->secondVisual}) {
        // Where Main is the Visual itself, only secondVisual can remain in the list.
        if (element != nullptr && element != wholeBody_->Visual &&
            std::find(visuals.begin(), visuals.end(), element) == visuals.end()) {
            visuals.push_back(element);
        }
    }
    return visuals;
}

CandyOutcomeView CandyContext::ToOutcomeView() const {
    CandyOutcomeView view;
    view.Presence = Lifecycle.Presence();
    // The lifecycle's reason field starts out as Eaten, so it is copied only after a removal has
    // set it; until then the view's reason stays empty.
    if (Lifecycle.HasRemovalReason()) {
        view.RemovalReason = Lifecycle.RemovalReason();
    }
    view.CanBeEaten = Capabilities.CanBeEaten;
    view.HasFailedSplitHalf = Lifecycle.HasFailedSplitHalf();
    return view;
}

bool CandyContext::TryBeginSplit(std::unique_ptr<SplitCandyState>& splitState) {
    // A successful split moves the state out of splitState and leaves it null, so the raw pointer
    // is kept beforehand to reach the halves. A null state is refused by the lifecycle before this
    // pointer is used.
    SplitCandyState* state = splitState.get();
    if (!Lifecycle.TryBeginSplit(splitState)) {
        return false;
    }
    for (CandyHalf* half : {&state->first, &state->second}) {
        if (half->Body() != nullptr) {
            half->Body()->Owner = this;
        }
    }
    return true;
}

} // namespace Vinesnap::GameMain
