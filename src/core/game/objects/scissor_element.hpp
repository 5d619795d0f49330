#pragma once

#include "core/framework/visual/base_element.hpp"

namespace Vinesnap::GameMain {

// Clips its children to its own box while they draw.
class ScissorElement : public Framework::Visual::BaseElement {
public:
    void Draw() override;
};

} // namespace Vinesnap::GameMain
