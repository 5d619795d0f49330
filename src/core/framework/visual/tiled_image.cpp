/*
 * Covers the element's width and height with a repeated quad between PreDraw and PostDraw, which
 * both run even without a texture to tile.
 */
#include "core/framework/visual/tiled_image.hpp"

#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace Vinesnap::Framework::Visual {

void TiledImage::Draw() {
    PreDraw();
    if (texture != nullptr) {
        DrawHelper::DrawImageTiledInternal(*texture, tiledQuad, drawX, drawY, static_cast<float>(width),
                                           static_cast<float>(height), true);
    }
    PostDraw();
}

} // namespace Vinesnap::Framework::Visual
