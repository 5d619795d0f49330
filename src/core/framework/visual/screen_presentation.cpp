/*
 * Keeps one layout snapshot in a function-local static, replaces it when the surface really
 * changes, and divides pointer positions by its scale.
 */
#include "core/framework/visual/screen_presentation.hpp"

#include "core/framework/diagnostics/log.hpp"

namespace Vinesnap::Framework::Visual {

namespace {

using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

struct ScreenPresentationLog {
    static constexpr LogMessage<int, int> SurfaceSizeIgnored{
        "SurfaceSizeIgnored", 1, LogLevel::Warning,
        "Ignored a surface of {Width} x {Height} pixels; the layout stays as it was"};
};

ViewportLayoutSnapshot InitialLayout() {
    return ViewportLayout::Compute(ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight, 1.0f);
}

// Built on first use, so no other static's start-up order matters. The reference is writable:
// SetSurfaceSize and ResetForTesting assign through it, and references from Current() then show
// the new values.
ViewportLayoutSnapshot& CurrentLayout() {
    static ViewportLayoutSnapshot layout = InitialLayout();
    return layout;
}

} // namespace

const ViewportLayoutSnapshot& ScreenPresentation::Current() {
    return CurrentLayout();
}

bool ScreenPresentation::SetSurfaceSize(int width, int height, float pixelScale) {
    if (width <= 0 || height <= 0) {
        Diagnostics::Log::For("ScreenPresentation").Write(ScreenPresentationLog::SurfaceSizeIgnored, width, height);
        return false;
    }
    const ViewportLayoutSnapshot next = ViewportLayout::Compute(width, height, pixelScale);
    // Comparing whole layouts lets a caller redo its own work only when the answer is true.
    if (next.Equals(CurrentLayout())) {
        return false;
    }
    CurrentLayout() = next;
    return true;
}

float ScreenPresentation::TransformViewToGameX(float x) {
    // With a scale of 0.5, pixel 100 becomes design unit 200.
    return x / CurrentLayout().scale;
}

float ScreenPresentation::TransformViewToGameY(float y) {
    return y / CurrentLayout().scale;
}

void ScreenPresentation::ResetForTesting() {
    CurrentLayout() = InitialLayout();
}

} // namespace Vinesnap::Framework::Visual
