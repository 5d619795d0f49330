#pragma once

#include <variant>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class Grab;

// A hook that stands still.
struct StaticMotion {
    bool CanBind() const { return true; }
};

// A hook carried along its mover path by a bee; the mover itself does the moving.
struct PathMotion {
    bool CanBind() const { return false; }
};

// A hook the player drags along a rail.
class RailMotion {
public:
    // The rail runs from position - offset to position + (length - offset) along the moving axis.
    RailMotion(float length, bool vertical, float offset, float x, float y);

    bool CanBind() const { return false; }
    // A touch within the 130 x 130 square around the hook (right and bottom edges outside) starts
    // a drag with that touch.
    bool TryBeginDrag(const Grab& hook, float x, float y, int touch);
    // Moves the hook along the rail, held within its ends.
    void DragTo(Grab& hook, float x, float y) const;

    // Elements made by the hook; the hook owns them.
    Framework::Visual::Image* railImage = nullptr;
    Framework::Visual::Image* idleCap = nullptr;
    Framework::Visual::Image* draggedCap = nullptr;
    float moveLength = 0.0f;
    float moveOffset = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // -1 while no touch drags the hook.
    int DraggingTouch = -1;
    bool moveVertical = false;
};

// How a hook's point may move. The scene tells the kinds apart by the alternative held.
using AnchorMotion = std::variant<StaticMotion, PathMotion, RailMotion>;

// May a turntable carry a hook that moves this way.
bool CanBind(const AnchorMotion& motion);

} // namespace Vinesnap::GameMain
