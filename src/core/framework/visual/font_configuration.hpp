#pragma once

#include "core/framework/visual/font_effect_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Vinesnap::Framework::Visual {

// How one font of the game looks in one language; the asset platform turns it into a font.
struct FontConfiguration {
    std::string FontFile;                      // file name inside the content folder's "fonts/"
    std::optional<FontEffectSettings> Effects; // none: plain glyphs
    float Size = 0.0f;                         // the wanted line height in design units
    float LineOffset = 0.0f;                   // extra space between lines
    float ExtraHeight = 0.0f;                  // added once above the first line
    std::uint32_t Color = 0xFFFFFFFFu;         // default text colour, ARGB
};

} // namespace Vinesnap::Framework::Visual
