#pragma once

#include "core/framework/framework_types.hpp"

#include <string_view>

namespace Vinesnap::Framework::Visual {

// The abstract font the text element measures with. Characters are Unicode code points.
class FontGeneric : public FrameworkTypes {
public:
    float charOffset = 0;  // extra advance after each character
    float lineOffset = 0;  // extra space between lines
    float spaceWidth = 0;  // advance of a space
    float extraHeight = 0; // added once to a text's height

    virtual float GetCharWidth(char32_t ch) const = 0;
    virtual float FontHeight() const = 0;
    // Whether the font has a quad or glyph to draw for the character.
    virtual bool CanDraw(char32_t ch) const = 0;

    // 0 for an empty string; otherwise the sum of the character widths plus charOffset x
    // (length - 1).
    virtual float StringWidth(std::u32string_view text) const;
};

} // namespace Vinesnap::Framework::Visual
