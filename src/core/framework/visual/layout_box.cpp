#include "core/framework/visual/layout_box.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <optional>

namespace Vinesnap::Framework::Visual {

namespace {

using Anchors = std::optional<std::int8_t>;

// Both anchors of a child of a row for the row's alignment; none leaves the child's own.
Anchors RowAnchors(int align) {
    switch (align) {
    case BaseElement::AnchorTop:
        return BaseElement::AnchorLeft | BaseElement::AnchorTop;
    case BaseElement::AnchorVCenter:
        return BaseElement::AnchorLeft | BaseElement::AnchorVCenter;
    case BaseElement::AnchorBottom:
        return BaseElement::AnchorLeft | BaseElement::AnchorBottom;
    default:
        return std::nullopt;
    }
}

// The same for a column.
Anchors ColumnAnchors(int align) {
    switch (align) {
    case BaseElement::AnchorLeft:
        return BaseElement::AnchorLeft | BaseElement::AnchorTop;
    case BaseElement::AnchorRight:
        return BaseElement::AnchorRight | BaseElement::AnchorTop;
    case BaseElement::AnchorHCenter:
        return BaseElement::AnchorHCenter | BaseElement::AnchorTop;
    default:
        return std::nullopt;
    }
}

// Gives a child just added to a box its anchors, puts it at the box's running offset along the
// line and moves the offset past it and the spacing. Returns the box's new length along the line:
// up to the end of that child, truncated.
int LineUp(BaseElement& child, Anchors anchors, float& childPosition, int childLength, float spacing,
           float& nextOffset) {
    if (anchors) {
        child.anchor = *anchors;
        child.parentAnchor = *anchors;
    }
    childPosition = nextOffset;
    nextOffset += static_cast<float>(childLength) + spacing;
    return Core::SaturatingToInt(nextOffset - spacing);
}

} // namespace

int HBox::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    BaseElement* added = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (added != nullptr) {
        width = LineUp(*added, RowAnchors(align), added->x, added->width, spacing, nextOffset);
    }
    return used;
}

int VBox::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    BaseElement* added = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (added != nullptr) {
        height = LineUp(*added, ColumnAnchors(align), added->y, added->height, spacing, nextOffset);
    }
    return used;
}

} // namespace Vinesnap::Framework::Visual
