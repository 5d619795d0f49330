#pragma once

#include "core/framework/visual/image.hpp"

namespace Vinesnap::Framework::Visual {

// The element of one part of a Flash-XML stage. The art of these animations is drawn at 1/1.56 of
// its atlas pixels, so the image's size and its drawn quads are scaled by that much.
class FlashXmlImage : public Image {
public:
    static constexpr float PixelsPerUnit = 1.56f;

    using FrameworkTypes::Dispose;

    // As the image does; then, unless the cut transparency is restored, the size is the quad's
    // pixel size / 1.56, truncated.
    void SetDrawQuad(int index) override;
    // The texture's untrimmed size / 1.56, when the texture has one; per-quad untrimmed sizes are
    // not consulted.
    void DoRestoreCutTransparency() override;
    // The quad at its pixel size / 1.56; restoring the cut transparency moves it by its offset
    // / 1.56.
    void DrawQuad(int index) override;

    // A pixel length in stage units, truncated (saturating).
    static int ToStageUnits(float pixels);
};

} // namespace Vinesnap::Framework::Visual
