/*
 * Maps a preview mode to the scale and vertical offset of its mascot, giving a number outside the
 * enum a neutral layout rather than an error.
 */
#include "core/game/mascot/mawbit_slot_preview_layout.hpp"

namespace Vinesnap::GameMain {

MawbitSlotPreviewLayoutInfo MawbitSlotPreviewLayout::Resolve(MawbitSlotPreviewMode mode) {
    switch (mode) {
    case MawbitSlotPreviewMode::ClassicStatic:
    case MawbitSlotPreviewMode::ClassicAnimated:
        return {0.75f, -10.0f};
    case MawbitSlotPreviewMode::Xml:
        return {1.25f, -10.0f};
    default:
        return {1.0f, 0.0f};
    }
}

} // namespace Vinesnap::GameMain
