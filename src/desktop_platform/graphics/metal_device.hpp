#pragma once

#include "desktop_platform/graphics/sdl_graphics_device.hpp"

namespace Vinesnap::Desktop::Platform {

// The first kind of the macOS order. This build has no macOS object runtime and no Metal, so the
// device never gets past Initialize, which raises PlatformNotSupportedError "Metal requires
// macOS."; the kind is then rejected like any failing candidate. The frame operations answer as a
// device without a drawable does.
class MetalDevice final : public SdlGraphicsDevice {
public:
    explicit MetalDevice(StageCallback stage);
    ~MetalDevice() override;

    void Initialize();

    // False: there is never a drawable.
    bool AcquireFrame() override;
    // Throws Framework::Core::InvalidOperationError "No Metal drawable to present.".
    void Present() override;
    void Resize() override;

private:
    StageCallback stage_;
};

} // namespace Vinesnap::Desktop::Platform
