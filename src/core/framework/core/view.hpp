#pragma once

#include "core/framework/visual/base_element.hpp"

namespace Vinesnap::Framework::Core {

// The root element of one screen, sized to the visible bounds of the current layout (truncated to
// whole units) when it is made and at every relayout.
class View : public Visual::BaseElement {
public:
    View();

    // Draws the children with straight-alpha blending, then switches blending off.
    void Draw() override;
};

} // namespace Vinesnap::Framework::Core
