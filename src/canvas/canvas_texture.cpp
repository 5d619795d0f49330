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
    : image_(std::move(image)), generation_(generation) {}

CanvasTexture::~CanvasTexture() {
    Dispose();
}

const Paint& CanvasTexture::Shader(bool alphaVariant) {
    if (!plainShader_) {
        plainShader_ = std::make_unique<Paint>(Paint{image_.get(), false, BlendMode::SrcOver});
    }
    if (!alphaVariant) {
        return *plainShader_;
    }
    if (!alphaShader_) {
        alphaShader_ = std::make_unique<Paint>(Paint{plainShader_->image, true, BlendMode::SrcOver});
    }
    return *alphaShader_;
}

void CanvasTexture::Dispose() {
    if (!image_ && !plainShader_ && !alphaShader_) {
        return;
    }
    for (ITextureRetireListener* listener : std::vector<ITextureRetireListener*>(Listeners())) {
        listener->TextureRetired(*this);
    }
    alphaShader_.reset();
    plainShader_.reset();
    image_.reset();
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
