/*
 * Creates a texture sized to the current visible bounds, which the caller then owns, and draws a
 * given texture back at a point.
 */
#include "core/framework/visual/grabber.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace Vinesnap::Framework::Visual {

std::unique_ptr<Texture2D> Grabber::Grab() {
    const Core::Rectangle& visible = ScreenPresentation::Current().visibleBounds;
    // Passes on only the size of the bounds, not their position.
    return Texture2D::InitFromPixels(Core::SaturatingToInt(visible.width), Core::SaturatingToInt(visible.height));
}

void Grabber::DrawGrabbedImage(const Texture2D* texture, float x, float y) {
    if (texture != nullptr) {
        texture->DrawAtPoint(Core::Vector(x, y));
    }
}

} // namespace Vinesnap::Framework::Visual
