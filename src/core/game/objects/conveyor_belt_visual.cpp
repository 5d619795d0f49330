/*
 * Builds a belt's moving surface from one tile picture that is repeated rather than kept as a row
 * of elements. The constructor sizes the element and prepares the tile, Move folds each shift into
 * the scroll offset, and Draw turns that offset into tile positions. Without the texture the tile
 * length stays 0, which makes Move return at once and Draw skip the tiles.
 */
#include "core/game/objects/conveyor_belt_visual.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr int TileQuad = 4;
constexpr int ArrowQuad = 5;

} // namespace

ConveyorBeltVisual::ConveyorBeltVisual(float width, float height, int direction) {
    this->width = Framework::Core::SaturatingToInt(std::ceil(width));
    this->height = Framework::Core::SaturatingToInt(std::ceil(height));
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource("obj_conveyor");
    if (texture == nullptr) {
        return;
    }
    tile_ = std::make_unique<Image>();
    tile_->InitWithTexture(texture);
    tile_->SetDrawQuad(TileQuad);
    tile_->anchor = BaseElement::AnchorTop | BaseElement::AnchorHCenter;
    tile_->parentAnchor = tile_->anchor;
    // The parent is set by hand because the tile is not a child, yet its anchors must resolve
    // against this element.
    tile_->parent = this;
    // The tile is stretched to the exact width, not the rounded one; a picture without width keeps
    // scale 1 instead of dividing by zero.
    tile_->scaleX = tile_->width > 0 ? width / static_cast<float>(tile_->width) : 1.0f;
    tileLength = static_cast<float>(tile_->height);
    if (direction != 0) {
        auto picture = std::make_unique<Image>();
        picture->InitWithTexture(texture);
        picture->SetDrawQuad(ArrowQuad);
        picture->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
        picture->parentAnchor = picture->anchor;
        if (direction < 0) {
            picture->rotation = 180.0f;
        }
        arrow = picture.get();
        // As a child of the tile, the arrow repeats with it and is owned by it; the kept pointer
        // only looks.
        tile_->AddChild(std::move(picture));
    }
}

ConveyorBeltVisual::~ConveyorBeltVisual() = default;

void ConveyorBeltVisual::Move(float shift) {
    if (!(tileLength > 0.0f) || !std::isfinite(shift)) {
        return;
    }
    // The same as subtracting (or adding) whole tiles one at a time until the offset lies within
    // the element, in one step: a huge shift must not take a loop of millions of rounds.
    scrollOffset += shift;
    const float h = static_cast<float>(height);
    if (scrollOffset > h) {
        // With height 100, tile 30 and offset 170, over is 10 and the offset becomes 80, the same
        // as taking off three tiles.
        const float over = std::fmod(scrollOffset - h, tileLength);
        scrollOffset = over == 0.0f ? h : h - (tileLength - over);
    }
    if (scrollOffset < 0.0f) {
        // An offset of -70 with tile 30 leaves -10 and becomes 20. This check comes second because
        // the step above can go below zero when the element is shorter than a tile.
        scrollOffset = std::fmod(scrollOffset, tileLength);
        if (scrollOffset < 0.0f) {
            scrollOffset += tileLength;
        }
    }
}

void ConveyorBeltVisual::Draw() {
    PreDraw();
    const float h = static_cast<float>(height);
    if (tile_ != nullptr && tileLength > 0.0f && h > 0.0f && std::isfinite(scrollOffset)) {
        float o = std::fmod(scrollOffset, tileLength);
        if (o < 0.0f) {
            o += tileLength;
        }
        // Adding the tile length to a tiny negative remainder can round up to a full tile, which
        // counts as no offset.
        if (o >= tileLength) {
            o = 0.0f;
        }
        float pos = 0.0f;
        if (o > 0.0f) {
            // Scaling works about the tile's middle, so y is moved to put the squashed top edge at
            // 0: tile 30 and o 10 give y -10 and cover 0 to 10.
            tile_->y = (tileLength - o) * -0.5f;
            tile_->scaleY = o / tileLength;
            tile_->Draw();
            pos = o;
        }
        tile_->scaleY = 1.0f;
        while (pos + tileLength <= h) {
            tile_->y = pos;
            tile_->Draw();
            pos += tileLength;
        }
        const float rem = h - pos;
        if (rem > 0.0f) {
            // The last piece is squashed to end at the element's edge: height 95, pos 70 and tile
            // 30 give y 67.5 and cover 70 to 95.
            tile_->y = h - rem - (tileLength - rem) * 0.5f;
            tile_->scaleY = rem / tileLength;
            tile_->Draw();
        }
        tile_->scaleY = 1.0f;
    }
    PostDraw();
}

} // namespace Vinesnap::GameMain
