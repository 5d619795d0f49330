#include "core/framework/visual/layout_box.hpp"

#include "core/framework/core/numeric_conversions.hpp"

namespace Vinesnap::Framework::Visual {

namespace {

void SetBothAnchors(BaseElement& child, std::int8_t anchors) {
    child.anchor = anchors;
    child.parentAnchor = anchors;
}

} // namespace

int HBox::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    BaseElement* added = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (added == nullptr) {
        return used;
    }
    switch (align) {
    case AnchorTop:
        SetBothAnchors(*added, AnchorLeft | AnchorTop);
        break;
    case AnchorVCenter:
        SetBothAnchors(*added, AnchorLeft | AnchorVCenter);
        break;
    case AnchorBottom:
        SetBothAnchors(*added, AnchorLeft | AnchorBottom);
        break;
    default:
        break;
    }
    added->x = nextOffset;
    nextOffset += static_cast<float>(added->width) + spacing;
    width = Core::SaturatingToInt(nextOffset - spacing);
    return used;
}

int VBox::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    BaseElement* added = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (added == nullptr) {
        return used;
    }
    switch (align) {
    case AnchorLeft:
        SetBothAnchors(*added, AnchorLeft | AnchorTop);
        break;
    case AnchorRight:
        SetBothAnchors(*added, AnchorRight | AnchorTop);
        break;
    case AnchorHCenter:
        SetBothAnchors(*added, AnchorHCenter | AnchorTop);
        break;
    default:
        break;
    }
    added->y = nextOffset;
    nextOffset += static_cast<float>(added->height) + spacing;
    height = Core::SaturatingToInt(nextOffset - spacing);
    return used;
}

} // namespace Vinesnap::Framework::Visual
