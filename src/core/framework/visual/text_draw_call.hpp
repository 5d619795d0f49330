#pragma once

#include "core/framework/core/rgba_color.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Visual {

// One laid-out line of a text block: its characters and its width in unscaled font units.
struct FormattedString {
    std::u32string text;
    float width = 0.0f;
};

// One block of laid-out text as the text element hands it to the platform's text renderer.
struct TextDrawCall {
    std::vector<FormattedString> lines;
    float x = 0.0f;
    float y = 0.0f;
    float blockWidth = 0.0f;
    int alignment = 0;         // TextAlignment: centred, right, anything else left
    float maxHeight = -1.0f;   // -1: no limit
    float scrollOffset = 0.0f; // marquee scroll
    float clipX = 0.0f;
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;
    float scale = 1.0f;
    float lineSpacing = std::numeric_limits<float>::quiet_NaN(); // NaN: the font's line offset
    bool clip = false;                                           // set while the text scrolls as a marquee
    Core::RGBAColor elementColor{1, 1, 1, 1};
    Core::RGBAColor currentColor{1, 1, 1, 1}; // the renderer's colour at the time of the draw
    bool overrideColor = false;
    Core::RGBAColor overrideTextColor{1, 1, 1, 1};
};

} // namespace Vinesnap::Framework::Visual
