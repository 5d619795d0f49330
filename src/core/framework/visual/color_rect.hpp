#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/visual/base_element.hpp"

namespace Vinesnap::Framework::Visual {

// A filled rectangle of its own colour over the element's box.
class ColorRect : public BaseElement {
public:
    Core::RGBAColor rectColor{1, 1, 1, 1};

    void Draw() override;
};

} // namespace Vinesnap::Framework::Visual
