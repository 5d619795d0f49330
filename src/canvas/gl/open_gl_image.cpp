/*
 * Forwards pixel access to the device that made the texture, after checking that the device still
 * exists and the rectangle lies inside the image.
 */
#include "canvas/gl/open_gl_image.hpp"

#include "canvas/gl/open_gl_device.hpp"

namespace Vinesnap::Rendering::Canvas {

OpenGlImage::OpenGlImage(OpenGlDevice& device, unsigned texture, int width, int height, PixelFormat format)
    : Image(width, height, format), device_(&device), texture_(texture) {}

OpenGlImage::~OpenGlImage() {
    // Null once the device has gone, which has then deleted the texture itself.
    if (device_ != nullptr) {
        device_->Retire(*this);
    }
}

bool OpenGlImage::ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const {
    if (device_ == nullptr || !Contains(area)) {
        return false;
    }
    return device_->ReadImage(*this, area, dst, rowBytes);
}

bool OpenGlImage::WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) {
    // UploadPixels does not check the rectangle or the source, so both are checked here.
    if (device_ == nullptr || !Contains(area) || src == nullptr) {
        return false;
    }
    return device_->UploadPixels(*this, area, src, rowBytes);
}

} // namespace Vinesnap::Rendering::Canvas
