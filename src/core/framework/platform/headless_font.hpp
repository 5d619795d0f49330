#pragma once

#include "core/framework/visual/font_generic.hpp"

namespace Vinesnap::Framework::Platform {

// The font of runs without graphics: no glyphs, a height of 10, every character 6 wide, no char
// offset. The text element draws its characters with quad 0 of the "hud_ui" texture.
class HeadlessFont : public Visual::FontGeneric {
public:
    static constexpr float CharWidth = 6;
    static constexpr float Height = 10;

    float GetCharWidth(char32_t) const override { return CharWidth; }
    float FontHeight() const override { return Height; }
    bool CanDraw(char32_t) const override { return true; }
};

} // namespace Vinesnap::Framework::Platform
