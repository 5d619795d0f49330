/*
 * Stores texture coordinates and corner positions in parallel arrays, one entry per slot, and
 * submits them as one indexed triangle list. Slots are filled through
 * SetTextureQuadatVertexQuadatIndex, which grows the arrays together through ResizeCapacity.
 * Drawing merges both arrays into a reused vertex buffer, unless all slots are asked for and
 * preparedVertices has content. The texture is read through the image at each draw, so the image
 * has to outlive the drawer's use of it.
 */
#include "core/framework/visual/image_multi_drawer.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct DrawerLog {
    static constexpr LogMessage<int, int> SlotBeyondIndexRange{
        "SlotBeyondIndexRange", 1, LogLevel::Warning,
        "Quad slot {Index} is beyond the {MaxQuads} quads that 16-bit indices address; it was not stored"};
    static constexpr LogMessage<int, int> UnknownQuad{
        "UnknownQuad", 2, LogLevel::Warning,
        "Quad {Index} does not exist in a texture of {QuadsCount} quads; the slot was not stored"};
};

} // namespace

ImageMultiDrawer::ImageMultiDrawer() = default;

ImageMultiDrawer::~ImageMultiDrawer() = default;

ImageMultiDrawer* ImageMultiDrawer::InitWithImageandCapacity(Image* source, int slots) {
    image = source;
    numberOfQuadsToDraw = -1;
    // ResizeCapacity returns early when the capacity is unchanged, so it must start from 0 here;
    // otherwise a second init with the same slot count would leave the cleared arrays empty.
    capacity = 0;
    texCoordinates.clear();
    vertices.clear();
    indices.clear();
    ResizeCapacity(slots);
    return this;
}

ImageMultiDrawer* ImageMultiDrawer::InitWithImageandCapacity(std::unique_ptr<Image> source, int slots) {
    // This destroys an image owned from an earlier init; the call below then points the link at
    // the new one.
    ownedImage_ = std::move(source);
    return InitWithImageandCapacity(ownedImage_.get(), slots);
}

void ImageMultiDrawer::FillIndices(int from) {
    indices.resize(static_cast<std::size_t>(capacity) * 6);
    // Index values depend only on the slot number, so slots below `from` are still right after a
    // resize.
    for (int i = from; i < capacity; ++i) {
        // The highest slot, 16383, has base 65532 and last corner 65535, the largest value 16 bits
        // hold.
        const auto base = static_cast<std::uint16_t>(4 * i);
        std::uint16_t* slot = &indices[static_cast<std::size_t>(i) * 6];
        // Two triangles share the edge between corners 1 and 2: slot 2 gives 8, 9, 10 and 11, 10,
        // 9.
        slot[0] = base;
        slot[1] = static_cast<std::uint16_t>(base + 1);
        slot[2] = static_cast<std::uint16_t>(base + 2);
        slot[3] = static_cast<std::uint16_t>(base + 3);
        slot[4] = static_cast<std::uint16_t>(base + 2);
        slot[5] = static_cast<std::uint16_t>(base + 1);
    }
}

void ImageMultiDrawer::ResizeCapacity(int n) {
    const int wanted = std::clamp(n, 0, MaxQuads);
    // The highest slot asked for is logged, not the count: a request for 16385 reports slot 16384.
    if (n > MaxQuads) {
        Log::For("Visual.ImageMultiDrawer").Write(DrawerLog::SlotBeyondIndexRange, n - 1, MaxQuads);
    }
    if (wanted == capacity) {
        return;
    }
    // Growing from 6 to 10 fills indices for slots 6 to 9; shrinking from 10 to 6 starts at 6, so
    // FillIndices only cuts the array.
    const int previous = std::min(capacity, wanted);
    capacity = wanted;
    texCoordinates.resize(static_cast<std::size_t>(capacity));
    vertices.resize(static_cast<std::size_t>(capacity));
    FillIndices(previous);
}

bool ImageMultiDrawer::SetTextureQuadatVertexQuadatIndex(const Core::Quad2D& texQuad, const Core::Quad3D& vertexQuad,
                                                         int index) {
    // Checked before growing, because ResizeCapacity clamps its argument and the writes below
    // would then fall outside the arrays.
    if (index < 0 || index >= MaxQuads) {
        Log::For("Visual.ImageMultiDrawer").Write(DrawerLog::SlotBeyondIndexRange, index, MaxQuads);
        return false;
    }
    if (index >= capacity) {
        // The arrays keep their storage, so a drawer filled slot by slot reallocates only a few times.
        ResizeCapacity(index + 1);
    }
    texCoordinates[static_cast<std::size_t>(index)] = texQuad;
    vertices[static_cast<std::size_t>(index)] = vertexQuad;
    return true;
}

bool ImageMultiDrawer::MapTextureQuadAtXYatIndex(int quad, float x, float y, int index) {
    const Texture2D* texture = image != nullptr ? image->texture : nullptr;
    // A drawer without an image or texture takes the same path as an unknown quad and logs a count
    // of 0.
    if (texture == nullptr || !texture->HasQuad(quad)) {
        Log::For("Visual.ImageMultiDrawer")
            .Write(DrawerLog::UnknownQuad, quad, texture != nullptr ? texture->quadsCount : 0);
        return false;
    }
    const auto q = static_cast<std::size_t>(quad);
    const Core::Rectangle& rect = texture->quadRects[q];
    // The offsets may be fewer than the quads; a quad without one is placed unmoved.
    const Core::Vector offset = q < texture->quadOffsets.size() ? texture->quadOffsets[q] : Core::Vector();
    return SetTextureQuadatVertexQuadatIndex(
        texture->quads[q], Core::Quad3D::MakeQuad3D(x + offset.x, y + offset.y, 0, rect.width, rect.height), index);
}

std::span<Core::VertexPositionNormalTexture> ImageMultiDrawer::GetVertexBuffer(int n) {
    // A negative count cast straight to an unsigned size would become an enormous one.
    const auto wanted = static_cast<std::size_t>(std::max(n, 0));
    if (vertexBuffer.size() < wanted) {
        vertexBuffer.resize(wanted);
    }
    // The span covers the whole buffer, which may be longer than n after an earlier, larger
    // request.
    return vertexBuffer;
}

void ImageMultiDrawer::DrawNumberOfQuads(int n) {
    const int quads = std::clamp(n, 0, capacity);
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(image != nullptr ? image->texture : nullptr);
    const std::span<Core::VertexPositionNormalTexture> buffer = GetVertexBuffer(4 * quads);
    Renderer::FillTexturedVertices(vertices, texCoordinates, buffer, quads);
    // Only the part just filled is handed over, as the buffer may hold leftovers of a larger draw:
    // 3 quads pass 12 vertices and 18 indices.
    Renderer::DrawTriangleList(
        std::span<const Core::VertexPositionNormalTexture>(buffer.data(), 4 * static_cast<std::size_t>(quads)), indices,
        6 * quads);
}

void ImageMultiDrawer::DrawAllQuads() {
    if (preparedVertices.empty()) {
        DrawNumberOfQuads(capacity);
        return;
    }
    Renderer::BindTexture(image != nullptr ? image->texture : nullptr);
    // The count covers the indices of all slots, so preparedVertices must hold at least 4 *
    // capacity vertices.
    Renderer::DrawTriangleList(preparedVertices, indices, static_cast<int>(indices.size()));
}

void ImageMultiDrawer::Draw() {
    PreDraw();
    Renderer::Translate(drawX, drawY);
    if (numberOfQuadsToDraw == -1) {
        DrawAllQuads();
    } else if (numberOfQuadsToDraw > 0) {
        DrawNumberOfQuads(numberOfQuadsToDraw);
    }
    Renderer::Translate(-drawX, -drawY);
    PostDraw();
}

void ImageMultiDrawer::Dispose(bool disposing) {
    if (disposing) {
        image = nullptr;
        ownedImage_.reset();
        capacity = 0;
        texCoordinates.clear();
        vertices.clear();
        indices.clear();
        preparedVertices.clear();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
