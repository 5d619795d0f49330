#pragma once

#include "core/framework/core/touch_location.hpp"
#include "core/framework/language.hpp"

#include <span>

namespace Vinesnap::Framework::Core {

class Application;

// The entry points through which the host drives the game every frame: a fixed tick, a draw, the
// pointer touches, the back key, pause and resume, and surface-size changes. It owns the one
// application object. Main thread only.
class GameLifecycle {
public:
    static constexpr int StateNotStarted = 0;
    static constexpr int StateStarted = 1;
    static constexpr int StateRunning = 2;

    GameLifecycle() = delete;

    // Creates the application object once; a second call only logs that it runs already.
    static void InitRuntime(Language language);
    static void OnSurfaceChanged(int width, int height, float pixelScale);
    // Timers first, then the root controller. Nothing before the runtime exists or while paused.
    static void Tick(float milliseconds);
    // Between the host's begin-frame and end-frame calls.
    static void OnDrawFrame();
    static void RenderFrame();
    // Offers the batch to the touch delegate as ended, began and moved touches, in that order.
    static void ProcessTouches(std::span<const TouchLocation> touches);
    static bool BackPressed();
    // Sound, movies and textures; each a second time does nothing.
    static void PauseRuntime();
    static void ResumeRuntime();

    static Application* get_Runtime();
    static int get_State();
    static void set_State(int state);
    static bool get_Paused();

    // Disposes the application's managers and the application object and returns to the state
    // before InitRuntime. The process entry calls it before the platform objects go away; tests
    // between runs.
    static void DisposeRuntime();
    // The game's own process-wide state of a run (kept outside the application object) is reset by
    // hooks it registers here once; DisposeRuntime runs each of them, in order, after the
    // application is gone. A hook registered twice runs once.
    static void AddDisposeHook(void (*hook)());
};

} // namespace Vinesnap::Framework::Core
