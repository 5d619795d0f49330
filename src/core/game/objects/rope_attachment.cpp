/*
 * Fills the slot by moving a rope in, reads its cut state from cutLink and fadeLeft, and disposes
 * it before freeing it, on release or destruction. Release leaves a null pointer, so releasing
 * twice is harmless.
 */
#include "core/game/objects/rope_attachment.hpp"

namespace Vinesnap::GameMain {

RopeAttachment::~RopeAttachment() {
    Release();
}

RopeAttachmentState RopeAttachment::State() const {
    if (rope_ == nullptr) {
        return RopeAttachmentState::None;
    }
    if (rope_->cutLink == -1) {
        return RopeAttachmentState::Intact;
    }
    return rope_->fadeLeft != 0.0f ? RopeAttachmentState::CutFading : RopeAttachmentState::CutGone;
}

bool RopeAttachment::TryAttach(std::unique_ptr<Bungee>& rope) {
    if (rope == nullptr || rope_ != nullptr) {
        return false;
    }
    rope_ = std::move(rope);
    return true;
}

void RopeAttachment::Release() {
    if (rope_ != nullptr) {
        rope_->Dispose();
        rope_.reset();
    }
}

} // namespace Vinesnap::GameMain
