#pragma once

#include "core/framework/visual/base_element.hpp"

namespace Vinesnap::Framework::Visual {

// A group of widgets that may be drawn scaled: touches are mapped back through the group's scale
// about its centre (at the last draw position) before they reach the children.
class FittedGroup : public BaseElement {
public:
    bool OnTouchDownXY(float touchX, float touchY) override;
    bool OnTouchUpXY(float touchX, float touchY) override;
    bool OnTouchMoveXY(float touchX, float touchY) override;

    // Unchanged for a scale of 0.
    float ToDesignX(float touchX) const;
    float ToDesignY(float touchY) const;
};

} // namespace Vinesnap::Framework::Visual
