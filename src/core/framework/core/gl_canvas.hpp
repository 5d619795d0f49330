#pragma once

#include "core/framework/framework_types.hpp"

namespace Vinesnap::Framework::Core {

class ITouchDelegate;

// The drawing surface as the game sees it: one instance, owned by the application, holds the touch
// delegate; the static operations read the current viewport layout.
class GLCanvas : public FrameworkTypes {
public:
    ITouchDelegate* touchDelegate = nullptr; // a link, not owned

    // Sets the viewport of the current layout and an orthographic projection of the visible bounds
    // (x 0..w to -1..1, y 0..h to 1..-1, y down), then an identity model-view.
    static void SetDefaultProjection();
    // The viewport rectangle of the current layout, each truncated to int.
    static int XOffset();
    static int YOffset();
    static int BackingWidth();
    static int BackingHeight();
};

} // namespace Vinesnap::Framework::Core
