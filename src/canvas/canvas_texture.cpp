/*
 * Governs when a texture gains and loses its image. A pending fill runs at the first request for
 * the image and may supply it through Adopt. Retire drops any fill, tells a process-wide list of
 * listeners and gives up the image; disposal and destruction both go through it.
 */
#include "canvas/canvas_texture.hpp"

#include <algorithm>
#include <vector>

namespace Vinesnap::Rendering::Canvas {

namespace {
std::vector<ITextureRetireListener*>& Listeners() {
    static std::vector<ITextureRetireListener*> listeners;
    return listeners;
}
} // namespace

CanvasTexture::CanvasTexture(std::unique_ptr<Image> image, std::int32_t generation)
    : image_(std::move(image)),
      generation_(generation), plainShader_{image_.get(), false}, alphaShader_{image_.get(), true} {}

CanvasTexture::~CanvasTexture() {
    Dispose();
}

void CanvasTexture::Dispose() {
    Retire();
}

void CanvasTexture::Fill() const {
    // Emptied before the call, so a GetImage made from inside the fill does not start it again.
    const std::function<void()> fill = std::move(fill_);
    fill_ = nullptr;
    fill();
}

void CanvasTexture::Adopt(std::unique_ptr<Image> image) {
    image_ = std::move(image);
    plainShader_.image = image_.get();
    alphaShader_.image = image_.get();
}

std::unique_ptr<Image> CanvasTexture::Retire() {
    fill_ = nullptr;
    if (!image_) {
        return nullptr;
    }
    // Iterates over a copy, so a listener may change the list during the call. The image and both
    // shaders are still set here.
    for (ITextureRetireListener* listener : std::vector<ITextureRetireListener*>(Listeners())) {
        listener->TextureRetired(*this);
    }
    alphaShader_.image = nullptr;
    plainShader_.image = nullptr;
    return std::move(image_);
}

void CanvasTexture::AddRetireListener(ITextureRetireListener* listener) {
    if (std::find(Listeners().begin(), Listeners().end(), listener) == Listeners().end()) {
        Listeners().push_back(listener);
    }
}

void CanvasTexture::RemoveRetireListener(ITextureRetireListener* listener) {
    std::erase(Listeners(), listener);
}

} // namespace Vinesnap::Rendering::Canvas
