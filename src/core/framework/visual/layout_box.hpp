#pragma once

#include "core/framework/visual/base_element.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {

// Lines its children up from left to right as they are added, `spacing` apart (negative values
// overlap), and grows its width to the row. `align` (8 top, 16 vertical centre, 32 bottom) sets
// both anchors of each child; any other value leaves them alone. The height is not changed.
class HBox : public BaseElement {
public:
    float spacing = 0;
    int align = AnchorTop;
    float nextOffset = 0;

    int AddChildwithID(std::unique_ptr<BaseElement> child, int id) override;
};

// Stacks its children from top to bottom as they are added and grows its height. `align` (1 left,
// 2 horizontal centre, 4 right) sets both anchors of each child; any other value leaves them
// alone. The width is not changed.
class VBox : public BaseElement {
public:
    float spacing = 0;
    int align = AnchorLeft;
    float nextOffset = 0;

    int AddChildwithID(std::unique_ptr<BaseElement> child, int id) override;
};

} // namespace Vinesnap::Framework::Visual
