#pragma once

#include "core/framework/visual/base_element.hpp"

namespace Vinesnap::Framework::Visual {

// A rectangle in the element's colour over its box: filled when `solid`, else its outline.
class RectangleElement : public BaseElement {
public:
    bool solid = true;

    void Draw() override;
};

} // namespace Vinesnap::Framework::Visual
