/*
 * Keeps several sprite sheets in one element and swaps between them: the element draws the base
 * sheet itself and child layers draw the others. Sheets are added first, then given timelines by
 * sheet name and id, and then chained by switch key frames appended to timelines that already
 * exist. Starting a timeline by sheet name or on the base hides all the layers before showing the
 * one wanted. The layers are owned as children, while the vector and the name map here are just a
 * way to find them.
 */
#include "core/game/mascot/char_animations.hpp"

#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/char_animation_layer.hpp"

#include <memory>
#include <utility>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::Animation;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::TimelineAction;

CharAnimations::CharAnimations() = default;
CharAnimations::~CharAnimations() = default;

void CharAnimations::InitBaseSheet() {
    Image::InitializeFromResource(this, BaseSheet, -1);
    DoRestoreCutTransparency();
    // Without this the transparent colour that blanks the base would blank the layer shown in its
    // place too.
    childsInheritColor = false;
}

CharAnimationLayer* CharAnimations::AddImage(std::string_view sheet) {
    if (const auto found = layerIndexByName_.find(sheet); found != layerIndexByName_.end()) {
        return layers_[found->second];
    }
    auto layer = std::make_unique<CharAnimationLayer>();
    Image::InitializeFromResource(layer.get(), sheet, -1);
    // Layers are trimmed sheets too: each quad goes back onto its cell, so a layer covers the
    // same place as the base whatever its quad.
    layer->DoRestoreCutTransparency();
    // The anchor is copied now, so the base must have its final anchor before sheets are added.
    layer->anchor = anchor;
    layer->parentAnchor = anchor;
    layer->visible = false;
    layer->touchable = false;
    layer->updateable = false;
    // Taken before the move, which leaves the unique_ptr null.
    CharAnimationLayer* placed = layer.get();
    AddChild(std::move(layer));
    // The size before the push is the slot the layer is about to take, so these two lines must
    // keep their order.
    layerIndexByName_.emplace(std::string(sheet), layers_.size());
    layers_.push_back(placed);
    return placed;
}

Animation* CharAnimations::GetAnimation(std::string_view sheet) const {
    if (sheet == BaseSheet) {
        return const_cast<CharAnimations*>(this);
    }
    const auto found = layerIndexByName_.find(sheet);
    return found != layerIndexByName_.end() ? layers_[found->second] : nullptr;
}

void CharAnimations::AddAnimationWithIDDelayLoopFirstLast(std::string_view sheet, int id, float delay, int loopType,
                                                          int first, int last) {
    if (Animation* animation = GetAnimation(sheet)) {
        // Both ends count: quads 3 to 7 make 7 - 3 + 1 = 5 frames.
        animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(id, delay, loopType, last - first + 1, first,
                                                                         last);
    }
}

void CharAnimations::AddAnimationWithIDDelayLoopFrames(std::string_view sheet, int id, float delay, int loopType,
                                                       int first, std::span<const int> frames) {
    if (Animation* animation = GetAnimation(sheet)) {
        // The count covers `first` as well as the list, so quad 4 followed by {5, 6, 7} makes 4
        // frames.
        animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            id, delay, loopType, static_cast<int>(frames.size()) + 1, first, 0, frames);
    }
}

void CharAnimations::SwitchToAnimationatEndOfAnimationDelay(std::string_view nextSheet, int nextId,
                                                            std::string_view sheet, int id, float delay) {
    Animation* next = GetAnimation(nextSheet);
    Animation* source = GetAnimation(sheet);
    Framework::Visual::Timeline* timeline = source != nullptr ? source->GetTimeline(id) : nullptr;
    // An unknown sheet, or a timeline not built yet, is passed over silently, so the source
    // timeline has to be created before its switch.
    if (next == nullptr || timeline == nullptr) {
        return;
    }
    std::vector<TimelineAction> actions;
    // Parameter 1 marks a switch away from the base; a layer receiving it clears its parent's
    // colour before playing.
    actions.push_back(TimelineAction::CreateAction(next, "ACTION_PLAY_TIMELINE", source == this ? 1 : 0, nextId));
    // A switch within one sheet must skip these actions: the row that hides the source comes last
    // and would hide the sheet that has just begun to play.
    if (next != source) {
        const std::pair<Animation*, int> shownAfter[] = {{next, 1}, {source, 0}};
        for (const auto& [element, shown] : shownAfter) {
            actions.push_back(TimelineAction::CreateAction(element, "ACTION_SET_UPDATEABLE", 0, shown));
            actions.push_back(TimelineAction::CreateAction(element, "ACTION_SET_VISIBLE", 0, shown));
            actions.push_back(TimelineAction::CreateAction(element, "ACTION_SET_TOUCHABLE", 0, shown));
        }
    }
    timeline->AddKeyFrame(KeyFrame::MakeAction(std::move(actions), delay));
}

void CharAnimations::HideLayers() {
    for (CharAnimationLayer* layer : layers_) {
        layer->visible = false;
        layer->touchable = false;
        layer->updateable = false;
    }
}

void CharAnimations::PlayAnimationtimeline(std::string_view sheet, int id) {
    Animation* named = GetAnimation(sheet);
    // An unknown name returns before anything is stopped, so the current animation carries on.
    if (named == nullptr) {
        return;
    }
    // This stops the base's own timeline; a layer's timeline is not stopped, its layer is just
    // hidden and no longer updated.
    if (currentTimeline != nullptr) {
        currentTimeline->Stop();
    }
    currentTimeline = nullptr;
    currentTimelineIndex = -1;
    HideLayers();
    named->visible = true;
    named->touchable = true;
    named->updateable = true;
    color = named == this ? RGBAColor(1, 1, 1, 1) : RGBAColor(0, 0, 0, 0);
    // For the base this virtual call lands in PlayTimeline below, which hides the layers and sets
    // the opaque colour once more.
    named->PlayTimeline(id);
}

void CharAnimations::PlayTimeline(int id) {
    HideLayers();
    color = RGBAColor(1, 1, 1, 1);
    GameObject::PlayTimeline(id);
}

void CharAnimations::Dispose(bool disposing) {
    if (disposing) {
        for (CharAnimationLayer* layer : layers_) {
            // The layers are disposed while the base still holds them as children; after the lists
            // are cleared no pointer to them is left here.
            layer->Dispose();
        }
        layers_.clear();
        layerIndexByName_.clear();
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
