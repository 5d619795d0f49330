/*
 * Builds the mascot shown on one card of the skin screen and lays out its root element for the
 * card's mode. Create picks one of three builds: the classic backend for index 0, a manifest skin
 * with its idle variant running, or a manifest skin built from just the timelines its frozen pose
 * needs. Each branch initializes its backend before playing anything further on it, and all three
 * end in ConfigureLayout. StaticXmlPreviewState is consulted twice for a static skin, first to
 * choose the timelines to build and then to play one, so it must give the same answer both times.
 */
#include "core/game/mascot/mawbit_slot_preview.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <array>

namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;

namespace {

// The enum has a fixed underlying type, so a cast can produce a value that has no enumerator; the
// check is therefore made on the number.
bool IsPreviewMode(MawbitSlotPreviewMode mode) {
    const auto value = static_cast<std::int32_t>(mode);
    return value >= 0 && value <= 2;
}

} // namespace

std::unique_ptr<ITargetAnimationBackend> MawbitSlotPreview::Create(int index, MawbitSlotPreviewMode mode, bool animated,
                                                                   const TargetRandomRange& randomRange) {
    if (!IsPreviewMode(mode)) {
        throw Framework::Core::ArgumentError("The preview mode must be ClassicStatic, ClassicAnimated or Xml.",
                                             "previewMode");
    }
    std::unique_ptr<ITargetAnimationBackend> backend;
    if (index == 0) {
        backend = std::make_unique<OriginalTargetAnimationBackend>(false, false, false, false, false);
        backend->Initialize(nullptr);
    } else if (animated) {
        // A negative index is not the classic mascot either: it reaches this lookup, or the one in
        // the static branch, and gets the registry's range error.
        auto skin = std::make_unique<FlashXmlTargetAnimationBackend>(MawbitSkinRegistry::GetXmlSkinDefinition(index));
        skin->Initialize(nullptr);
        skin->PlayRandomIdleVariant(randomRange);
        backend = std::move(skin);
    } else {
        // A static preview is never updated: it only needs the timelines that pose it, which spares
        // the skin window most of the work of its mascot cards.
        const MawbitSkinDefinition& definition = MawbitSkinRegistry::GetXmlSkinDefinition(index);
        const std::array<int, 2> pose{
            definition.GetTimelineId(FlashXmlTargetAnimationBackend::InitialState(definition)),
            definition.GetTimelineId(StaticXmlPreviewState(definition))};
        auto skin = std::make_unique<FlashXmlTargetAnimationBackend>(definition, pose);
        skin->Initialize(nullptr);
        PlayStaticXmlPreviewState(*skin);
        backend = std::move(skin);
    }
    ConfigureLayout(*backend->RootElement(), mode);
    return backend;
}

void MawbitSlotPreview::ConfigureLayout(BaseElement& root, MawbitSlotPreviewMode mode) {
    const MawbitSlotPreviewLayoutInfo layout = MawbitSlotPreviewLayout::Resolve(mode);
    root.scaleX = layout.Scale;
    root.scaleY = layout.Scale;
    root.touchable = false;
    root.anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    root.parentAnchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    root.x = 0;
    root.y = layout.OffsetY;
}

// The order of the tests is the priority. The last fallback is returned without asking for its
// timeline, so the id looked up for it may be negative.
TargetAnimationState MawbitSlotPreview::StaticXmlPreviewState(const MawbitSkinDefinition& skin) {
    if (skin.Id == OriginalFlashSkinId && skin.GetTimelineId(TargetAnimationState::IdleVariationThree) >= 0) {
        return TargetAnimationState::IdleVariationThree;
    }
    if (skin.GetTimelineId(TargetAnimationState::Excited) >= 0) {
        return TargetAnimationState::Excited;
    }
    return TargetAnimationState::IdleLoop;
}

void MawbitSlotPreview::PlayStaticXmlPreviewState(FlashXmlTargetAnimationBackend& backend) {
    const TargetAnimationState state = StaticXmlPreviewState(*backend.SkinDefinition());
    // Playing comes first because the seek acts on whatever timeline is current; without a current
    // timeline there is nothing to freeze and the seek is skipped.
    backend.Play(state, true);
    if (backend.CurrentTimelineId() >= 0) {
        backend.SeekCurrentTimeline(StaticSeekSeconds);
    }
}

} // namespace Vinesnap::GameMain
