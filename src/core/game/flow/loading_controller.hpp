#pragma once

#include "core/framework/core/resource_mgr_delegate.hpp"
#include "core/framework/core/view_controller.hpp"

#include <chrono>

namespace Vinesnap::Framework::Visual {
class Text;
}

namespace Vinesnap::GameMain {

class LoadingView;

// The loading screen (child 2 of the root) shown while the resource manager loads a batch in time
// slices: before every level and before every return to the menu. It finishes once the batch is
// loaded, at least 0.5 s have passed and its view has finished animating; the root then builds
// the game or the menu behind it. Built once and reused for every loading.
class LoadingController : public Framework::Core::ViewController, public Framework::Core::IResourceMgrDelegate {
public:
    static constexpr int ModeLevel = 0;
    static constexpr int ModeMainMenu = 1;
    static constexpr int ModeLevelSelect = 2;
    static constexpr int ModeNextPack = 3;
    static constexpr float MinimumSeconds = 0.5f;
    // How far below the centre the fizzwork theme shows "LOADING", in content-scale units.
    static constexpr float FizzworkTextDrop = 349.71875f;

    explicit LoadingController(Framework::Core::ViewController* parent);
    ~LoadingController() override;
    using FrameworkTypes::Dispose;

    void Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) override;
    void Activate() override;
    void Update(float dt) override;
    void AllResourcesLoaded() override;
    void DeactivateImmediately() override;

    LoadingView& View() const;

    Framework::Visual::Text* LoadingText = nullptr;
    std::chrono::steady_clock::time_point LoadStarted;
    // Set by the root before activation.
    int Mode = ModeLevel;
    float Elapsed = 0;
    bool ResourcesLoaded = false;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::GameMain
