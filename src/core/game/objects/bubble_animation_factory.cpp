/*
 * Makes the two looping bubble overlays, plain and ghost, from the same atlas and frames. Both go
 * through Prepare and then StartLoop, and the ghost version adds its clouds between the two. The
 * caller owns the result and must allow for null when the picture could not be made.
 */
#include "core/game/objects/bubble_animation_factory.hpp"

#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_pictures.hpp"

namespace Vinesnap::GameMain {

using Framework::Visual::Animation;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Bubble";
constexpr int FirstFrame = 4;
constexpr int Frames = 13;
constexpr float FrameSeconds = 0.05f;

// Hidden and centred; the loop is added and started by the caller once anything that must stand at
// the overlay's origin (the ghost bubble's clouds) is in place.
void Prepare(Animation& overlay) {
    CentreOnParent(overlay);
    overlay.visible = false;
}

void StartLoop(Animation& overlay) {
    // The last frame is 4 + 13 - 1 = 16, as both ends are included. One round of 13 frames at 0.05
    // s takes 0.65 s.
    overlay.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(BubbleAnimationFactory::LoopTimeline, FrameSeconds,
                                                                  Timeline::LoopReplay, Frames, FirstFrame,
                                                                  FirstFrame + Frames - 1);
    // The loop is started while the overlay is still hidden, so whoever shows it need not start
    // it.
    overlay.PlayTimeline(BubbleAnimationFactory::LoopTimeline);
}

} // namespace

std::unique_ptr<Animation> BubbleAnimationFactory::CreateBubble() {
    std::unique_ptr<Animation> overlay = MakeObjectPicture<Animation>(LogCategory, "obj_bubble", -1);
    if (overlay != nullptr) {
        Prepare(*overlay);
        StartLoop(*overlay);
    }
    return overlay;
}

std::unique_ptr<CandyInGhostBubbleAnimation> BubbleAnimationFactory::CreateGhostBubble() {
    std::unique_ptr<CandyInGhostBubbleAnimation> overlay =
        MakeObjectPicture<CandyInGhostBubbleAnimation>(LogCategory, "obj_bubble", -1);
    if (overlay != nullptr) {
        Prepare(*overlay);
        overlay->AddSupportingCloudsTimelines();
        StartLoop(*overlay);
    }
    return overlay;
}

} // namespace Vinesnap::GameMain
