#pragma once

#include "canvas/canvas_resource_registry.hpp"
#include "core/framework/diagnostics/log_message.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/movie_press_action.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "desktop/backend_selector.hpp"
#include "desktop/child_process.hpp"
#include "desktop/graphics_recovery_coordinator.hpp"
#include "desktop/renderer_memory.hpp"
#include "desktop/scripted_run.hpp"
#include "desktop/sdl_host_loop.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Platform {
class FileContentStore;
}
namespace Vinesnap::Rendering::Canvas {
class CanvasAssetPlatform;
class CanvasRenderBackend;
} // namespace Vinesnap::Rendering::Canvas
namespace Vinesnap::Desktop::Audio {
class SdlAudioBackend;
}
namespace Vinesnap::Desktop::Presence {
class RPCHelpers;
}
namespace Vinesnap::Desktop::Update {
class DesktopUpdateService;
}
namespace Vinesnap::Desktop::Platform {
class DesktopFileWatcherFactory;
class GraphicsDeviceLostException;
class SdlCursorService;
class SdlGamepadService;
class SdlGraphicsDevice;
class SdlInputRouter;
class SdlWindowService;
} // namespace Vinesnap::Desktop::Platform

namespace Vinesnap::Desktop {

struct SdlDesktopHostLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using Message = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr Message<std::string_view> OpenUrlFailed{"OpenUrlFailed", 1110196395, LogLevel::Error,
                                                             "Could not open URL {Url}"};
    static constexpr Message<> ShutdownReleaseFailed{"ShutdownReleaseFailed", 396647219, LogLevel::Error,
                                                     "Could not release the renderer on the way out"};
    static constexpr Message<std::string, std::string_view> Renderer{"Renderer", 1498036510, LogLevel::Information,
                                                                     "Renderer {Renderer}, audio {AudioState}"};
    static constexpr Message<std::string, std::string> RejectedRenderer{"RejectedRenderer", 1373347592, LogLevel::Error,
                                                                        "Rejected {Renderer}: {Reason}"};
    static constexpr Message<std::string_view> MoviePress{"MoviePress", 1498932038, LogLevel::Debug,
                                                          "Press on a cutscene: {Action}"};
    static constexpr Message<bool> FocusChanged{"FocusChanged", 1984683223, LogLevel::Debug,
                                                "Window focused={Focused}; pausing or resuming the runtime"};
    static constexpr Message<std::string> DeviceLost{"DeviceLost", 1957510657, LogLevel::Error,
                                                     "Device lost: {Reason}"};
    static constexpr Message<std::string, int, int, int, int> Recovered{
        "Recovered", 421758970, LogLevel::Information,
        "Recovered on {Renderer} at frame {Frame}: {ReloadedAssets} assets reloaded, {RebuiltTextures} textures "
        "rebuilt, {DroppedCaptures} captures dropped"};
    static constexpr Message<std::string> Abandoning{"Abandoning", 992477110, LogLevel::Error, "{Reason}"};
    static constexpr Message<double, std::string> Booted{"Booted", 381684668, LogLevel::Information,
                                                         "First frame after {ElapsedMs:F0} ms; {Memory}"};
    // The summary line of standard output, kept in the log as well.
    static constexpr Message<int, std::string_view> RunEnded{
        "RunEnded", 381684669, LogLevel::Information, "Presented {Frames} frames; active controller = {Controller}"};
};

// The windowed host: starts SDL, has a graphics device chosen, builds the platform services around
// it and hands them to the game, then runs the single-threaded main loop (drain the events, advance
// in fixed steps of 1/60 s, draw one frame after the steps, sleep 1 ms) until something asks it to
// quit, and shuts everything down in a fixed order. It is the game's IHostApp. Main thread only.
class SdlDesktopHost final : public Framework::Platform::IHostApp {
public:
    // A monotonic clock in 100-nanosecond ticks.
    using Clock = std::function<std::int64_t()>;

    static constexpr const char* PlatformName = "linux";
    static constexpr const char* ApplicationName = "Vinesnap";
    // The application's reverse-domain identifier (the window class on X11).
    static constexpr const char* ApplicationId = "games.vinesnap.Vinesnap";
    static constexpr std::int64_t TicksPerSecond = 10000000;
    // Losses without a presented frame in between that are still recovered from.
    static constexpr int LossLimit = 4;

    SdlDesktopHost();
    // With another clock (tests); the host counts from the clock's value when its main loop
    // begins, and from 0 before.
    explicit SdlDesktopHost(Clock clock);
    ~SdlDesktopHost() override;
    SdlDesktopHost(const SdlDesktopHost&) = delete;
    SdlDesktopHost& operator=(const SdlDesktopHost&) = delete;

    // Start-up, the main loop until quit, then the summary line on `out`. Every failure of the
    // start-up (a bad option, SDL not starting, no graphics kind) leaves it.
    void Run(std::span<const std::string> args, std::ostream& out);
    // Releases everything the run made, in order; once only.
    void Dispose();

    // One fixed step, one frame, the guarded body of a frame.
    void Update(float milliseconds);
    void Draw();
    void DrawFrame();
    // Runs the action; a lost device inside it is handed to RecoverDevice, other failures pass.
    void GuardDevice(const std::function<void()>& action);
    void RecoverDevice(const Platform::GraphicsDeviceLostException& loss);
    // Gives up in order: saves what it can, tells the player (not in scripted runs) and quits.
    void Abandon(const std::string& reason);
    void AttachWindow(Platform::SdlGraphicsDevice& device);
    void InjectScheduledTaps();
    void ReportBoot();

    // IHostApp.
    void Exit() override { quitRequested_ = true; }
    // Hands an https address from the network (the release page) to the system's opener.
    void OpenUrl(std::string_view url) override;
    void DrawMovie() override;
    Framework::Platform::PendingKeyPresses& get_PendingKeyPresses() override;

    // "Vinesnap v<version> | <kind>".
    static std::string TitleFor(GraphicsBackendKind kind);
    static const std::string& ResolveVersion();

    // The initialised device of a kind, registered in the lifetime before it is initialised.
    static Platform::SdlGraphicsDevice& CreateDevice(GraphicsBackendKind kind, Platform::CandidateLifetime& lifetime);
    static Platform::SdlGraphicsDevice& CreateAngleDevice(Platform::CandidateLifetime& lifetime);
    // Draws the validation frame and reads its middle back; throws
    // Framework::Core::InvalidOperationError with the reason when it shows no shading.
    static void ValidateDevice(Platform::SdlGraphicsDevice& device);
    // The probe child ("--sdl-probe-gl" alone): 0 when OpenGL is made and validated, else 1 with the
    // reason on `err`.
    static int ProbeOpenGl(std::ostream& err);
    // How a movie press acts: only a press that began while the movie showed counts.
    static Framework::Platform::MoviePressAction MoviePressActionFor(bool pressed, bool armed, bool paused);

    // The probe child to run instead of this program's own file (tests run the game's).
    void set_ProbeCommand(ChildCommand command) { probeCommand_ = std::move(command); }
    // The graphics devices the run makes, at start-up and after a loss, instead of CreateDevice's
    // (tests give devices that fail as a test needs).
    void set_DeviceFactory(BackendSelector::Create<Platform::SdlGraphicsDevice> factory) {
        deviceFactory_ = std::move(factory);
    }
    // The movie player the run installs instead of the FFmpeg one (tests give a scripted player).
    void set_VideoPlayerFactory(Framework::Platform::PlatformServices::VideoPlayerFactoryFunction factory) {
        videoPlayerFactory_ = std::move(factory);
    }

    int PresentedFrames() const { return presentedFrames_; }
    bool QuitRequested() const { return quitRequested_; }
    std::int64_t Now() const;

private:
    void StartUp(std::span<const std::string> args);
    void SelectDevice();
    void MakeInputRouter();
    void OnFocusChanged(bool focused);
    void WriteScreenshot();
    void ShowAbandonDialog(const std::string& message);
    void DisposeAudio();
    Platform::SdlGraphicsDevice* Device() const { return selection_.Device; }
    BackendSelector::Create<Platform::SdlGraphicsDevice> DeviceFactory() const;

    Clock clock_;
    std::int64_t clockStart_ = 0; // the clock's value when the main loop began

    Rendering::Canvas::CanvasResourceRegistry registry_;
    SdlHostLoop loop_;
    std::function<void(float)> update_;
    std::function<void()> draw_;

    std::optional<GraphicsBackendKind> explicitKind_;
    std::optional<ChildCommand> probeCommand_;
    BackendSelector::Create<Platform::SdlGraphicsDevice> deviceFactory_;
    std::optional<GraphicsRecoveryCoordinator> recovery_;
    Framework::Platform::PlatformServices::VideoPlayerFactoryFunction videoPlayerFactory_;
    std::optional<RendererMemory> marker_;
    GraphicsSelection<Platform::SdlGraphicsDevice> selection_;
    std::unique_ptr<Framework::Platform::FileContentStore> contentStore_;
    std::unique_ptr<Audio::SdlAudioBackend> audio_;
    std::unique_ptr<Platform::SdlInputRouter> inputRouter_;
    std::unique_ptr<Platform::SdlWindowService> windowService_;
    std::unique_ptr<Platform::SdlGamepadService> gamepads_;
    std::unique_ptr<Platform::SdlCursorService> cursor_;
    std::unique_ptr<Platform::DesktopFileWatcherFactory> fileWatcherFactory_;
    std::unique_ptr<Update::DesktopUpdateService> updateService_;
    std::unique_ptr<Presence::RPCHelpers> presence_;
    std::unique_ptr<Rendering::Canvas::CanvasRenderBackend> renderBackend_;
    std::unique_ptr<Rendering::Canvas::CanvasAssetPlatform> assetPlatform_;
    Framework::Platform::PendingKeyPresses noKeys_; // before the input router exists

    std::optional<std::string> screenshotPath_;
    std::deque<ScheduledTapEvent> taps_;
    std::deque<std::int32_t> losses_;
    int presentedFrames_ = 0;
    int frameLimit_ = 0;
    int lossesWithoutFrame_ = 0;
    bool quitRequested_ = false;
    bool sdlStarted_ = false;
    bool runtimeStarted_ = false;
    bool movieDrawn_ = false;
    bool moviePressArmed_ = false;
    bool dialogEnabled_ = true;
    bool booted_ = false;
    bool disposed_ = false;
    std::int64_t nextPreferenceSave_ = TicksPerSecond;
};

} // namespace Vinesnap::Desktop
