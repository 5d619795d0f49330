/*
 * Passes the host's ticks, draws and input to one active controller and runs the fade between two
 * screens. The hide hook grabs the outgoing view, then the show hook grabs the incoming one and
 * sets the end time, so hide has to come before show. From there the clock decides: ticks move it,
 * draws read the progress from it, and the draw that finds it past the end time drops the
 * captures. While the fade runs, the active controller gets no updates and no touches.
 */
#include "core/framework/core/root_controller.hpp"

#include "core/framework/core/gl_canvas.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/grabber.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tree_walk.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Core {

using Platform::BlendingFactor;
using Visual::TreeWalk;

namespace {

constexpr std::uint32_t OpaqueBlack = 0xFF000000u;

void ClearToBlack() {
    Renderer::SetClearColor(OpaqueBlack);
    Renderer::Clear();
}

void ResetModelView() {
    Renderer::SetMatrixMode(Renderer::MatrixModeModelView);
    Renderer::LoadIdentity();
}

} // namespace

RootController::RootController() : ViewController(nullptr) {}

// Inside a destructor the call resolves to this class's own Dispose. The base destructor then
// calls its version again, where the disposed flag keeps the teardown from running twice.
RootController::~RootController() {
    Dispose(true);
}

void RootController::Dispose(bool disposing) {
    if (disposing) {
        // The captures and links go first, before the base retires the views and children that the
        // links may point at.
        ReleaseCapture(previousCapture);
        ReleaseCapture(nextCapture);
        activeController = nullptr;
        lastHiddenView = nullptr;
    }
    ViewController::Dispose(disposing);
}

// Leaves the owner empty, so callers may release a capture that was never grabbed or is already
// gone.
void RootController::ReleaseCapture(std::unique_ptr<Visual::Texture2D>& capture) {
    if (capture) {
        capture->Dispose();
        capture.reset();
    }
}

void RootController::LoadStartup() {
    transitionType = TransitionNone;
}

void RootController::Activate() {
    ViewController::Activate();
}

void RootController::OnChildDeactivated(int id) {
    ViewController::OnChildDeactivated(id);
}

void RootController::PerformTick(float dt) {
    // What is retired while this guard lives is destroyed only after the walk, so a controller can
    // be replaced from inside its own update.
    TreeWalk::Guard walk;
    // During a fade, three ticks between two draws move the clock by one dt, not three, so a slow
    // frame cannot jump over the fade.
    if (!IsTransitionRunning() || frameDrawnSinceTick) {
        clock += dt;
        frameDrawnSinceTick = false;
    }
    if (!IsTransitionRunning() && activeController != nullptr) {
        activeController->Update(dt);
    }
    if (deactivationPending) {
        // Cleared before the call, because the parent that is told may ask for another
        // deactivation, and clearing afterwards would lose that request.
        deactivationPending = false;
        if (activeController != nullptr) {
            activeController->DeactivateImmediately();
        }
    }
}

void RootController::PerformDraw() {
    TreeWalk::Guard walk;
    View* view = activeController != nullptr ? activeController->ActiveView() : nullptr;
    if (view == nullptr) {
        return;
    }
    GLCanvas::SetDefaultProjection();
    Renderer::Disable(Renderer::StateBlending);
    Renderer::PushMatrix();
    if (IsTransitionRunning()) {
        DrawViewTransition();
        frameDrawnSinceTick = true;
        // Tested after drawing, so a last frame at progress 1 is shown before the captures go.
        if (clock > transitionEndTime) {
            transitionEndTime = -1;
            ReleaseCapture(previousCapture);
            ReleaseCapture(nextCapture);
        }
    } else {
        view->Draw();
    }
    Renderer::PopMatrix();
}

// With a duration of 0.4 and an end time of 10.4, a clock of 10.1 gives (0.4 - 0.3) / 0.4 = 0.25.
// The cap covers a clock past the end, which would otherwise make the black overlay's alpha
// negative.
float RootController::get_TransitionProgress() const {
    return std::min(1.0f, (transitionDuration - (transitionEndTime - clock)) / transitionDuration);
}

void RootController::DrawViewTransition() {
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateBlending);
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    GLCanvas::SetDefaultProjection();
    const float p = get_TransitionProgress();
    const Rectangle visible = get_VisibleBounds();
    // The old screen darkens to black over the first half, the new one emerges over the second.
    const bool firstHalf = p < 0.5f;
    const Visual::Texture2D* capture = firstHalf ? previousCapture.get() : nextCapture.get();
    // At p = 0.25 the old capture lies under black of alpha 0.5, at p = 0.5 the new one under full
    // black, and at p = 0.75 the black is back to 0.5.
    const float alpha = firstHalf ? 2 * p : 2 - 2 * p;
    if (capture != nullptr) {
        Visual::Grabber::DrawGrabbedImage(capture, 0, 0);
        Visual::DrawHelper::DrawSolidRectWOBorder(0, 0, visible.width, visible.height, RGBAColor(0, 0, 0, alpha));
    } else {
        ClearToBlack();
    }
    Renderer::Disable(Renderer::StateBlending);
}

void RootController::OnControllerViewHide(View* view) {
    // Recorded even with transitions off, since the show hook takes null to mean that no screen
    // has been up yet.
    lastHiddenView = view;
    if (transitionType == TransitionNone || view == nullptr) {
        return;
    }
    GLCanvas::SetDefaultProjection();
    ClearToBlack();
    view->Draw();
    ReleaseCapture(previousCapture);
    previousCapture = Visual::Grabber::Grab();
    ResetModelView();
}

void RootController::OnControllerViewShow(View* view) {
    (void)view;
    if (transitionType == TransitionNone || lastHiddenView == nullptr) {
        return; // the first screen of the run comes up without a fade
    }
    GLCanvas::SetDefaultProjection();
    ClearToBlack();
    // The end time is set before the incoming view is drawn, and clearing the flag holds the clock
    // still until the fade's first frame is on screen.
    transitionEndTime = clock + transitionDuration;
    frameDrawnSinceTick = false;
    // ShowView sets the active view before it calls here, so this finds the new screen. Without an
    // active controller the capture is plain black.
    if (activeController != nullptr) {
        if (View* shown = activeController->ActiveView()) {
            shown->Draw();
        }
    }
    ReleaseCapture(nextCapture);
    nextCapture = Visual::Grabber::Grab();
    ResetModelView();
}

int RootController::DropTransitionCaptures() {
    const int count = (previousCapture ? 1 : 0) + (nextCapture ? 1 : 0);
    ReleaseCapture(previousCapture);
    ReleaseCapture(nextCapture);
    transitionEndTime = -1; // a fade without its captures would only show black
    return count;
}

// An answer of false also means that activeController is set, which the mouse handlers rely on
// when they call through it untested.
bool RootController::InputBlocked() const {
    return activeController == nullptr || inputSuspended || IsTransitionRunning();
}

bool RootController::RouteTouches(std::span<const TouchLocation> touches,
                                  bool (ViewController::*phase)(std::span<const TouchLocation>)) {
    if (activeController == nullptr || inputSuspended) {
        return false;
    }
    if (IsTransitionRunning()) {
        return true; // swallowed: the fade shows no screen that could take it
    }
    TreeWalk::Guard walk;
    // The pointer names a virtual method, so the active controller's own override runs.
    return (activeController->*phase)(touches);
}

bool RootController::TouchesBeganwithEvent(std::span<const TouchLocation> touches) {
    return RouteTouches(touches, &ViewController::TouchesBeganwithEvent);
}

bool RootController::TouchesEndedwithEvent(std::span<const TouchLocation> touches) {
    return RouteTouches(touches, &ViewController::TouchesEndedwithEvent);
}

bool RootController::TouchesMovedwithEvent(std::span<const TouchLocation> touches) {
    return RouteTouches(touches, &ViewController::TouchesMovedwithEvent);
}

bool RootController::BackButtonPressed() {
    if (activeController == nullptr) {
        return false;
    }
    // Unlike a touch, a back press counts as used while input is suspended, though nobody receives
    // it.
    if (inputSuspended || IsTransitionRunning()) {
        return true;
    }
    TreeWalk::Guard walk;
    return activeController->BackButtonPressed();
}

// Goes through during a fade and with input suspended, unlike the input handlers.
bool RootController::EnsurePaused() {
    if (activeController == nullptr) {
        return false;
    }
    TreeWalk::Guard walk;
    return activeController->EnsurePaused();
}

void RootController::MouseMoved(float x, float y) {
    if (InputBlocked()) {
        return;
    }
    TreeWalk::Guard walk;
    activeController->MouseMoved(x, y);
}

void RootController::HandleMouseWheel(int delta) {
    if (InputBlocked()) {
        return;
    }
    TreeWalk::Guard walk;
    activeController->HandleMouseWheel(delta);
}

} // namespace Vinesnap::Framework::Core
