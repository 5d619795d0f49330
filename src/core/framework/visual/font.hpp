#pragma once

#include "core/framework/visual/font_generic.hpp"

#include <memory>
#include <string>

namespace Vinesnap::Framework::Visual {

class Image;
class Texture2D;

// A bitmap font: each character of `chars` is the atlas quad of the same index in one texture.
class Font : public FontGeneric {
public:
    std::u32string chars;       // the characters in atlas quad order
    std::u32string sortedChars; // the same characters sorted
    std::unique_ptr<Image> fontImage;
    float height = 0; // pixel height of the texture's quad 0
    bool hiRes = false;

    Font();
    ~Font() override;
    using FrameworkTypes::Dispose;

    // Throws std::out_of_range for a texture without quads (its quad 0 gives the height) and
    // std::logic_error for none.
    Font* InitWithVariableSizeCharscharMapFileKerning(std::u32string characters, Texture2D* texture);
    // Each value is divided by 1.5 for a high-resolution texture.
    void SetCharOffsetLineOffsetSpaceWidth(float newCharOffset, float newLineOffset, float newSpaceWidth);

    FontKind Kind() const override { return FontKind::Bitmap; }
    // A space: spaceWidth; "*": 0; a character of `chars`: the pixel width of its quad; else 0.
    float GetCharWidth(char32_t ch) const override;
    float FontHeight() const override { return height; }
    bool CanDraw(char32_t ch) const override { return QuadIndex(ch) >= 0; }
    // The quad of the character's first occurrence in `chars`, or -1.
    int QuadIndex(char32_t ch) const;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::Framework::Visual
