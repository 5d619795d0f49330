#pragma once

#include "core/framework/visual/base_element.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// The scrolling surface of a conveyor belt: one tile picture (quad 4 of "obj_conveyor", with the
// direction arrow of quad 5 on an automatic belt) drawn again and again along the element's height,
// shifted by the scroll offset.
class ConveyorBeltVisual : public Framework::Visual::BaseElement {
public:
    // direction: 0 for no arrow, below 0 for an arrow turned round.
    ConveyorBeltVisual(float width, float height, int direction);
    ~ConveyorBeltVisual() override;

    // Scrolls the surface by the shift. The offset stays within one tile of the element in
    // constant time, and a shift that is not a finite number is ignored.
    void Move(float shift);
    void Draw() override;

    // The surface tile; its parent is this element, which draws it (it is not a child).
    Framework::Visual::Image* Tile() const { return tile_.get(); }
    Framework::Visual::Image* Arrow() const { return arrow; }

    Framework::Visual::Image* arrow = nullptr;
    // The tile picture's height.
    float tileLength = 0.0f;
    float scrollOffset = 0.0f;

private:
    std::unique_ptr<Framework::Visual::Image> tile_;
};

} // namespace Vinesnap::GameMain
