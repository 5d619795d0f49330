#pragma once

#include <cstdint>

namespace Vinesnap::Framework::Visual {

// Stroke and drop shadow of a scalable font. Colours are packed with alpha in the top byte.
struct FontEffectSettings {
    int strokeWidth = 1;
    int shadowOffsetX = 0;
    int shadowOffsetY = 0;
    bool stroke = false;
    bool shadow = false;
    std::uint32_t strokeColor = 0xFF000000u; // opaque black
    std::uint32_t shadowColor = 0xFF000000u;

    // Stroke and shadow both on, in opaque black.
    static constexpr FontEffectSettings CreateStrokeAndShadow(int strokeWidth, int shadowOffsetX, int shadowOffsetY) {
        FontEffectSettings settings;
        settings.strokeWidth = strokeWidth;
        settings.shadowOffsetX = shadowOffsetX;
        settings.shadowOffsetY = shadowOffsetY;
        settings.stroke = true;
        settings.shadow = true;
        return settings;
    }

    friend bool operator==(const FontEffectSettings&, const FontEffectSettings&) = default;
};

} // namespace Vinesnap::Framework::Visual
