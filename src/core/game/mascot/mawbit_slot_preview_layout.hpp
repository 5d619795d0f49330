#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

// How a mascot preview shows on a card of the skin screen.
enum class MawbitSlotPreviewMode : std::int32_t {
    ClassicStatic = 0,
    ClassicAnimated = 1,
    Xml = 2,
};

struct MawbitSlotPreviewLayoutInfo {
    float Scale = 1;
    float OffsetY = 0; // design units
};

// The scale and vertical offset of a mascot preview on a skin card.
class MawbitSlotPreviewLayout {
public:
    MawbitSlotPreviewLayout() = delete;

    // The classic modes 0.75 / -10, a skin 1.25 / -10, any other value 1 / 0.
    static MawbitSlotPreviewLayoutInfo Resolve(MawbitSlotPreviewMode mode);
};

} // namespace Vinesnap::GameMain
