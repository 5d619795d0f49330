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
    return width + charOffset * static_cast<float>(text.size() - 1);
}

} // namespace Vinesnap::Framework::Visual
