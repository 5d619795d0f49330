#pragma once

#include "core/framework/core/rectangle.hpp"

namespace Vinesnap::Framework::Visual {

// The scale at which a box covers a rectangle, and which side decides it.
struct CoverFit {
    float scale = 1.0f;
    // 0 when the width decides, 1 when the height decides.
    int axis = 0;
};

// A camera framing in world units.
struct CameraFit {
    float zoom = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
};

class LayoutMath {
public:
    LayoutMath() = delete;

    // The w x h box scaled by scale and centred in rect.
    static Core::Rectangle PlaceBox(float w, float h, const Core::Rectangle& rect, float scale);
    static CoverFit Cover(float w, float h, const Core::Rectangle& rect);
    // PlaceBox at the cover scale: the box covers the rectangle, centred on it.
    static Core::Rectangle CoverInside(float w, float h, const Core::Rectangle& rect);
    // Fits the whole level area into the view; an anchor of 0.5 centres the level on that axis.
    // A level area that gives no usable zoom (empty on both axes) keeps zoom 1.
    static CameraFit FitCamera(const Core::Rectangle& level, const Core::Rectangle& view, float anchorX, float anchorY);
};

} // namespace Vinesnap::Framework::Visual
