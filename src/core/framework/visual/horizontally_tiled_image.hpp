#pragma once

#include "core/framework/visual/image.hpp"

#include <array>

namespace Vinesnap::Framework::Visual {

// A left cap, a middle repeated over the rest of the width and a right cap (bars and frames). When
// the element is narrower than both caps, the caps are cut and the middle is not drawn.
class HorizontallyTiledImage : public Image {
public:
    std::array<int, 3> tiles{-1, -1, -1};       // left, middle, right quad; -1 the whole texture
    std::array<float, 3> tileOffsetsY{0, 0, 0}; // vertical offset of each piece

    Image* InitWithTexture(Texture2D* tex) override;
    // The element takes the tallest piece's height; the pieces are centred vertically.
    void SetTileHorizontallyLeftCenterRight(int left, int middle, int right);
    void Draw() override;

private:
    Core::Rectangle PieceRect(int quad) const;
    void DrawPiece(int quad, float px, float py) const;
};

} // namespace Vinesnap::Framework::Visual
