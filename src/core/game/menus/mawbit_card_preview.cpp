/*
 * Hosts a back-end's root element without adding it to the child list: Draw links the root to this
 * element just before drawing it, and the destructor cuts that link again. Time reaches the root
 * only through UpdatePreview, since Update does nothing.
 */
#include "core/game/menus/mawbit_card_preview.hpp"

#include "core/game/mascot/target_animation_backend.hpp"

namespace Vinesnap::GameMain {

MawbitCardPreview::MawbitCardPreview(std::unique_ptr<ITargetAnimationBackend> backend, int index,
                                     MawbitSlotPreviewMode mode, bool animated)
    : backend_(std::move(backend)), index_(index), mode_(mode), animated_(animated) {
    anchor = AnchorHCenter | AnchorVCenter;
    parentAnchor = AnchorHCenter | AnchorVCenter;
    touchable = false;
}

MawbitCardPreview::~MawbitCardPreview() {
    // This body runs before backend_ is destroyed, so the root must not be left pointing at an
    // element that is already going away.
    if (backend_ != nullptr && backend_->RootElement() != nullptr) {
        backend_->RootElement()->parent = nullptr;
    }
}

void MawbitCardPreview::UpdatePreview(float dt) {
    if (backend_ != nullptr && backend_->RootElement() != nullptr) {
        backend_->RootElement()->Update(dt);
    }
}

void MawbitCardPreview::Update(float dt) {
    (void)dt;
}

void MawbitCardPreview::Draw() {
    PreDraw();
    if (backend_ != nullptr) {
        if (Framework::Visual::BaseElement* root = backend_->RootElement()) {
            // The root is laid out in this element, which holds it without owning it as a child.
            root->parent = this;
            if (root->visible) {
                root->Draw();
            }
        }
    }
    PostDraw();
}

} // namespace Vinesnap::GameMain
