#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "canvas/image.hpp"
#include "canvas/painter.hpp"
#include "core/framework/platform/texture_handle.hpp"

namespace Vinesnap::Rendering::Canvas {

class CanvasTexture;

// Told when a texture lets go of its image, so that nobody draws from it afterwards.
class ITextureRetireListener {
public:
    virtual void TextureRetired(const CanvasTexture& texture) = 0;

protected:
    ~ITextureRetireListener() = default;
};

// The platform texture behind the engine's Texture2D: a canvas image (a GPU texture, or pixels in
// memory for the software device) with the registry generation it was made in and the two
// shaders a batch draws it with. Main thread only.
class CanvasTexture final : public Framework::Platform::ITextureHandle {
public:
    CanvasTexture(std::unique_ptr<Image> image, std::int32_t generation);
    ~CanvasTexture() override;

    // None after disposal. A texture whose pixels are still on their way gets them first.
    const Image* GetImage() const {
        if (fill_) {
            Fill();
        }
        return image_.get();
    }
    std::int32_t Generation() const { return generation_; }

    // For a texture made before its image: fill runs once, before anything asks for the image,
    // and gives the texture its image with Adopt (or leaves it without, when the image cannot be
    // had).
    void SetPendingFill(std::function<void()> fill) { fill_ = std::move(fill); }
    bool HasPendingFill() const { return static_cast<bool>(fill_); }
    // Takes the image of a texture made without one.
    void Adopt(std::unique_ptr<Image> image);

    // How a batch samples the texture: plainly, or with its colour multiplied by its alpha once
    // more (the blend mode is the batch's to set). The same object for every call with the same
    // flag; without an image after disposal.
    const Paint& Shader(bool alphaVariant) const { return alphaVariant ? alphaShader_ : plainShader_; }

    // Releases the image; later calls do nothing.
    void Dispose();
    // Lets go of the image as Dispose does, but hands it to the caller instead of releasing it.
    std::unique_ptr<Image> Retire();

    static void AddRetireListener(ITextureRetireListener* listener);
    static void RemoveRetireListener(ITextureRetireListener* listener);

private:
    void Fill() const;

    std::unique_ptr<Image> image_;
    mutable std::function<void()> fill_;
    std::int32_t generation_;
    Paint plainShader_;
    Paint alphaShader_;
};

} // namespace Vinesnap::Rendering::Canvas
