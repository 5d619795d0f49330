#pragma once

#include "core/framework/core/view_controller.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class Texture2D;
}

namespace Vinesnap::Framework::Core {

// The root of the controller tree. The host's ticks, draws and input reach the game through it: it
// forwards them to the active controller, performs a deferred deactivation at the end of the tick
// in which it was asked for, and draws a 0.4 s fade through black between two screens from
// captures of the old and the new screen.
//
// This class is the generic half. The game flow between the root's children (start-up, menu,
// loading, game) is a subclass in the game, which overrides LoadStartup, Activate,
// OnChildDeactivated and Dispose and is installed with Application::set_RootControllerFactory.
// Without it the root has no children and nothing is active. Game thread only.
class RootController : public ViewController {
public:
    static constexpr int TransitionNone = -1;
    static constexpr int TransitionFade = 4;

    ViewController* activeController = nullptr; // gets ticks, draws and input; a link
    bool deactivationPending = false;
    int transitionType = TransitionNone;
    float transitionEndTime = -1; // clock time at which the running fade ends; -1: none runs
    float transitionDuration = 0.4f;
    float clock = 0; // seconds of root time
    bool frameDrawnSinceTick = false;
    bool inputSuspended = false;
    View* lastHiddenView = nullptr; // only ever tested for none: the view may be gone
    std::unique_ptr<Visual::Texture2D> previousCapture;
    std::unique_ptr<Visual::Texture2D> nextCapture;

    RootController();
    ~RootController() override;
    using FrameworkTypes::Dispose;

    // Right after construction (by the application): the start-up batch and the first child. The
    // generic root only turns transitions off.
    virtual void LoadStartup();
    // State active; the game flow then activates its first child.
    void Activate() override;
    // The game flow picks the next child; the generic root unpauses itself.
    void OnChildDeactivated(int id) override;

    // One fixed update: the clock (at most once per drawn frame while a fade runs), the active
    // controller's update (none during a fade), then a pending deactivation. Nothing to update
    // without an active controller.
    void PerformTick(float dt);
    // The active controller's shown view, or the running fade; nothing without an active view.
    void PerformDraw();
    void DrawViewTransition();
    void OnControllerViewShow(View* view);
    void OnControllerViewHide(View* view);
    float get_TransitionProgress() const;
    bool IsTransitionRunning() const { return transitionEndTime != -1; }
    // Releases both captures (graphics recovery); answers how many there were. The fade is dropped.
    int DropTransitionCaptures();

    bool TouchesBeganwithEvent(std::span<const TouchLocation> touches) override;
    bool TouchesEndedwithEvent(std::span<const TouchLocation> touches) override;
    bool TouchesMovedwithEvent(std::span<const TouchLocation> touches) override;
    bool BackButtonPressed() override;
    bool EnsurePaused() override;
    void MouseMoved(float x, float y) override;
    void HandleMouseWheel(int delta) override;

protected:
    void Dispose(bool disposing) override;
    RootController* AsRoot() override { return this; }

private:
    bool InputBlocked() const;
    // Offers the batch to the active controller's handler of one phase.
    bool RouteTouches(std::span<const TouchLocation> touches,
                      bool (ViewController::*phase)(std::span<const TouchLocation>));
    static void ReleaseCapture(std::unique_ptr<Visual::Texture2D>& capture);
};

} // namespace Vinesnap::Framework::Core
