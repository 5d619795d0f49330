#pragma once

#include "core/framework/visual/image.hpp"

namespace Vinesnap::Framework::Visual {

// Repeats one quad (or the whole texture, -1) over the element's area; edge tiles are cut.
class TiledImage : public Image {
public:
    int tiledQuad = -1;

    void Draw() override;
};

} // namespace Vinesnap::Framework::Visual
