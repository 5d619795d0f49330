/*
 * Turns the host's calls into work for the one application object, the root controller and the
 * touch delegate. A static record holds that object, the drawing state and the paused flag, and
 * the entry points read or change it. InitRuntime must come before Tick has an effect, and a
 * caller must set StateStarted before OnDrawFrame shows the game instead of plain black.
 * PauseRuntime and ResumeRuntime switch on the paused flag, which stops ticks but not drawing.
 * DisposeRuntime returns the record to its first values, so that InitRuntime can start another run
 * in the same process.
 */
#include "core/framework/core/game_lifecycle.hpp"

#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/gl_canvas.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tree_walk.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace Vinesnap::Framework::Core {

using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using Visual::TreeWalk;

namespace {

struct GameLifecycleLog {
    static constexpr LogMessage<> AlreadyInitialized{"AlreadyInitialized", 1, LogLevel::Warning,
                                                     "Init requested while the runtime is already running; ignored."};
};

// The three fields change independently: InitRuntime fills only the pointer, so a runtime can
// exist while the state is still StateNotStarted.
struct LifecycleState {
    std::unique_ptr<Application> runtime;
    int state = GameLifecycle::StateNotStarted;
    bool paused = false;
};

// Built on the first call, so code that runs before main() can use it whatever the order in which
// files are initialised.
LifecycleState& Lifecycle() {
    static LifecycleState lifecycle;
    return lifecycle;
}

// Kept apart from LifecycleState because DisposeRuntime leaves the list filled: hooks registered
// once run again at the end of each later run.
std::vector<void (*)()>& DisposeHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

constexpr std::uint32_t OpaqueBlack = 0xFF000000u;

} // namespace

// A link, not ownership: it is null before InitRuntime, and a copy kept across DisposeRuntime
// dangles.
Application* GameLifecycle::get_Runtime() {
    return Lifecycle().runtime.get();
}

int GameLifecycle::get_State() {
    return Lifecycle().state;
}

void GameLifecycle::set_State(int state) {
    Lifecycle().state = state;
}

bool GameLifecycle::get_Paused() {
    return Lifecycle().paused;
}

void GameLifecycle::InitRuntime(Language language) {
    LifecycleState& lifecycle = Lifecycle();
    if (lifecycle.runtime) {
        Diagnostics::Log::For("Application").Write(GameLifecycleLog::AlreadyInitialized);
        return;
    }
    // Set before the application is made, so that whatever its constructor and launch read is
    // already in the chosen language.
    LanguageHelper::set_CurrentLanguage(language);
    MathHelper::FmInit();
    // Stored before the launch call, so get_Runtime already returns the object while
    // ApplicationDidFinishLaunching runs.
    lifecycle.runtime = std::make_unique<Application>();
    lifecycle.runtime->ApplicationDidFinishLaunching();
}

void GameLifecycle::OnSurfaceChanged(int width, int height, float pixelScale) {
    if (!Visual::ScreenPresentation::SetSurfaceSize(width, height, pixelScale)) {
        return; // the same layout, or a size of zero (a minimised window)
    }
    // Without a root the new layout is still stored above; there is just no screen to lay out yet.
    RootController* root = Application::ExistingRootController();
    if (root == nullptr) {
        return;
    }
    TreeWalk::Guard walk;
    const Visual::ViewportLayoutSnapshot& layout = Visual::ScreenPresentation::Current();
    root->Relayout(layout);
    // -1 means no active child. Only the active child's tree is laid out here, after the root
    // itself.
    if (root->activeChildID != -1) {
        ViewController::RelayoutTree(root->GetChild(root->activeChildID), layout);
    }
}

void GameLifecycle::Tick(float milliseconds) {
    LifecycleState& lifecycle = Lifecycle();
    if (!lifecycle.runtime || lifecycle.paused) {
        return;
    }
    // The host counts in milliseconds, timers and screens in seconds: 16 gives 0.016.
    const float dt = milliseconds / 1000;
    // One walk for the timers and the screens: a timer or delayed call may end a screen.
    TreeWalk::Guard walk;
    Helpers::TimerManager::Update(dt);
    // Looked up after the timers have run, so that a change they made to the root is seen.
    if (RootController* root = Application::ExistingRootController()) {
        root->PerformTick(dt);
    }
}

void GameLifecycle::OnDrawFrame() {
    LifecycleState& lifecycle = Lifecycle();
    // The first draw after StateStarted moves on to StateRunning and already renders the game in
    // the same call.
    if (lifecycle.state == StateStarted) {
        lifecycle.state = StateRunning;
    }
    if (lifecycle.state == StateRunning) {
        RenderFrame();
    } else {
        Renderer::SetClearColor(OpaqueBlack);
        Renderer::Clear();
    }
}

void GameLifecycle::RenderFrame() {
    Renderer::SetClearColor(OpaqueBlack);
    Renderer::Clear();
    if (Lifecycle().runtime) {
        if (RootController* root = Application::ExistingRootController()) {
            root->PerformDraw();
        }
    }
}

// The whole batch goes to all three calls; nothing is sorted by phase here, so the delegate has to
// tell the touches apart.
void GameLifecycle::ProcessTouches(std::span<const TouchLocation> touches) {
    if (touches.empty()) {
        return;
    }
    TreeWalk::Guard walk;
    // Looked up before each call: a handler may change the delegate.
    if (ITouchDelegate* touchDelegate = Application::SharedCanvas().touchDelegate) {
        touchDelegate->TouchesEndedwithEvent(touches);
    }
    if (ITouchDelegate* touchDelegate = Application::SharedCanvas().touchDelegate) {
        touchDelegate->TouchesBeganwithEvent(touches);
    }
    if (ITouchDelegate* touchDelegate = Application::SharedCanvas().touchDelegate) {
        touchDelegate->TouchesMovedwithEvent(touches);
    }
}

// Without a delegate the result is false; otherwise the delegate's own answer goes back to the
// host.
bool GameLifecycle::BackPressed() {
    ITouchDelegate* touchDelegate = Application::SharedCanvas().touchDelegate;
    if (touchDelegate == nullptr) {
        return false;
    }
    TreeWalk::Guard walk;
    return touchDelegate->BackButtonPressed();
}

void GameLifecycle::PauseRuntime() {
    LifecycleState& lifecycle = Lifecycle();
    if (lifecycle.paused) {
        return;
    }
    Media::SoundMgr::PauseCore();
    Application::SharedMovieMgr().Pause();
    // Set before the application is told, so get_Paused is already true inside
    // ApplicationWillResignActive; ResumeRuntime likewise clears it before
    // ApplicationDidBecomeActive.
    lifecycle.paused = true;
    if (lifecycle.runtime) {
        lifecycle.runtime->ApplicationWillResignActive();
    }
    Visual::Texture2D::SuspendAll();
}

void GameLifecycle::ResumeRuntime() {
    LifecycleState& lifecycle = Lifecycle();
    if (!lifecycle.paused) {
        return;
    }
    Media::SoundMgr::UnpauseCore();
    Application::SharedMovieMgr().Resume();
    // Suspends once more before resuming, so that textures made or reloaded during the pause, as
    // GraphicsRecovery::Complete does, go through the same pair of steps as the rest.
    Visual::Texture2D::SuspendAll();
    Visual::Texture2D::ResumeAll();
    lifecycle.paused = false;
    if (lifecycle.runtime) {
        lifecycle.runtime->ApplicationDidBecomeActive();
    }
}

void GameLifecycle::DisposeRuntime() {
    LifecycleState& lifecycle = Lifecycle();
    // The shared managers go first, while the application object still exists.
    Application::DisposeShared();
    // The game fills these when its flow root is made; they would outlive the root they read.
    Preferences::SetCurrentPackSource(nullptr);
    Media::SoundMgr::set_MawbitSoundResolver(nullptr);
    lifecycle.runtime.reset();
    // Every timer and delayed call points into the runtime just gone; a runtime started later in
    // the same process must not run them.
    Helpers::TimerManager::StopAll();
    lifecycle.state = StateNotStarted;
    lifecycle.paused = false;
    // A copy: a hook may register another.
    const std::vector<void (*)()> hooks = DisposeHooks();
    for (void (*hook)() : hooks) {
        hook();
    }
}

// Null and repeated hooks are dropped; the others keep the order in which they were registered,
// which is the order they run in.
void GameLifecycle::AddDisposeHook(void (*hook)()) {
    std::vector<void (*)()>& hooks = DisposeHooks();
    if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) {
        hooks.push_back(hook);
    }
}

} // namespace Vinesnap::Framework::Core
