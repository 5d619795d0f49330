#pragma once

#include "core/framework/core/view.hpp"

namespace Vinesnap::GameMain {

// The root element of every menu screen: premultiplied drawing, and the game's cursor shown on
// every update.
class MenuView : public Framework::Core::View {
public:
    void Update(float dt) override;
    void Draw() override;
};

} // namespace Vinesnap::GameMain
