#pragma once

#include "core/game/mascot/mawbit_slot_preview_layout.hpp"
#include "core/game/mascot/target_animation_backend.hpp"

#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

class FlashXmlTargetAnimationBackend;
class MawbitSkinDefinition;

// The mascot previews of the skin screen's cards: the classic mascot with every seasonal and theme
// flag off, or a manifest skin, built without a delegate (a preview hears no idle ticks). An
// animated preview plays an idle variant; a static one shows one telling moment. The screen
// updates the one animated preview itself.
class MawbitSlotPreview {
public:
    MawbitSlotPreview() = delete;

    // The skin whose static preview shows its third idle variant.
    static constexpr std::string_view OriginalFlashSkinId = "MAWBIT_ORIGINAL_FLASH";
    // Where a static skin preview is frozen.
    static constexpr float StaticSeekSeconds = 0.4666667f;

    // Card `index`: 0 the classic mascot, 1..count the manifest skin of that index. The root
    // element is laid out for the mode. A mode outside 0..2 is an ArgumentError naming
    // "previewMode"; a skin index outside the manifest is the registry's error.
    static std::unique_ptr<ITargetAnimationBackend> Create(int index, MawbitSlotPreviewMode mode, bool animated,
                                                           const TargetRandomRange& randomRange);
    // The mode's scale on both axes, untouchable, centred in its parent at the mode's offset.
    static void ConfigureLayout(Framework::Visual::BaseElement& root, MawbitSlotPreviewMode mode);
    // "MAWBIT_ORIGINAL_FLASH" shows its third idle variant when it has one; any skin otherwise its
    // excitement when it has one, else its idle; then the timeline is frozen 0.4666667 s in.
    static void PlayStaticXmlPreviewState(FlashXmlTargetAnimationBackend& backend);
    // The state a static preview of the skin shows.
    static TargetAnimationState StaticXmlPreviewState(const MawbitSkinDefinition& skin);
};

} // namespace Vinesnap::GameMain
