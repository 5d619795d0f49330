/*
 * Converts touch positions back through the group's scale before the base class handles them, so
 * that children are tested at their unscaled positions.
 */
#include "core/framework/visual/fitted_group.hpp"

namespace Vinesnap::Framework::Visual {

float FittedGroup::ToDesignX(float touchX) const {
    // A zero scale cannot be inverted, so the touch passes through unchanged.
    if (scaleX == 0) {
        return touchX;
    }
    const float cx = drawX + static_cast<float>(width >> 1);
    // Undoes scaling about the centre: with cx 100 and scaleX 1.5, a touch at 160 becomes 140.
    return (touchX - cx) / scaleX + cx;
}

float FittedGroup::ToDesignY(float touchY) const {
    if (scaleY == 0) {
        return touchY;
    }
    const float cy = drawY + static_cast<float>(height >> 1);
    return (touchY - cy) / scaleY + cy;
}

bool FittedGroup::OnTouchDownXY(float touchX, float touchY) {
    return BaseElement::OnTouchDownXY(ToDesignX(touchX), ToDesignY(touchY));
}

bool FittedGroup::OnTouchUpXY(float touchX, float touchY) {
    return BaseElement::OnTouchUpXY(ToDesignX(touchX), ToDesignY(touchY));
}

bool FittedGroup::OnTouchMoveXY(float touchX, float touchY) {
    return BaseElement::OnTouchMoveXY(ToDesignX(touchX), ToDesignY(touchY));
}

} // namespace Vinesnap::Framework::Visual
