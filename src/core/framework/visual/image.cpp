/*
 * Shows a texture, or one of its quads, as an element and offers lookups of textures and quad
 * geometry by resource name. Setting a texture picks quad 0 or the whole texture, and the chosen
 * quad then drives the element's size, drawing and hit test. When cut transparency is restored,
 * size and position follow the picture as it was before trimming. Name lookups share one installed
 * texture source and a set of names that failed, so a source must be installed before they are
 * used.
 */
#include "core/framework/visual/image.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Core::Vector;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct ImageLog {
    static constexpr LogMessage<int, int> UnknownDrawQuad{
        "UnknownDrawQuad", 1, LogLevel::Warning,
        "Quad {Index} does not exist in a texture of {QuadsCount} quads; the image keeps its quad"};
    static constexpr LogMessage<std::string_view> MissingTexture{
        "MissingTexture", 2, LogLevel::Warning, "The texture '{Name}' cannot be had; what needs it is not drawn"};
};

} // namespace

Image::Image() = default;

Image::~Image() = default;

Image* Image::InitWithTexture(Texture2D* tex) {
    if (tex == nullptr) {
        throw std::logic_error(
            "Failed to initialize Image: texture is null. The texture resource may not exist or failed to load.");
    }
    texture = tex;
    // Cleared before the quad is chosen, so the size comes from the trimmed quad. Restoring must
    // be requested again after each new texture.
    restoreCutTransparency = false;
    if (tex->quadsCount > 0) {
        SetDrawQuad(0);
    } else {
        drawQuad = -1;
        width = tex->realWidth;
        height = tex->realHeight;
    }
    return this;
}

void Image::SetDrawQuad(int index) {
    if (texture == nullptr || !texture->HasQuad(index)) {
        Log::For("Visual.Image").Write(ImageLog::UnknownDrawQuad, index, texture != nullptr ? texture->quadsCount : 0);
        return;
    }
    drawQuad = index;
    if (restoreCutTransparency) {
        // If this quad has no usable size of its own, the element keeps the width and height it
        // already had.
        ApplyPerQuadPreCutSize(index);
    } else {
        const Core::Rectangle& rect = texture->quadRects[static_cast<std::size_t>(index)];
        width = Core::SaturatingToInt(rect.width);
        height = Core::SaturatingToInt(rect.height);
    }
}

bool Image::ApplyPerQuadPreCutSize(int index) {
    if (texture == nullptr || index < 0 || index >= static_cast<int>(texture->quadPreCutSizes.size())) {
        return false;
    }
    const Vector& size = texture->quadPreCutSizes[static_cast<std::size_t>(index)];
    // Written as negations so that NaN is refused along with zero and negative sizes.
    if (!(size.x > 0) || !(size.y > 0)) {
        return false;
    }
    width = Core::SaturatingToInt(size.x);
    height = Core::SaturatingToInt(size.y);
    return true;
}

void Image::DoRestoreCutTransparency() {
    if (texture == nullptr || texture->preCutSize.x == UndefinedVector.x) {
        return;
    }
    restoreCutTransparency = true;
    // A quad's own size wins over the one shared by the texture. With no quad selected the index
    // is -1, which fails here and takes the shared size.
    if (!ApplyPerQuadPreCutSize(drawQuad)) {
        width = Core::SaturatingToInt(texture->preCutSize.x);
        height = Core::SaturatingToInt(texture->preCutSize.y);
    }
}

void Image::PreDraw() {
    BaseElement::PreDraw();
    // Runs after the base class has prepared drawing, so this colour is the one set last.
    if (drawWithFullColor && IsTinted()) {
        Renderer::SetColor(color.ToColor());
    }
}

void Image::Draw() {
    PreDraw();
    if (texture != nullptr) {
        if (drawQuad == -1) {
            texture->DrawAtPoint(Vector(drawX, drawY));
        } else {
            DrawQuad(drawQuad);
        }
    }
    PostDraw();
}

void Image::DrawQuad(int index) {
    if (texture == nullptr || !texture->HasQuad(index)) {
        return;
    }
    float px = drawX;
    float py = drawY;
    // Shifts the trimmed quad to where it sat in the uncut picture: an offset of (4, 6) moves it
    // from (100, 50) to (104, 56).
    if (restoreCutTransparency && index < static_cast<int>(texture->quadOffsets.size())) {
        const Vector& offset = texture->quadOffsets[static_cast<std::size_t>(index)];
        px += offset.x;
        py += offset.y;
    }
    texture->DrawQuadAtPoint(index, Vector(px, py));
}

bool Image::PointInDrawQuad(float px, float py) {
    if (texture == nullptr) {
        return false;
    }
    // The position is worked out before drawX and drawY are read, so the test does not rely on an
    // earlier draw.
    CalculateTopLeft();
    float left = drawX;
    float top = drawY;
    float w = 0;
    float h = 0;
    if (drawQuad == -1) {
        w = static_cast<float>(texture->realWidth);
        h = static_cast<float>(texture->realHeight);
    } else {
        if (!texture->HasQuad(drawQuad)) {
            return false;
        }
        const Core::Rectangle& rect = texture->quadRects[static_cast<std::size_t>(drawQuad)];
        w = rect.width;
        h = rect.height;
        // Applies the same shift as drawing does, so the tested box covers the trimmed quad and
        // not the larger restored size.
        if (restoreCutTransparency && drawQuad < static_cast<int>(texture->quadOffsets.size())) {
            const Vector& offset = texture->quadOffsets[static_cast<std::size_t>(drawQuad)];
            left += offset.x;
            top += offset.y;
        }
    }
    // Both edges count as inside: a box 10 wide at 100 accepts x from 100 to 110.
    return left <= px && px <= left + w && top <= py && py <= top + h;
}

bool Image::HandleAction(const ActionData& action) {
    // The base class goes first; only actions it leaves unhandled are compared here.
    if (BaseElement::HandleAction(action)) {
        return true;
    }
    if (action.name == "ACTION_SET_DRAWQUAD") {
        SetDrawQuad(action.param);
        // Counts as handled even when the quad does not exist and the image keeps its old one.
        return true;
    }
    return false;
}

void Image::Dispose(bool disposing) {
    if (disposing) {
        // Only the pointer is dropped, the texture itself is not freed here. The null checks in
        // the drawing methods then make them draw nothing.
        texture = nullptr;
    }
    BaseElement::Dispose(disposing);
}

// ---- by resource name ----

void Image::SetTextureSource(TextureSource source) {
    textureSource_ = std::move(source);
    // Names that failed with the previous source get a new try with this one.
    missingTextures_.clear();
}

Texture2D* Image::TextureForResource(std::string_view name) {
    if (!textureSource_) {
        throw std::logic_error("No texture source is installed; the texture '" + std::string(name) +
                               "' cannot be had.");
    }
    Texture2D* found = textureSource_(name);
    if (found == nullptr) {
        throw std::logic_error("The texture '" + std::string(name) + "' cannot be had.");
    }
    return found;
}

Texture2D* Image::FindTextureForResource(std::string_view name) {
    // A name that failed once is neither asked for again nor logged again until another source is
    // installed.
    if (missingTextures_.contains(name)) {
        return nullptr;
    }
    try {
        return TextureForResource(name);
    } catch (const std::exception& error) {
        missingTextures_.emplace(name);
        Log::For("Visual.Image").Write(ImageLog::MissingTexture, error, name);
        return nullptr;
    }
}

std::unique_ptr<Image> Image::FromResource(std::string_view name) {
    auto image = std::make_unique<Image>();
    InitializeFromResource(image.get(), name, -1);
    return image;
}

Image* Image::InitializeFromResource(Image* image, std::string_view name, int quad) {
    image->InitWithTexture(TextureForResource(name));
    // A negative quad keeps the choice made by the texture setup: quad 0, or the whole texture
    // when it has no quads.
    if (quad >= 0) {
        image->SetDrawQuad(quad);
    }
    return image;
}

Vector Image::GetQuadSize(const Texture2D& tex, int quad) {
    // Without quads the index is ignored and the whole texture is measured; with quads, an unknown
    // index gives a zero size.
    if (tex.quadsCount == 0) {
        return Vector(static_cast<float>(tex.realWidth), static_cast<float>(tex.realHeight));
    }
    if (!tex.HasQuad(quad)) {
        return Vector(0, 0);
    }
    const Core::Rectangle& rect = tex.quadRects[static_cast<std::size_t>(quad)];
    return Vector(rect.width, rect.height);
}

Vector Image::GetQuadOffset(const Texture2D& tex, int quad) {
    if (quad < 0 || quad >= static_cast<int>(tex.quadOffsets.size())) {
        return Vector(0, 0);
    }
    return tex.quadOffsets[static_cast<std::size_t>(quad)];
}

Vector Image::GetQuadSize(std::string_view name, int quad) {
    return GetQuadSize(*TextureForResource(name), quad);
}

Vector Image::GetQuadOffset(std::string_view name, int quad) {
    return GetQuadOffset(*TextureForResource(name), quad);
}

Vector Image::GetQuadCenter(std::string_view name, int quad) {
    const Texture2D& tex = *TextureForResource(name);
    const Vector offset = GetQuadOffset(tex, quad);
    const Vector size = GetQuadSize(tex, quad);
    // Half sizes are rounded up: an offset of 10 and a width of 15 give 10 + 8 = 18.
    return Vector(offset.x + std::ceil(size.x * 0.5f), offset.y + std::ceil(size.y * 0.5f));
}

Vector Image::GetRelativeQuadOffset(std::string_view name, int quadA, int quadB) {
    const Texture2D& tex = *TextureForResource(name);
    // Leads from the first quad to the second: offsets (10, 5) and (30, 25) give (20, 20).
    return VectSub(GetQuadOffset(tex, quadB), GetQuadOffset(tex, quadA));
}

void Image::SetElementPositionWithQuadOffset(BaseElement* element, std::string_view name, int quad) {
    const Vector offset = GetQuadOffset(name, quad);
    // Replaces the element's position; nothing is added to the old one.
    element->x = offset.x;
    element->y = offset.y;
}

void Image::SetElementPositionWithRelativeQuadOffset(BaseElement* element, std::string_view name, int quadA,
                                                     int quadB) {
    const Vector offset = GetRelativeQuadOffset(name, quadA, quadB);
    element->x = offset.x;
    element->y = offset.y;
}

} // namespace Vinesnap::Framework::Visual
