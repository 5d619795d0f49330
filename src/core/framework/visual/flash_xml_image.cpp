/*
 * Sizes and draws one atlas quad at 1/1.56 of its pixels. Choosing a quad sets the element's
 * whole-number width and height, while drawing divides the same rectangle without truncating, so
 * the drawn quad can be a fraction of a unit larger than the element's box. Once the cut
 * transparency is restored, choosing a quad here no longer resizes the element, and each quad is
 * shifted by its own offset instead.
 */
#include "core/framework/visual/flash_xml_image.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/quad_vertex_cache.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace Vinesnap::Framework::Visual {

using Core::Renderer;

// 100 pixels give 100 / 1.56 = 64.1, so 64.
int FlashXmlImage::ToStageUnits(float pixels) {
    return Core::SaturatingToInt(pixels / PixelsPerUnit);
}

void FlashXmlImage::SetDrawQuad(int index) {
    Image::SetDrawQuad(index);
    // Without a rectangle for the index, the size left by the base call stands.
    if (restoreCutTransparency || texture == nullptr || !texture->HasQuad(index) ||
        index >= static_cast<int>(texture->quadRects.size())) {
        return;
    }
    const Core::Rectangle& rect = texture->quadRects[static_cast<std::size_t>(index)];
    width = ToStageUnits(rect.width);
    height = ToStageUnits(rect.height);
}

void FlashXmlImage::DoRestoreCutTransparency() {
    if (texture == nullptr || texture->preCutSize.x == UndefinedVector.x) {
        return;
    }
    restoreCutTransparency = true;
    width = ToStageUnits(texture->preCutSize.x);
    height = ToStageUnits(texture->preCutSize.y);
}

void FlashXmlImage::DrawQuad(int index) {
    if (texture == nullptr || !texture->HasQuad(index) || index >= static_cast<int>(texture->quadRects.size())) {
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    const Core::Quad2D& q = texture->quads[i];
    const Core::Rectangle& rect = texture->quadRects[i];
    float px = drawX;
    float py = drawY;
    // An offset of 7.8 pixels moves the quad by 5 units; a quad without an offset stays at the
    // draw position.
    if (restoreCutTransparency && i < texture->quadOffsets.size()) {
        px += texture->quadOffsets[i].x / PixelsPerUnit;
        py += texture->quadOffsets[i].y / PixelsPerUnit;
    }
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(texture);
    Renderer::DrawTriangleStrip(QuadVertexCache::GetTexturedQuad(px, py, rect.width / PixelsPerUnit,
                                                                 rect.height / PixelsPerUnit, q.tlX, q.tlY, q.brX,
                                                                 q.brY),
                                4);
}

} // namespace Vinesnap::Framework::Visual
