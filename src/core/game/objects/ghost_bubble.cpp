/*
 * Makes a bubble that wears five breathing clouds as its children. Create gives it bare, and
 * AddSupportingCloudsTimelines must be called afterwards to dress it. Draw handles the bubble's
 * own picture and its children separately, so either can be left out.
 */
#include "core/game/objects/ghost_bubble.hpp"

#include "core/framework/visual/image.hpp"
#include "core/game/objects/ghost_cloud.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::Image;

GhostBubble::GhostBubble() = default;

GhostBubble::~GhostBubble() = default;

std::unique_ptr<GhostBubble> GhostBubble::Create(float x, float y) {
    auto bubble = std::make_unique<GhostBubble>();
    if (!bubble->InitBubblePicture(x, y)) {
        return nullptr;
    }
    bubble->childsInheritColor = true;
    return bubble;
}

void GhostBubble::AddSupportingCloudsTimelines() {
    // A cloud that could not be made leaves its pointer null. The pointers kept here own nothing.
    const std::array<Image*, 5> clouds = AddGhostBubbleClouds(*this, Vector(0.0f, 0.0f));
    cloudRight = clouds[0];
    cloudLowRight = clouds[1];
    cloudLeft = clouds[2];
    childsInheritTransform = true;
}

void GhostBubble::Draw() {
    PreDraw();
    if (!isHeldByStructure) {
        DrawOwnPicture();
    }
    // Without PostDraw the children stay undrawn, so the transform and colour must be restored by
    // hand or they would leak into later drawing.
    if (isCaptured) {
        RestoreTransformations();
        RestoreColor();
    } else {
        PostDraw();
    }
}

void GhostBubble::Dispose(bool disposing) {
    if (disposing) {
        cloudRight = nullptr;
        cloudLowRight = nullptr;
        cloudLeft = nullptr;
    }
    Bubble::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
