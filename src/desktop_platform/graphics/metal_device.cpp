/*
 * Answers the device calls without Metal: Initialize and Present end in exceptions, and
 * AcquireFrame asks for the drawable size, ignores the answer and returns false. Resize has no
 * surface to make, so it only clears the current one.
 */
#include "desktop_platform/graphics/metal_device.hpp"

#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/platform_errors.hpp"

namespace Vinesnap::Desktop::Platform {

MetalDevice::MetalDevice(StageCallback stage) : stage_(std::move(stage)) {}

MetalDevice::~MetalDevice() {
    ReleaseOnDestruction();
}

void MetalDevice::Initialize() {
    throw PlatformNotSupportedError("Metal requires macOS.");
}

bool MetalDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    (void)GetDrawableSize(width, height);
    return false;
}

void MetalDevice::Present() {
    CheckThread();
    throw Framework::Core::InvalidOperationError("No Metal drawable to present.");
}

void MetalDevice::Resize() {
    CheckThread();
    ClearSurface();
}

} // namespace Vinesnap::Desktop::Platform
