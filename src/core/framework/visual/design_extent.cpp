/*
 * Works out how much room an element's descendants paint by walking the tree and growing four
 * running bounds. Measure seeds the bounds and starts the walk at the children; Union refreshes
 * each visible element, adds its box if Paints accepts it, and recurses. An invisible element
 * hides its whole subtree from the result.
 */
#include "core/framework/visual/design_extent.hpp"

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/rectangle_element.hpp"
#include "core/framework/visual/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace Vinesnap::Framework::Visual {

Core::Rectangle DesignExtent::Measure(BaseElement* element) {
    if (element == nullptr) {
        return Core::Rectangle();
    }
    // The bounds start inside out, so the first painted box replaces all four, and a walk that
    // paints nothing fails the test below.
    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    float maxX = -minX;
    float maxY = -minX;
    // The bounds are minima and maxima, so the order of the children does not matter.
    element->ForEachChildByAscendingId([&](BaseElement& child) { Union(&child, minX, minY, maxX, maxY); });
    if (minX < maxX && minY < maxY) {
        return Core::Rectangle(minX - element->drawX, minY - element->drawY, maxX - minX, maxY - minY);
    }
    return Core::Rectangle();
}

void DesignExtent::Union(BaseElement* element, float& minX, float& minY, float& maxX, float& maxY) {
    if (element == nullptr || !element->visible) {
        return;
    }
    element->CalculateTopLeft();
    if (Paints(element)) {
        const float w = static_cast<float>(element->width);
        const float h = static_cast<float>(element->height);
        // Scaling keeps the centre fixed: drawX 100, width 200 and scaleX 0.5 span 150 to 250. The
        // absolute value keeps a mirrored element's minimum below its maximum.
        const float cx = element->drawX + w * 0.5f;
        const float halfWidth = w * std::fabs(element->scaleX) * 0.5f;
        const float cy = element->drawY + h * 0.5f;
        const float halfHeight = h * std::fabs(element->scaleY) * 0.5f;
        minX = std::min(minX, cx - halfWidth);
        minY = std::min(minY, cy - halfHeight);
        maxX = std::max(maxX, cx + halfWidth);
        maxY = std::max(maxY, cy + halfHeight);
    }
    element->ForEachChildByAscendingId([&](BaseElement& child) { Union(&child, minX, minY, maxX, maxY); });
}

// The casts accept derived classes, while typeid takes only the exact type.
bool DesignExtent::Paints(const BaseElement* element) {
    return dynamic_cast<const Image*>(element) != nullptr || dynamic_cast<const Text*>(element) != nullptr ||
           (element != nullptr && typeid(*element) == typeid(RectangleElement));
}

} // namespace Vinesnap::Framework::Visual
