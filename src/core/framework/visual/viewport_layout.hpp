#pragma once

#include "core/framework/core/rectangle.hpp"

namespace Vinesnap::Framework::Visual {

enum class LayoutOrientation {
    Landscape = 0,
    Portrait = 1,
};

// The layout of one window drawing area. The shorter side always shows 1440 design units and the
// longer side as many as fit; nothing is letterboxed.
struct ViewportLayoutSnapshot {
    int surfaceWidth = 0; // pixels
    int surfaceHeight = 0;
    // (0, 0, surface width, surface height) in pixels.
    Core::Rectangle viewport;
    // (0, 0, surface width / scale, surface height / scale) in design units.
    Core::Rectangle visibleBounds;
    // Pixels per design unit.
    float scale = 1.0f;
    // The host's display density, kept for the host.
    float pixelScale = 1.0f;
    LayoutOrientation orientation = LayoutOrientation::Landscape;

    // Visible width / visible height.
    float Aspect() const { return visibleBounds.width / visibleBounds.height; }
    // Every field equal; a NaN equals a NaN here.
    bool Equals(const ViewportLayoutSnapshot& other) const;
    bool operator==(const ViewportLayoutSnapshot& other) const { return Equals(other); }
};

class ViewportLayout {
public:
    static constexpr int DesignShortSide = 1440;

    ViewportLayout() = delete;

    // 1920 x 1080 gives scale 0.75 and visible bounds 2560 x 1440; 1080 x 1920 gives 1440 x 2560,
    // portrait.
    static ViewportLayoutSnapshot Compute(int width, int height, float pixelScale);
};

} // namespace Vinesnap::Framework::Visual
