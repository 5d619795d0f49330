/*
 * Checks each pixel transfer for one GPU image and hands it to the device, which works on the
 * size, format and layout kept in state_. Once the device pointer is null, both transfers return
 * false.
 */
#include "canvas/vulkan/vulkan_image.hpp"

#include "canvas/vulkan/vulkan_canvas_device.hpp"

namespace Vinesnap::Rendering::Canvas {

VulkanImage::VulkanImage(VulkanCanvasDevice& device, int width, int height, PixelFormat format)
    : Image(width, height, format), device_(&device) {
    state_.width = width;
    state_.height = height;
    state_.format = format == PixelFormat::Alpha8 ? VK_FORMAT_R8_UNORM : VK_FORMAT_R8G8B8A8_UNORM;
}

VulkanImage::~VulkanImage() {
    if (device_ != nullptr) {
        // Passes the whole object, since the device is a friend and can reach the private handles.
        device_->Retire(*this);
    }
}

bool VulkanImage::ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const {
    if (device_ == nullptr || !Contains(area) || dst == nullptr) {
        return false;
    }
    return device_->ReadImage(state_, area, dst, rowBytes);
}

bool VulkanImage::WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) {
    if (device_ == nullptr || !Contains(area) || src == nullptr) {
        return false;
    }
    return device_->Upload(state_, area, src, rowBytes);
}

} // namespace Vinesnap::Rendering::Canvas
