#pragma once

#include "core/framework/core/rectangle.hpp"

namespace Vinesnap::Framework::Visual {

class BaseElement;

// The painted bounds of an element's subtree: the boxes of the visible images, texts and plain
// rectangles below it, scaled about their centres (rotation, skew and the scales of ancestors are
// not considered).
class DesignExtent {
public:
    DesignExtent() = delete;

    // Relative to the element's current draw position; the element's own painting is not
    // included. The zero rectangle for none or for a subtree that paints nothing.
    static Core::Rectangle Measure(BaseElement* element);
    // Extends the running bounds by the element and its subtree; nothing for an invisible one.
    static void Union(BaseElement* element, float& minX, float& minY, float& maxX, float& maxY);
    // An image or a text of any kind, or exactly a RectangleElement.
    static bool Paints(const BaseElement* element);
};

} // namespace Vinesnap::Framework::Visual
