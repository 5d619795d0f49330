#pragma once

#include "core/framework/core/quads.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/visual/base_element.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vinesnap::Framework::Visual {

class Image;

// Batches many quads of one texture into one indexed triangle list. Slot corners are relative to
// the drawer's draw position. Indices are 16-bit, so a drawer holds at most MaxQuads quads
// (65,536 vertices); slots beyond that are refused and logged.
class ImageMultiDrawer : public BaseElement {
public:
    static constexpr int MaxQuads = 16384;

    Image* image = nullptr; // supplies the texture
    int capacity = 0;
    std::vector<Core::Quad2D> texCoordinates;
    std::vector<Core::Quad3D> vertices;
    std::vector<std::uint16_t> indices; // 6 per slot: 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1
    // When not empty, drawn unchanged instead of building vertices from the slots.
    std::vector<Core::VertexPositionNormalTexture> preparedVertices;
    std::vector<Core::VertexPositionNormalTexture> vertexBuffer;
    int numberOfQuadsToDraw = -1; // -1 all slots, 0 nothing, n the first n

    ImageMultiDrawer();
    ~ImageMultiDrawer() override;
    using FrameworkTypes::Dispose;

    // The image is a link (its owner keeps it).
    ImageMultiDrawer* InitWithImageandCapacity(Image* source, int slots);
    // The drawer keeps the image.
    ImageMultiDrawer* InitWithImageandCapacity(std::unique_ptr<Image> source, int slots);
    // Grows the capacity to fit the index; false (logged) for an index outside 0..MaxQuads - 1.
    bool SetTextureQuadatVertexQuadatIndex(const Core::Quad2D& texQuad, const Core::Quad3D& vertexQuad, int index);
    // Slot index shows atlas quad `quad` with its pixel size at (x, y) moved by the quad's offset.
    bool MapTextureQuadAtXYatIndex(int quad, float x, float y, int index);
    // Keeps the quads stored so far (up to the new capacity) and refills the indices.
    void ResizeCapacity(int n);
    // The cached build buffer, grown to at least n vertices.
    std::span<Core::VertexPositionNormalTexture> GetVertexBuffer(int n);
    void DrawNumberOfQuads(int n);
    void DrawAllQuads();
    void Draw() override;

protected:
    void Dispose(bool disposing) override;

private:
    void FillIndices(int from);

    std::unique_ptr<Image> ownedImage_;
};

} // namespace Vinesnap::Framework::Visual
