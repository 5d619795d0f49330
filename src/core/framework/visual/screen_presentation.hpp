#pragma once

#include "core/framework/visual/viewport_layout.hpp"

namespace Vinesnap::Framework::Visual {

// The current viewport layout of the game's window, and the conversion of pointer positions from
// pixels to design units. One process-wide instance; main thread only. The layout is replaced as a
// whole, never edited in place.
class ScreenPresentation {
public:
    static constexpr int DesignWidth = 2560;
    static constexpr int DesignHeight = 1440;

    ScreenPresentation() = delete;

    // Starts as the layout of a 2560 x 1440 surface with pixel scale 1.
    static const ViewportLayoutSnapshot& Current();

    // Stores the layout of the new surface and answers true when it differs from the current one.
    // A width or height of 0 or less (a minimised window) keeps the current layout: a warning is
    // logged and the answer is false.
    static bool SetSurfaceSize(int width, int height, float pixelScale);

    static float TransformViewToGameX(float x);
    static float TransformViewToGameY(float y);

    // Back to the first-use layout; for tests.
    static void ResetForTesting();
};

} // namespace Vinesnap::Framework::Visual
