/*
 * Builds a bitmap font over one atlas texture and measures characters from its quads.
 * Initialisation keeps the characters in quad order plus a sorted copy, and both drawing checks
 * and width lookups go through the quad search over them. Offsets must be set after
 * initialisation, which resets two of them and sets the flag that decides whether they are scaled.
 */
#include "core/framework/visual/font.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Vinesnap::Framework::Visual {

Font::Font() = default;

Font::~Font() = default;

Font* Font::InitWithVariableSizeCharscharMapFileKerning(std::u32string characters, Texture2D* texture) {
    if (texture == nullptr) {
        throw std::logic_error("A bitmap font needs a texture.");
    }
    if (texture->quadsCount < 1 || texture->quadRects.empty()) {
        throw std::out_of_range("A bitmap font texture has no quad 0 to take the font height from.");
    }
    // Our textures carry no separate resolution flag: a texture drawn scaled down is the
    // high-resolution one.
    hiRes = texture->scaled;
    fontImage = std::make_unique<Image>();
    fontImage->InitWithTexture(texture);
    height = texture->quadRects[0].height;
    chars = std::move(characters);
    sortedChars = chars;
    std::sort(sortedChars.begin(), sortedChars.end());
    charOffset = 0;
    lineOffset = 0;
    return this;
}

void Font::SetCharOffsetLineOffsetSpaceWidth(float newCharOffset, float newLineOffset, float newSpaceWidth) {
    charOffset = newCharOffset;
    lineOffset = newLineOffset;
    spaceWidth = newSpaceWidth;
    // The raw arguments were stored just above, so a second call never divides twice. On a
    // high-resolution texture a space width of 15 becomes 10.
    if (hiRes) {
        charOffset /= 1.5f;
        lineOffset /= 1.5f;
        spaceWidth /= 1.5f;
    }
}

int Font::QuadIndex(char32_t ch) const {
    // The sorted copy only answers whether the character exists; its positions are not quad
    // numbers, so the index comes from the unsorted string.
    if (!std::binary_search(sortedChars.begin(), sortedChars.end(), ch)) {
        return -1;
    }
    const std::size_t index = chars.find(ch);
    const Texture2D* texture = fontImage != nullptr ? fontImage->texture : nullptr;
    if (index == std::u32string::npos || texture == nullptr || !texture->HasQuad(static_cast<int>(index)) ||
        index >= texture->quadRects.size()) {
        return -1;
    }
    return static_cast<int>(index);
}

float Font::GetCharWidth(char32_t ch) const {
    if (ch == U' ') {
        return spaceWidth;
    }
    // Takes no width even when the atlas has a quad for it.
    if (ch == U'*') {
        return 0;
    }
    const int quad = QuadIndex(ch);
    return quad < 0 ? 0 : fontImage->texture->quadRects[static_cast<std::size_t>(quad)].width;
}

void Font::Dispose(bool disposing) {
    if (disposing) {
        chars.clear();
        sortedChars.clear();
        // Disposed but kept until the font is destroyed: the drawers of texts laid out with the
        // font point at it, and now draw nothing.
        if (fontImage != nullptr) {
            fontImage->Dispose();
        }
    }
    FontGeneric::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
