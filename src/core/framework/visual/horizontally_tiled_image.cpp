/*
 * Draws a strip from three pieces of one texture, filling the gap between the end pieces with the
 * repeated middle one. The texture must be set first, then the three quads, which fix the
 * element's height and the vertical offsets. Drawing reads the width afresh each time, so it can
 * change between frames.
 */
#include "core/framework/visual/horizontally_tiled_image.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Visual {

using Core::Rectangle;
using Core::Vector;

Image* HorizontallyTiledImage::InitWithTexture(Texture2D* tex) {
    Image::InitWithTexture(tex);
    // Quad choices do not carry over to another texture; each piece falls back to the whole
    // texture until the quads are set again.
    tiles = {-1, -1, -1};
    return this;
}

Rectangle HorizontallyTiledImage::PieceRect(int quad) const {
    if (texture == nullptr) {
        return {};
    }
    if (!texture->HasQuad(quad)) {
        return Rectangle(0, 0, static_cast<float>(texture->realWidth), static_cast<float>(texture->realHeight));
    }
    return texture->quadRects[static_cast<std::size_t>(quad)];
}

void HorizontallyTiledImage::DrawPiece(int quad, float px, float py) const {
    if (!texture->HasQuad(quad)) {
        texture->DrawAtPoint(Vector(px, py));
    } else {
        texture->DrawQuadAtPoint(quad, Vector(px, py));
    }
}

void HorizontallyTiledImage::SetTileHorizontallyLeftCenterRight(int left, int middle, int right) {
    tiles = {left, middle, right};
    const float heights[3] = {PieceRect(left).height, PieceRect(middle).height, PieceRect(right).height};
    height = Core::SaturatingToInt(std::max({heights[0], heights[1], heights[2]}));
    for (std::size_t i = 0; i < 3; ++i) {
        // Pieces 20, 10 and 20 high give a height of 20, and the middle one moves down by 5.
        tileOffsetsY[i] = (static_cast<float>(height) - heights[i]) * 0.5f;
    }
}

void HorizontallyTiledImage::Draw() {
    PreDraw();
    if (texture != nullptr) {
        const Rectangle l = PieceRect(tiles[0]);
        const Rectangle m = PieceRect(tiles[1]);
        const Rectangle r = PieceRect(tiles[2]);
        const float w = static_cast<float>(width);
        // A width of 100 with caps of 30 and 20 leaves 50 for the middle, so the right cap starts
        // at 80.
        const float space = w - (r.width + l.width);
        if (space >= 0) {
            DrawPiece(tiles[0], drawX, drawY + tileOffsetsY[0]);
            DrawHelper::DrawImageTiledInternal(*texture, tiles[1], drawX + l.width, drawY + tileOffsetsY[1], space,
                                               m.height, true);
            DrawPiece(tiles[2], drawX + l.width + space, drawY + tileOffsetsY[2]);
        } else {
            // The left cap gets at most half the width and the right cap what remains: at width
            // 40, caps of 10 and 50 are drawn 10 and 30 wide.
            const float leftPart = std::min(l.width, w * 0.5f);
            const float rightPart = std::min(r.width, w - leftPart);
            texture->DrawRectAtPoint(Rectangle(l.x, l.y, leftPart, l.height), Vector(drawX, drawY + tileOffsetsY[0]));
            // Cuts the right cap from its inner side, so its outer edge stays visible.
            texture->DrawRectAtPoint(Rectangle(r.x + r.width - rightPart, r.y, rightPart, r.height),
                                     Vector(drawX + leftPart, drawY + tileOffsetsY[2]));
        }
    }
    PostDraw();
}

} // namespace Vinesnap::Framework::Visual
