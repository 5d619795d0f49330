/*
 * Measures whole strings from per-character widths and picks, by font kind, the spacing that
 * follows a character.
 */
#include "core/framework/visual/font_generic.hpp"

namespace Vinesnap::Framework::Visual {

float FontGeneric::StringWidth(std::u32string_view text) const {
    if (text.empty()) {
        return 0;
    }
    float width = 0;
    for (const char32_t ch : text) {
        width += GetCharWidth(ch);
    }
    // Three characters of width 10 with an offset of 2 give 30 + 4 = 34.
    return width + charOffset * static_cast<float>(text.size() - 1);
}

float FontGeneric::CharOffsetAfter(bool lastCharacter) const {
    switch (Kind()) {
    case FontKind::Headless:
        return 0;
    case FontKind::Bitmap:
        return lastCharacter ? 0 : charOffset;
    case FontKind::Platform:
        break;
    }
    return charOffset;
}

} // namespace Vinesnap::Framework::Visual
