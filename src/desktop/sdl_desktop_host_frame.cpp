// The host's per-frame work: the fixed update, the guarded frame, movies, scripted taps, losses
// and screenshots, recovering from a lost device and giving up on one.
#include "desktop/sdl_desktop_host.hpp"

#include "canvas/canvas_asset_platform.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_video_frame_texture.hpp"
#include "canvas/codec/png_codec.hpp"
#include "canvas/painter.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/graphics_recovery.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/memory_report.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "desktop/crash/crash_dialog.hpp"
#include "desktop/logging_setup.hpp"
#include "desktop_platform/audio/sdl_audio_backend.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/sdl_cursor_service.hpp"
#include "desktop_platform/sdl_input_router.hpp"
#include "desktop_platform/sdl_window_service.hpp"

#include <SDL.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace Vinesnap::Desktop {

namespace {

using Framework::Core::Application;
using Framework::Core::GameLifecycle;
using Framework::Core::Preferences;
using Framework::Core::Renderer;
using Framework::Platform::MoviePressAction;

// Each presented frame gives textures restored after a device loss this long to get their pixels.
constexpr double RestoreSliceMs = 4.0;

Framework::Diagnostics::Logger HostLog() {
    return Framework::Diagnostics::Log::For("Sdl.Host");
}

// DrawMovie logs only actions other than Ignore, so of these names just "Resume" and "Skip" reach
// the log from there.
std::string_view ActionName(MoviePressAction action) {
    switch (action) {
    case MoviePressAction::Resume:
        return "Resume";
    case MoviePressAction::Skip:
        return "Skip";
    default:
        return "Ignore";
    }
}

// Milliseconds since this process started, from the kernel's record of its start; none when it
// cannot be read.
std::optional<double> MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields are counted after its last ")".
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // Skipping two characters passes the ")" and the space after it. The first token read is then
    // field 3 of the stat line, which is why the count starts at 3; field 22 is the start time in
    // clock ticks since boot.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            startTicks = std::stoull(field);
            break;
        }
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // startTicks is still 0 when the text ended before field 22. CLOCK_BOOTTIME includes time
    // spent suspended, as the kernel's start time does, so the two can be subtracted.
    if (startTicks == 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return std::nullopt;
    }
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    // At 100 ticks per second, 250000 ticks are 2500000 ms; with the boot clock at 2500.35 s, the
    // process is 350 ms old.
    const double startMs = static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
    const double elapsed = nowMs - startMs;
    return elapsed >= 0 ? std::optional<double>(elapsed) : std::nullopt;
}

} // namespace

void SdlDesktopHost::Update(float milliseconds) {
    GameLifecycle::Tick(milliseconds);
    // A key press nobody took during this update is gone.
    get_PendingKeyPresses().Clear();
    const std::int64_t now = Now();
    // Gives the preferences a chance to save at most once a second. The next deadline counts from
    // now, not from the old deadline, so a long stall leads to one call and not a burst.
    if (now >= nextPreferenceSave_) {
        Preferences::Update(false);
        nextPreferenceSave_ = now + TicksPerSecond;
    }
}

void SdlDesktopHost::Draw() {
    // A scheduled loss takes the place of this frame and goes straight to RecoverDevice without
    // being thrown. One entry is taken per call, and only the front is looked at, so the queue
    // must be in ascending frame order.
    if (!losses_.empty() && losses_.front() <= presentedFrames_) {
        losses_.pop_front();
        RecoverDevice(
            Platform::GraphicsDeviceLostException("Loss injected at frame " + std::to_string(presentedFrames_) + "."));
        return;
    }
    GuardDevice([this] { DrawFrame(); });
    if (assetPlatform_) {
        assetPlatform_->ReleaseFreedImages();
    }
}

// Turns a lost device into a recovery; other exceptions pass through to the caller. A normal
// return therefore does not mean the action finished, and a device pointer fetched before the call
// may be stale after it.
void SdlDesktopHost::GuardDevice(const std::function<void()>& action) {
    try {
        action();
    } catch (const Platform::GraphicsDeviceLostException& loss) {
        RecoverDevice(loss);
    }
}

void SdlDesktopHost::DrawFrame() {
    Platform::SdlGraphicsDevice* device = Device();
    // A frame that cannot be acquired is not counted, so scheduled taps, losses and the frame
    // limit wait with it.
    if (device == nullptr || !device->AcquireFrame()) {
        return;
    }
    device->Canvas().Clear(0xFF000000u);
    // DrawMovie sets this again if it takes over the frame; the choice after EndFrame depends on
    // it.
    movieDrawn_ = false;
    Renderer::BeginFrame();
    try {
        GameLifecycle::OnDrawFrame();
    } catch (...) {
        Renderer::EndFrame();
        throw;
    }
    Renderer::EndFrame();
    if (cursor_) {
        cursor_->Update(inputRouter_ && inputRouter_->HasPressedPointer());
    }
    // Copying the render target would cover a movie, so it happens only on frames without one.
    // Such a frame also disarms the press, so a button held while the next movie starts does not
    // skip it.
    if (!movieDrawn_) {
        moviePressArmed_ = false;
        Renderer::CopyFromRenderTargetToScreen();
    }
    device->Flush();
    // Counted before Present, so the boot report and the screenshot check already include this
    // frame. With a limit of 10, the tenth frame is the one written to the file, and the same call
    // then requests the quit.
    ++presentedFrames_;
    if (presentedFrames_ == 1) {
        ReportBoot();
    }
    // The pixels are read before Present, because a back buffer's contents are not dependable once
    // it has been presented.
    if (frameLimit_ > 0 && presentedFrames_ >= frameLimit_ && screenshotPath_) {
        WriteScreenshot();
    }
    device->Present();
    // Reaching this point proves that the current device can show a frame, so RecoverDevice starts
    // counting its failures afresh. A Present that throws leaves the count as it was.
    lossesWithoutFrame_ = 0;
    if (assetPlatform_) {
        assetPlatform_->ContinueRestoring(RestoreSliceMs);
    }
    if (frameLimit_ > 0 && presentedFrames_ >= frameLimit_) {
        quitRequested_ = true;
    }
}

// A press counts only when armed: pressed and armed gives Resume for a paused movie and Skip for a
// playing one, while pressed but not armed gives Ignore.
MoviePressAction SdlDesktopHost::MoviePressActionFor(bool pressed, bool armed, bool paused) {
    if (!pressed || !armed) {
        return MoviePressAction::Ignore;
    }
    return paused ? MoviePressAction::Resume : MoviePressAction::Skip;
}

void SdlDesktopHost::DrawMovie() {
    // Quads still queued go out before the clear below, so they cannot land on top of the movie.
    Renderer::FlushQuads();
    Platform::SdlGraphicsDevice* device = Device();
    if (device == nullptr || !device->HasSurface()) {
        return;
    }
    // Set before the player is checked: while a movie has no frame ready the screen stays black
    // instead of showing the game's render target.
    movieDrawn_ = true;
    Rendering::Canvas::Painter& canvas = device->Canvas();
    canvas.Clear(0xFF000000u);
    Framework::Media::MovieMgr* movies = Application::ExistingMovieMgr();
    Framework::Media::IVideoPlayer* player = movies != nullptr ? movies->get_Player() : nullptr;
    if (player == nullptr || !movies->HasRealPlayer() || !player->IsTextureReady()) {
        return;
    }
    // The cast gives null for no texture as well as for one of another kind; both leave the frame
    // black.
    auto* frame = dynamic_cast<Rendering::Canvas::CanvasVideoFrameTexture*>(player->GetTexture());
    if (frame == nullptr) {
        return;
    }
    // A press acts only after the pointer has been seen up during the movie. Held from before:
    // ignored. Next frame released: armed. Next frame pressed while playing: Skip.
    const bool pressed = inputRouter_ && inputRouter_->HasPressedPointer();
    const MoviePressAction action = MoviePressActionFor(pressed, moviePressArmed_, player->get_IsPaused());
    if (action != MoviePressAction::Ignore) {
        HostLog().Write(SdlDesktopHostLog::MoviePress, ActionName(action));
    }
    if (action == MoviePressAction::Resume) {
        movies->Resume();
        // Disarmed so that the same press, still held on the next frame, does not skip the movie
        // it has just resumed.
        moviePressArmed_ = false;
    } else if (action == MoviePressAction::Skip) {
        movies->Stop();
        // Leaves at once, because the player and its texture may not outlive the stop; this frame
        // stays black.
        return;
    } else if (!pressed) {
        moviePressArmed_ = true;
    }
    if (const Rendering::Canvas::Image* image = frame->ImageFor(canvas.GetDevice())) {
        const auto& viewport = Framework::Visual::ScreenPresentation::Current().viewport;
        canvas.DrawImageRect(
            *image, Rendering::Canvas::Rect::FromXYWH(viewport.x, viewport.y, viewport.width, viewport.height));
    }
}

void SdlDesktopHost::InjectScheduledTaps() {
    // Sends every tap that is due, not just one. The queue must be in ascending frame order, since
    // a later entry at the front holds back those behind it.
    while (!taps_.empty() && taps_.front().Frame <= presentedFrames_) {
        const ScheduledTapEvent tap = taps_.front();
        taps_.pop_front();
        const int width = windowService_ ? windowService_->Width() : 1;
        const int height = windowService_ ? windowService_->Height() : 1;
        // Tap positions are fractions of the window size: 0.5 in a window 1280 wide becomes 640.
        const auto x = static_cast<Sint32>(std::lround(tap.X * static_cast<float>(width)));
        const auto y = static_cast<Sint32>(std::lround(tap.Y * static_cast<float>(height)));
        const Uint32 window = Device() != nullptr ? SDL_GetWindowID(Device()->Window()) : 0;
        SDL_Event event{};
        if (!tap.Button) {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = window;
            event.motion.which = 0;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.type = tap.Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = window;
            event.button.which = 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = tap.Down ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        }
        // Going through SDL's own queue makes a scripted tap arrive the way a real mouse event
        // does.
        SDL_PushEvent(&event);
    }
}

// Needs a device and a screenshot path, both of which DrawFrame has established. Its runtime
// errors are not device losses, so GuardDevice lets them through.
void SdlDesktopHost::WriteScreenshot() {
    const std::unique_ptr<Rendering::Canvas::RasterImage> frame = Device()->ReadPixels();
    std::vector<std::uint8_t> png;
    std::string error;
    if (!Rendering::Canvas::PngCodec::Encode(frame->Width(), frame->Height(), frame->Pixels(), frame->RowBytes(), png,
                                             error)) {
        throw std::runtime_error("Could not encode the screenshot: " + error);
    }
    std::ofstream file(*screenshotPath_, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing first flushes the buffered bytes, so the check below also catches a write that fails
    // only at that point.
    file.close();
    if (!file) {
        throw std::runtime_error("Could not write the screenshot '" + *screenshotPath_ + "'.");
    }
}

void SdlDesktopHost::ReportBoot() {
    if (booted_) {
        return;
    }
    booted_ = true;
    const std::optional<double> sinceStart = MillisecondsSinceProcessStart();
    // Now() counts 100-nanosecond ticks, 10000 to the millisecond: 3500000 becomes 350 ms.
    const double elapsed = sinceStart ? *sinceStart : static_cast<double>(Now()) / 10000.0;
    HostLog().Write(SdlDesktopHostLog::Booted, elapsed, Framework::Diagnostics::MemoryReport::Describe());
}

void SdlDesktopHost::RecoverDevice(const Platform::GraphicsDeviceLostException& loss) {
    if (quitRequested_) {
        return;
    }
    HostLog().Write(SdlDesktopHostLog::DeviceLost, std::string(loss.what()));
    // Exactly LossLimit recoveries in a row are tried without a presented frame; the next loss
    // gives up. DrawFrame resets the count, which keeps a device that fails at once from looping
    // forever.
    if (++lossesWithoutFrame_ > LossLimit) {
        Abandon("The graphics device was replaced " + std::to_string(LossLimit) + " times " +
                "without any of them drawing a frame.");
        return;
    }
    if (inputRouter_) {
        // Releases meant for the old window may never arrive, so a held button would otherwise
        // stay down.
        inputRouter_->ClearInput();
    }
    // The plan is made before anything is discarded and is handed to Complete once the new device
    // is in place.
    const Framework::Core::GraphicsRecoveryPlan plan = Framework::Core::GraphicsRecovery::Begin();
    renderBackend_->DiscardDeviceResources();
    assetPlatform_->DiscardDeviceResources();
    registry_.Invalidate();

    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool maximized = false;
    // The window's state must be read before the service is reset below. The windowed size is
    // kept, not the current one, so leaving full screen later still returns to it.
    if (windowService_) {
        width = windowService_->WindowedWidth();
        height = windowService_->WindowedHeight();
        fullScreen = windowService_->get_IsFullScreen();
        maximized = windowService_->get_IsMaximized();
        windowService_->SavePreferences();
    }
    // The window goes with the lost device; nothing may reach it through the service meanwhile.
    // The cursors go now too: making the OpenGL device restarts SDL's video, which frees them.
    windowService_.reset();
    Framework::Platform::PlatformServices::set_Window(nullptr);
    if (cursor_) {
        cursor_->DisposeCursors();
    }

    try {
        selection_ = recovery_->Recover<Platform::SdlGraphicsDevice>(&selection_, DeviceFactory(),
                                                                     &SdlDesktopHost::ValidateDevice);
    } catch (const GraphicsRecoveryFailedException& failed) {
        // The window service is already gone here, so Abandon skips its window preferences; they
        // were saved above.
        Abandon(failed.what());
        return;
    }

    Framework::Core::GraphicsRecoveryReport counts;
    try {
        SDL_SetWindowTitle(Device()->Window(), TitleFor(selection_.Kind).c_str());
        // The service was reset above and is used unchecked on the next line, so AttachWindow must
        // provide it first. Complete comes last because the back end and the asset platform need
        // the new device before resources can be restored.
        AttachWindow(*Device());
        windowService_->Initialize(width, height, fullScreen, maximized);
        renderBackend_->Rebind(Device());
        assetPlatform_->SetGpuContext(Device()->Context());
        if (cursor_) {
            cursor_->set_CursorVisible(cursor_->get_CursorVisible()); // a restarted video shows it again
        }
        counts = Framework::Core::GraphicsRecovery::Complete(plan);
    } catch (const std::exception& error) {
        Abandon(std::string("The replacement renderer could not be brought up: ") + error.what());
        return;
    }
    // Drops the time the recovery took; otherwise the loop would try to catch up on it with as
    // many as 30 updates at once.
    loop_.Prime(Now());
    HostLog().Write(SdlDesktopHostLog::Recovered, Platform::KindName(selection_.Kind), presentedFrames_,
                    counts.reloaded, counts.rebuilt, counts.lost);
}

void SdlDesktopHost::Abandon(const std::string& reason) {
    if (quitRequested_) {
        return;
    }
    HostLog().Write(SdlDesktopHostLog::Abandoning, reason);
    DisposeAudio();
    if (windowService_) {
        windowService_->SavePreferences();
    }
    // Everything is saved before the dialog, which may stay open for as long as the player leaves
    // it.
    Preferences::RequestSave();
    Preferences::Update(true);
    windowService_.reset();
    Framework::Platform::PlatformServices::set_Window(nullptr);
    ShowAbandonDialog(reason + "\n\nThe game cannot continue and has to be closed. Your progress is unaffected.");
    // Set last, but before returning, so that later losses and further calls to Abandon do
    // nothing.
    quitRequested_ = true;
}

// Effects the sound manager still holds stay safe to dispose after the mixer has gone.
void SdlDesktopHost::DisposeAudio() {
    if (audio_) {
        audio_->Dispose();
        audio_.reset();
    }
}

// The crash box with its button to the logs folder; a scripted run never shows it.
void SdlDesktopHost::ShowAbandonDialog(const std::string& message) {
    if (dialogEnabled_) {
        Crash::CrashDialog::Show(
            ApplicationName, message,
            (std::filesystem::path(Preferences::get_SaveDirectory()) / LoggingSetup::LogsFolderName).string());
    }
}

} // namespace Vinesnap::Desktop
