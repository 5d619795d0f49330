/*
 * Carries the host from command line to shutdown. StartUp reads the options, brings SDL up, picks
 * a graphics device and builds the services in dependency order, and Run then alternates between
 * draining events and advancing the loop until quitRequested_ is set. Input reaches the game
 * through hooks on the input router, with the window-dependent ones attached separately so that
 * they can follow a replaced window. The host owns the services while PlatformServices is handed
 * plain pointers to them, so Dispose clears each registration before it frees the object behind
 * it.
 */
#include "desktop/sdl_desktop_host.hpp"

#include "canvas/canvas_asset_platform.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "core/common/content_paths.hpp"
#include "core/framework/core/app_version.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/headless_host.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "desktop/crash/crash_handlers.hpp"
#include "desktop/integration_settings.hpp"
#include "desktop/media/desktop_video_player_factory.hpp"
#include "desktop/presence/rpc_helpers.hpp"
#include "desktop/renderer_probe.hpp"
#include "desktop/system_shell.hpp"
#include "desktop/update/desktop_update_service.hpp"
#include "desktop_platform/audio/sdl_audio_backend.hpp"
#include "desktop_platform/desktop_file_watcher_factory.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/platform_errors.hpp"
#include "desktop_platform/sdl_cursor_service.hpp"
#include "desktop_platform/sdl_gamepad_service.hpp"
#include "desktop_platform/sdl_input_router.hpp"
#include "desktop_platform/sdl_support.hpp"
#include "desktop_platform/sdl_window_service.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace Vinesnap::Desktop {

namespace {

using Framework::Core::Application;
using Framework::Core::GameLifecycle;
using Framework::Core::Preferences;
using Framework::Platform::PlatformServices;
namespace Keys = Framework::Core::PreferenceKeys;

Framework::Diagnostics::Logger HostLog() {
    return Framework::Diagnostics::Log::For("Sdl.Host");
}

// The cast truncates to whole 100 ns ticks: 1,234 ns becomes 12 ticks. The epoch of the steady
// clock is arbitrary, so only differences between two readings mean anything.
std::int64_t SteadyTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, SdlDesktopHost::TicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first occurrence of the option wins. A trailing option with no value after it counts as
// absent, which StartUp then turns into "auto".
std::optional<std::string> RendererValue(std::span<const std::string> args) {
    const auto found = std::find(args.begin(), args.end(), "--renderer");
    if (found == args.end() || found + 1 == args.end()) {
        return std::nullopt;
    }
    return *(found + 1);
}

} // namespace

SdlDesktopHost::SdlDesktopHost() : SdlDesktopHost(SteadyTicks) {}

// Both callbacks are built once and kept as members, so the loop can be handed the same two
// function objects on every pass. They capture this, which holds because the host can be neither
// copied nor assigned.
SdlDesktopHost::SdlDesktopHost(Clock clock) : clock_(std::move(clock)) {
    update_ = [this](float milliseconds) { Update(milliseconds); };
    draw_ = [this] { Draw(); };
}

// Also covers a run that left by an exception: StartUp can throw half-way, and Dispose tests what
// was really made before releasing it.
SdlDesktopHost::~SdlDesktopHost() {
    Dispose();
}

// Until StartUp sets clockStart_ at its very end, the offset is 0 and this is the raw clock
// reading.
std::int64_t SdlDesktopHost::Now() const {
    return clock_() - clockStart_;
}

const std::string& SdlDesktopHost::ResolveVersion() {
    return Framework::Core::AppVersion::get_Version();
}

std::string SdlDesktopHost::TitleFor(GraphicsBackendKind kind) {
    return std::string(ApplicationName) + " v" + ResolveVersion() + " | " + Platform::KindName(kind);
}

// Callers get a reference, so the fallback has to be a member that outlives the call rather than a
// temporary.
Framework::Platform::PendingKeyPresses& SdlDesktopHost::get_PendingKeyPresses() {
    return inputRouter_ ? inputRouter_->get_PendingKeyPresses() : noKeys_;
}

void SdlDesktopHost::Run(std::span<const std::string> args, std::ostream& out) {
    StartUp(args);
    while (!quitRequested_) {
        SDL_Event event;
        // The flag is tested again before each poll, so events queued behind a quit are left
        // unhandled, and the break below then skips the taps, steps and drawing of that pass.
        while (!quitRequested_ && SDL_PollEvent(&event) != 0) {
            gamepads_->HandleEvent(event);
            inputRouter_->HandleEvent(event);
        }
        if (quitRequested_) {
            break;
        }
        // Taps go in after the real events and before the steps, so that the steps of this same
        // pass can already see them.
        InjectScheduledTaps();
        loop_.Advance(Now(), update_, draw_);
        // A crash on another thread has its box shown here, with the game frozen behind it.
        Crash::CrashHandlers::ShowPendingBox();
        SDL_Delay(1);
    }
    const std::string_view controller = Framework::Core::HeadlessHost::ActiveControllerName();
    HostLog().Write(SdlDesktopHostLog::RunEnded, presentedFrames_, controller);
    out << "[sdl] presented " << presentedFrames_ << " frames; active controller = " << controller << std::endl;
}

void SdlDesktopHost::StartUp(std::span<const std::string> args) {
    frameLimit_ = ScriptedRun::FrameLimit(args);
    screenshotPath_ = ScriptedRun::ScreenshotPath(args);
    for (const ScheduledTapEvent& tap : ScriptedRun::ScheduleTaps(args)) {
        taps_.push_back(tap);
    }
    for (const std::int32_t frame : ScriptedRun::ScheduleLosses(args)) {
        losses_.push_back(frame);
    }
    dialogEnabled_ = std::find(args.begin(), args.end(), "--sdl-frames") == args.end();
    // Parsed before SDL is touched, so a bad option fails while there is still nothing to shut
    // down. The recovery coordinator gets the same choice and so works under the same constraint
    // as the first selection.
    explicitKind_ = BackendSelector::ParseRendererOption(RendererValue(args).value_or("auto"));
    recovery_.emplace(PlatformName, explicitKind_);

    // SDL2 has no application metadata call: the name goes to its hint, the identifier to the
    // window class (an environment setting SDL reads; one the user set wins).
    SDL_SetHint(SDL_HINT_APP_NAME, ApplicationName);
    // The class names have to be in the environment before video starts below, because SDL picks
    // them up while its video driver comes up.
    setenv("SDL_VIDEO_X11_WMCLASS", ApplicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", ApplicationId, 0);
    Platform::RequireDisplayVideoDriver();
    // Video is left out of these flags on purpose of the separate check below; the game controller
    // flag brings the joystick subsystem with it.
    if (SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        throw Platform::SdlFailure();
    }
    // Set before video is tried, so that Dispose still calls SDL_Quit if StartVideo fails and the
    // next throw leaves the start-up.
    sdlStarted_ = true;
    // Video on its own, so that a display SDL cannot reach is told apart from any other failure.
    if (!Platform::StartVideo()) {
        throw Platform::NoDisplayError(Platform::SdlErrorText());
    }
    Platform::SdlThread::RecordMainThread();

    // The window belongs to the graphics device, so there is none before this call. The title
    // names the chosen kind and can only be set afterwards.
    SelectDevice();
    SDL_SetWindowTitle(Device()->Window(), TitleFor(selection_.Kind).c_str());

    const std::filesystem::path contentRoot =
        Rendering::Canvas::CanvasAssetPlatform::ResolveContentRoot(Helpers::ContentPaths::GetExecutableFolder());
    contentStore_ = std::make_unique<Framework::Platform::FileContentStore>(contentRoot);
    PlatformServices::set_ContentStore(contentStore_.get());

    // Without a sound device the game runs silent; the back-end has logged why.
    audio_ = Audio::SdlAudioBackend::TryOpen(contentRoot);
    const bool audioOn = audio_ != nullptr;
    const Framework::Diagnostics::Logger log = HostLog();
    log.Write(SdlDesktopHostLog::Renderer, Platform::KindName(selection_.Kind), audioOn ? "on" : "unavailable");
    // The level is tested first so that no failure texts are built when nothing would record them.
    if (log.IsEnabled(Framework::Diagnostics::LogLevel::Error)) {
        for (const RendererFailure& failure : selection_.Failures) {
            log.Write(SdlDesktopHostLog::RejectedRenderer, Platform::KindName(failure.Kind), failure.Message());
        }
    }

    // The order of these steps matters: the window's size and state are read from the loaded
    // preferences, and AttachWindow uses the input router without a null check and creates the
    // windowService_ that is initialized next.
    Preferences::LoadPreferences();
    MakeInputRouter();
    AttachWindow(*Device());
    windowService_->Initialize(Preferences::GetIntForKey(Keys::PREFS_WINDOW_WIDTH),
                               Preferences::GetIntForKey(Keys::PREFS_WINDOW_HEIGHT),
                               Preferences::GetBooleanForKey(Keys::PREFS_WINDOW_FULLSCREEN),
                               Preferences::GetBooleanForKey(Keys::PREFS_WINDOW_MAXIMIZED));

    gamepads_ = std::make_unique<Platform::SdlGamepadService>();
    gamepads_->OpenConnected();

    cursor_ = std::make_unique<Platform::SdlCursorService>();
    cursor_->Load(contentRoot / "images" / "cursor.png", contentRoot / "images" / "cursor_active.png");
    cursor_->set_PixelScaleSource([this] { return windowService_ ? windowService_->PixelScale() : 1.0f; });
    // Pumping first moves what the system still holds into SDL's queue, where the flushes can
    // reach it. The two ranges cover mouse motion, buttons and wheel, then finger down, up and
    // motion. A release may be among the dropped events, so the router must forget its pointers
    // too, or it could go on treating one as held.
    cursor_->set_PendingPointerInputClearer([this] {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
        SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
        inputRouter_->ForgetPointers();
    });

    PlatformServices::set_Host(this);
    PlatformServices::set_Cursor(cursor_.get());
    fileWatcherFactory_ = std::make_unique<Platform::DesktopFileWatcherFactory>();
    PlatformServices::set_FileWatcherFactory(fileWatcherFactory_.get());
    PlatformServices::set_VideoPlayerFactory(videoPlayerFactory_ ? videoPlayerFactory_
                                                                 : &Media::DesktopVideoPlayerFactory::Create);
    updateService_ = std::make_unique<Update::DesktopUpdateService>();
    PlatformServices::set_UpdateService(updateService_.get());
    presence_ = std::make_unique<Presence::RPCHelpers>(std::string(IntegrationSettings::PresenceApplicationId()));
    PlatformServices::set_Presence(presence_.get());

    // The back-end and the asset platform share registry_, so both work from one record of canvas
    // resources. Both also need the device, which is why they come after SelectDevice.
    renderBackend_ = std::make_unique<Rendering::Canvas::CanvasRenderBackend>(*Device(), &registry_);
    PlatformServices::set_RenderBackend(renderBackend_.get());
    assetPlatform_ =
        std::make_unique<Rendering::Canvas::CanvasAssetPlatform>(*contentStore_, Device()->Context(), &registry_);

    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(Device()->Window(), &width, &height);
    SDL_GetWindowSizeInPixels(Device()->Window(), &pixelWidth, &pixelHeight);
    // Ratio of physical pixels to window units: a window 1280 wide backed by 2560 pixels gives
    // 2.0. A width of 0 would divide by zero, so it falls back to 1.0.
    const float pixelScale = width > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(width) : 1.0f;
    Framework::Core::GameBootstrap::Initialize(assetPlatform_.get(), audio_.get(), width, height,
                                               Framework::LanguageHelper::FromSystemCulture(), pixelScale);
    // Set only once Initialize has returned; Dispose uses it to decide whether there is a runtime
    // to tear down. audio_ may have been passed as null above.
    runtimeStarted_ = true;
    windowService_->RefreshSurface();

    // Taken last, so that the time spent starting up is not counted as game time. Now() restarts
    // near 0 here, and the loop is primed with that new origin.
    clockStart_ = clock_();
    loop_.Prime(Now());
}

BackendSelector::Create<Platform::SdlGraphicsDevice> SdlDesktopHost::DeviceFactory() const {
    if (deviceFactory_) {
        return deviceFactory_;
    }
    // The return type is spelled out because a lambda would otherwise deduce a value and try to
    // copy the device instead of passing the reference on.
    return [](GraphicsBackendKind kind, Platform::CandidateLifetime& lifetime) -> Platform::SdlGraphicsDevice& {
        return CreateDevice(kind, lifetime);
    };
}

// Takes the preference order for this platform, lets the marker read from the save directory
// filter it, and tries what remains. It runs before the preferences are loaded, so it may rely on
// the save directory but not on any stored setting.
void SdlDesktopHost::SelectDevice() {
    const std::vector<GraphicsBackendKind> order = BackendSelector::PreferenceOrder(PlatformName, explicitKind_);
    const std::filesystem::path markerPath =
        std::filesystem::path(Preferences::get_SaveDirectory()) / RendererMemory::FileName;
    marker_.emplace(markerPath, RendererMemory::Read(markerPath));
    const std::vector<GraphicsBackendKind> candidates = marker_->Filter(order);
    const bool forced = explicitKind_.has_value();
    const BackendSelector::Create<Platform::SdlGraphicsDevice> create = DeviceFactory();
    selection_ = BackendSelector::Attempt<Platform::SdlGraphicsDevice>(
        candidates,
        [this, forced, &create](GraphicsBackendKind kind,
                                Platform::CandidateLifetime& lifetime) -> Platform::SdlGraphicsDevice& {
            // The probe makes its device in a child process, so a driver crash there ends the
            // child and not the game. It comes before BeginAttempt: if it throws, no attempt has
            // been begun for that kind and create is not reached.
            if (RendererProbe::Required(PlatformName, forced, kind)) {
                RendererProbe::Run(probeCommand_ ? *probeCommand_
                                                 : RendererProbe::Command(RendererProbe::ProgramPath()));
            }
            marker_->BeginAttempt(kind);
            return create(kind, lifetime);
        },
        [](Platform::SdlGraphicsDevice& device) { ValidateDevice(device); }, [this] { marker_->Absolve(); });
    // Reached only when Attempt returned normally; if it throws, no success is recorded.
    marker_->RecordSuccess();
}

// Sets the hooks that do not depend on a window, once per run. Those that do are set by
// AttachWindow, which can run again for another window.
void SdlDesktopHost::MakeInputRouter() {
    inputRouter_ = std::make_unique<Platform::SdlInputRouter>();
    // Each touch is passed on alone, as a span of one over the caller's object, so the span is
    // valid only during this call.
    inputRouter_->set_Touch([](const Framework::Core::TouchLocation& touch) {
        GameLifecycle::ProcessTouches(std::span<const Framework::Core::TouchLocation>(&touch, 1));
    });
    // Pointer events can arrive while there is no root controller, so the existing one is looked
    // up each time and the event is dropped if there is none.
    inputRouter_->set_MouseMoved([](Framework::Core::Vector view) {
        if (Framework::Core::RootController* root = Application::ExistingRootController()) {
            root->MouseMoved(Framework::Visual::ScreenPresentation::TransformViewToGameX(view.x),
                             Framework::Visual::ScreenPresentation::TransformViewToGameY(view.y));
        }
    });
    inputRouter_->set_Wheel([](int steps, bool) {
        if (Framework::Core::RootController* root = Application::ExistingRootController()) {
            root->HandleMouseWheel(steps);
        }
    });
    // A movie is stopped before the game hears of the press, so BackPressed runs with playback
    // already told to stop.
    inputRouter_->set_Back([] {
        if (Framework::Media::MovieMgr* movies = Application::ExistingMovieMgr()) {
            movies->Stop();
        }
        GameLifecycle::BackPressed();
    });
    inputRouter_->set_FocusChanged([this](bool focused) { OnFocusChanged(focused); });
    // Exit only raises a flag. The handler returns normally and Run leaves its loops at the next
    // test.
    inputRouter_->set_Quit([this] { Exit(); });
}

void SdlDesktopHost::AttachWindow(Platform::SdlGraphicsDevice& device) {
    windowService_ = std::make_unique<Platform::SdlWindowService>(device.Window());
    PlatformServices::set_Window(windowService_.get());
    inputRouter_->set_WindowId(SDL_GetWindowID(device.Window()));
    // The hooks ask for the host's current window, which recovery replaces and abandoning forgets.
    inputRouter_->set_ViewSize([this] {
        return windowService_ ? Platform::SdlInputRouter::Size{windowService_->Width(), windowService_->Height()}
                              : Platform::SdlInputRouter::Size{};
    });
    inputRouter_->set_WindowToView([this](float x, float y) {
        return windowService_ ? windowService_->MapWindowToView(x, y) : Framework::Core::Vector(x, y);
    });
    inputRouter_->set_ToggleFullScreen([this] {
        if (windowService_) {
            windowService_->ToggleFullScreen();
        }
    });
    // Resizes arrive while Run drains events, so a device lost here needs a guard of its own. The
    // device is resized before the surface is refreshed, so that the refresh sees the new size.
    inputRouter_->set_Resized([this] {
        GuardDevice([this] {
            if (Device() != nullptr && windowService_) {
                Device()->Resize();
                windowService_->RefreshSurface();
            }
        });
    });
}

void SdlDesktopHost::OnFocusChanged(bool focused) {
    HostLog().Write(SdlDesktopHostLog::FocusChanged, focused);
    if (focused) {
        GameLifecycle::ResumeRuntime();
    } else {
        // Losing focus pauses the game itself only in a normal run. With a frame limit of 0 the
        // loop below is paused as well; with a limit of 300 it keeps running.
        if (frameLimit_ == 0) {
            if (Framework::Core::RootController* root = Application::ExistingRootController()) {
                root->EnsurePaused();
            }
        }
        GameLifecycle::PauseRuntime();
    }
    // A scripted run goes on unfocused, so that it reaches its limit without a person.
    loop_.set_Paused(!focused && frameLimit_ == 0);
    // Primed on both changes, so that the loop counts from now and not from before the focus
    // changed.
    loop_.Prime(Now());
}

void SdlDesktopHost::OpenUrl(std::string_view url) {
    // A link that cannot be opened is logged and goes no further, so the game code that asked for
    // it carries on.
    try {
        SystemShell::OpenUrl(url);
    } catch (const std::exception& error) {
        HostLog().Write(SdlDesktopHostLog::OpenUrlFailed, error, url);
    }
}

void SdlDesktopHost::Dispose() {
    if (disposed_) {
        return;
    }
    // Set before any work, so that a second call, such as the destructor's after an explicit one,
    // returns at once.
    disposed_ = true;
    if (PlatformServices::get_UpdateService() != nullptr && updateService_) {
        updateService_->Cancel();
    }
    // The window service is made only after the preferences were loaded, so a start-up that failed
    // earlier does not write out settings it never read. No loop pass follows to carry out the
    // request, so Update is called directly.
    if (windowService_) {
        windowService_->SavePreferences();
        Preferences::RequestSave();
        Preferences::Update(true);
    }
    PlatformServices::set_Presence(nullptr);
    if (presence_) {
        presence_->Dispose();
        presence_.reset();
    }
    // The game's textures and sounds go before the platform objects they were made on.
    if (runtimeStarted_) {
        GameLifecycle::DisposeRuntime();
        Framework::Platform::IAssetPlatform::Install(nullptr);
        runtimeStarted_ = false;
    }
    DisposeAudio();
    // Everything is unregistered before the objects are freed below, so that PlatformServices is
    // not left with pointers to dead services. The content store stays registered until the device
    // has been released.
    PlatformServices::set_VideoPlayerFactory(nullptr);
    PlatformServices::set_Host(nullptr);
    PlatformServices::set_Cursor(nullptr);
    PlatformServices::set_FileWatcherFactory(nullptr);
    PlatformServices::set_UpdateService(nullptr);
    PlatformServices::set_Window(nullptr);
    PlatformServices::set_RenderBackend(nullptr);
    if (gamepads_) {
        gamepads_->Dispose();
        gamepads_.reset();
    }
    if (cursor_) {
        cursor_->Dispose();
        cursor_.reset();
    }
    if (renderBackend_) {
        renderBackend_->Dispose();
        renderBackend_.reset();
    }
    if (assetPlatform_) {
        assetPlatform_->Dispose();
        assetPlatform_.reset();
    }
    // Goes before the device, because it was built on that device's window.
    windowService_.reset();
    fileWatcherFactory_.reset();
    // The destructor runs this code, and an exception leaving a destructor would end the process.
    // Catching it here also lets the steps below go on to SDL_Quit.
    try {
        selection_.Dispose();
    } catch (const std::exception& error) {
        HostLog().Write(SdlDesktopHostLog::ShutdownReleaseFailed, error);
    }
    selection_.Lifetime.reset();
    PlatformServices::set_ContentStore(nullptr);
    contentStore_.reset();
    // Comes last, since the window, cursor and controllers released above are SDL objects that
    // need the library still running.
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
}

} // namespace Vinesnap::Desktop
