#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/objects/mouse.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}
namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

// What the mice need of the scene: a mouse that takes a candy cuts it loose first.
class IMiceHost {
public:
    virtual ~IMiceHost() = default;
    // Every rope on the point is released and every hand holding it lets go.
    virtual void ReleaseRopesAndHandsOnPoint(Framework::Physics::ConstrainedPoint* point) = 0;
};

// The mice of a level, out one at a time in index order, and the pictures they share. The scene
// makes it with the first mouse, steps it unless time is frozen, finds the candy in reach and
// routes the taps.
class MiceObject {
public:
    static constexpr int BodyFrameCount = 4;

    explicit MiceObject(IMiceHost* host);
    ~MiceObject();
    MiceObject(const MiceObject&) = delete;
    MiceObject& operator=(const MiceObject&) = delete;

    // Takes the mouse into the turn order under the index and answers it. It comes out at once when
    // its index is 1, or when no mouse is out and no mouse of the level has index 1.
    Mouse* RegisterMouse(std::unique_ptr<Mouse> mouse, int mouseIndex);
    void Update(float dt);

    bool IsActiveMouseInRange(const Framework::Core::Vector& point) const;
    // The active mouse, carrying nothing, takes the candy after the scene has cut it loose.
    void GrabWithActiveMouse(Framework::Physics::ConstrainedPoint* point, Framework::Visual::BaseElement* visual);
    bool ActiveMouseHasCandy() const;
    bool CarriesCandy(const Framework::Physics::ConstrainedPoint* point) const;
    // The active mouse drops what it carries, with "mouse_tap", and dives.
    void ForceDropCandy();
    // A tap on the active mouse while it carries: it drops the candy (whose point is answered) and
    // dives.
    bool HandleClick(float touchX, float touchY, Framework::Physics::ConstrainedPoint*& releasedPoint);
    // The mouse after the active one in index order comes out, with the candy it had; after the
    // last comes the first.
    void AdvanceToNextMouse();
    void ReleaseAllCandy();
    // At the level's end: every candy is let go, the active mouse dives and no further one comes.
    void ShutDown();
    // A level restart.
    void Cleanup();

    void DrawHoles();
    // The active mouse.
    void DrawMice();

    // The lent pictures come back.
    void TakeBackSprites(std::unique_ptr<Framework::Visual::BaseElement> root);
    bool HasSpritesInStore() const { return sprites_.root != nullptr; }

    const std::vector<std::unique_ptr<Mouse>>& Mice() const { return mice_; }
    Mouse* ActiveMouse() const { return activeMouse_; }
    int ActiveIndex() const { return activeIndex_; }
    bool IsShutDown() const { return isShutDown_; }

private:
    void MakeSharedSprites();
    void Activate(Mouse& mouse);

    IMiceHost* host_ = nullptr;
    std::vector<std::unique_ptr<Mouse>> mice_;
    Mouse* activeMouse_ = nullptr;
    int activeIndex_ = -1;
    bool isShutDown_ = false;
    bool spritesMade_ = false;
    // The store while no mouse has borrowed the pictures; body and eyes stay valid while lent.
    MiceSprites sprites_;
};

class MouseGrab {
public:
    MouseGrab() = delete;
    static bool ShouldGrab(bool hasCandy, bool allowed, bool inRange) { return !hasCandy && allowed && inRange; }
};

} // namespace Vinesnap::GameMain
