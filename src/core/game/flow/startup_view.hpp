#pragma once

#include "core/framework/core/view.hpp"

namespace Vinesnap::GameMain {

class StartupController;

// The start-up screen: white, with the loader bar while loading and the splash with its
// disclaimer after. Textures are looked up by name at each draw.
class StartupView : public Framework::Core::View {
public:
    explicit StartupView(const StartupController& controller) : controller_(controller) {}

    void Draw() override;

private:
    const StartupController& controller_;
};

} // namespace Vinesnap::GameMain
