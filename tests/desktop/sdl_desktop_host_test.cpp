/*
 * Runs the real desktop host inside the test process, with a small scripted game in place of the
 * real one, and judges it by what it printed, logged, saved and passed on to the game. The fixture
 * installs a root controller whose one screen counts updates, records touches and calls the test's
 * onUpdate, which is how a test acts in the middle of a run. Frame limits, taps and device losses
 * come from the command line. Run disposes the host before it returns, so anything that lives only
 * during the run, such as the window title, has to be captured from onUpdate. Later tests swap in
 * failing devices or a fake clock.
 */
#include "desktop/sdl_desktop_host.hpp"

#include "canvas/canvas_video_frame_texture.hpp"
#include "canvas/codec/png_codec.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas/gl/open_gl_device.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/framework/platform/update_service.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "desktop/crash/crash_dialog.hpp"
#include "desktop/crash/crash_handlers.hpp"
#include "desktop/system_shell.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/platform_errors.hpp"
#include "desktop_platform/sdl_window_service.hpp"
#include "support/lavapipe_environment.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/scoped_environment.hpp"
#include "support/sdl_leak_suppressions.hpp"
#include "support/xvfb_display.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>

namespace Vinesnap::Desktop {
namespace {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::TouchLocation;
using Framework::Platform::KeyCode;
using ::testing::HasSubstr;
namespace Keys = Framework::Core::PreferenceKeys;

// The game the test plays: one screen (the start-up child) that runs a script on every update and
// records every touch that reaches it.
struct Script {
    // Raised before onUpdate is called, so the first update a script sees is number 1.
    int updates = 0;
    // Runs on the main loop's thread inside the screen's update. It may push SDL events, read the
    // current window or end the run through the host.
    std::function<void(int update)> onUpdate;
    // Grows through the whole run and is not cleared, so a non-empty list means that a touch has
    // arrived at some time, not that one is held now.
    std::vector<TouchLocation> touches;
    int pauseRequests = 0;
    int movieFromUpdate = 0;   // the screen shows a movie from this update on; 0: never
    bool movieOnPress = false; // ... or from the update after a press reached it
    bool drawsLogo = false;    // the screen draws a texture from the content folder every frame
};

// A movie player whose frame is a red picture, recording what the host asks of it.
struct MovieRecord {
    // Holds only "Stop" and "Resume", the two calls that tell a skipped movie from a resumed one.
    // Pause just sets the flag below.
    std::vector<std::string> calls;
    // Kept outside the player so that a test can set it before the run, making the movie start
    // paused, and can still read it once the host has disposed the player.
    bool paused = false;
};

class RedMoviePlayer final : public Framework::Media::IVideoPlayer {
public:
    // The record is held by reference and must outlive the player. The frame is 64 by 36 pixels of
    // four bytes, 9216 bytes in all. It is filled with 0xFF first and then updated with opaque
    // red, so the picture left to draw comes from a second update of the same texture.
    explicit RedMoviePlayer(MovieRecord& record) : record_(record), frame_(64, 36) {
        frame_.Update(std::vector<std::uint8_t>(64 * 36 * 4, 0xFF));
        std::vector<std::uint8_t> red(64 * 36 * 4);
        for (std::size_t i = 0; i < red.size(); i += 4) {
            red[i] = 0xFF;
            red[i + 3] = 0xFF;
        }
        frame_.Update(red);
    }
    void set_PlaybackFinished(std::function<void()> handler) override { finished_ = std::move(handler); }
    // Leaves the paused flag alone. A record marked as paused beforehand therefore gives a movie
    // that is playing and paused at once, which the resume test needs.
    void Play(std::string_view, bool) override { playing_ = true; }
    void Start() override {}
    void Update() override {}
    void Stop() override {
        record_.calls.push_back("Stop");
        playing_ = false;
    }
    void Pause() override { record_.paused = true; }
    void Resume() override {
        record_.calls.push_back("Resume");
        record_.paused = false;
    }
    bool get_IsPlaying() const override { return playing_; }
    bool get_IsPaused() const override { return record_.paused; }
    // The picture is filled in the constructor, so it counts as ready from Play until Stop,
    // without waiting for a decoder.
    bool IsTextureReady() const override { return playing_; }
    Framework::Media::IVideoFrameTexture* GetTexture() override { return &frame_; }
    void Dispose() override { frame_.Dispose(); }

private:
    MovieRecord& record_;
    Rendering::Canvas::CanvasVideoFrameTexture frame_;
    std::function<void()> finished_;
    bool playing_ = false;
};

// The movie screen: its view has the host draw the playing movie.
class MovieView final : public Framework::Core::View {
public:
    void Draw() override { Framework::Platform::PlatformServices::get_Host()->DrawMovie(); }
};

// A screen that draws the game's logo, a texture the device-loss recovery must load again.
class LogoView final : public Framework::Core::View {
public:
    LogoView() : logo_(Framework::Visual::Texture2D::InitWithPath("images/VinesnapLogo")) {}
    void Draw() override {
        if (logo_) {
            logo_->DrawAtPoint({100, 100});
        }
    }

private:
    std::unique_ptr<Framework::Visual::Texture2D> logo_;
};

// The single screen of the scripted game. Each update runs in a fixed order: the base class, the
// counter, the logo, the movie and last the test's own script, so a script already sees the views
// and the movie that this update started.
class ScriptedScreen final : public Framework::Core::ViewController {
public:
    ScriptedScreen(ViewController* parent, Script& script) : ViewController(parent), script_(script) {}
    void Update(float dt) override {
        ViewController::Update(dt);
        ++script_.updates;
        // The logo view loads its texture when it is built. Building it in the first update,
        // rather than with the screen, happens once because the counter passes 1 only once.
        if (script_.drawsLogo && script_.updates == 1) {
            AddViewwithID(std::make_unique<LogoView>(), 1);
            ShowView(1);
        }
        const bool pressed = !script_.touches.empty();
        // A movieFromUpdate of 0 never matches, since the counter is at least 1 here. The press
        // variant also requires that no view is active: the touch list stays filled after the
        // first press, and without that check the movie would be started again on each later
        // update.
        if (script_.updates == script_.movieFromUpdate ||
            (script_.movieOnPress && pressed && ActiveView() == nullptr)) {
            AddViewwithID(std::make_unique<MovieView>(), 0);
            ShowView(0);
            Application::SharedMovieMgr().PlayURL("intro", false);
        }
        if (script_.onUpdate) {
            script_.onUpdate(script_.updates);
        }
    }
    // Presses and releases both end up in this one list. The tap test reads state 2 and then state
    // 3 from it.
    bool TouchesBeganwithEvent(std::span<const TouchLocation> touches) override {
        script_.touches.insert(script_.touches.end(), touches.begin(), touches.end());
        return true;
    }
    // Only counts the request. Nothing in the screen stops, so any halt in the updates that a test
    // sees comes from the host or the runtime.
    bool EnsurePaused() override {
        ++script_.pauseRequests;
        return true;
    }

private:
    Script& script_;
};

class ScriptedRoot final : public Framework::Core::RootController {
public:
    explicit ScriptedRoot(Script& script) : script_(script) {}
    // The id 0 has to match the one that Activate passes to ActivateChild.
    void LoadStartup() override { AddChildwithID(std::make_unique<ScriptedScreen>(this, script_), 0); }
    void Activate() override {
        RootController::Activate();
        ActivateChild(0);
    }

private:
    Script& script_;
};

// The game's program is expected next to the content folder, in the same parent directory.
std::filesystem::path GameProgram() {
    return std::filesystem::path(VINESNAP_CONTENT_DIR).parent_path() / "vinesnap";
}

// Looks the window up again on each call instead of keeping a pointer, because recovery from a
// lost device replaces the window. The result is null when the window slot is empty or holds
// another kind of service, so the helpers below belong inside a run.
SDL_Window* GameWindow() {
    auto* window = dynamic_cast<Platform::SdlWindowService*>(Framework::Platform::PlatformServices::get_Window());
    return window != nullptr ? window->Window() : nullptr;
}

// SDL's queue takes events from any thread; the window's id is read on the main thread.
void PushWindowEvent(std::uint8_t what, std::uint32_t window) {
    // SDL copies the event into its queue, so a local variable is enough. Fields that are not set
    // here stay zero.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    SDL_PushEvent(&event);
}

// Reads the window's id itself and so belongs on the main thread. Another thread takes the
// overload above, with an id fetched beforehand.
void PushWindowEvent(std::uint8_t what) {
    PushWindowEvent(what, SDL_GetWindowID(GameWindow()));
}

// Sends only the key going down. No release follows, so what a test sees afterwards comes from the
// press alone.
void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(GameWindow());
    event.key.keysym.sym = key;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

// One windowed run of the host in this process, on a private X server, with the save folder in a
// temporary folder and the game's own program as the OpenGL probe child.
class SdlDesktopHostTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test starts without its display
    // or Vulkan driver.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_TRUE(Testing::LavapipeEnvironment::Ensure(error)) << error;
        // The loader and the leak checker read these variables when a process starts. Setting them
        // now leaves this process as it is and reaches the probe child that the host starts later.
        setenv("LD_PRELOAD", Testing::ChildPreloadForLeakChecks().c_str(), 1);
        setenv("LSAN_OPTIONS",
               (std::string(Testing::SdlLeakOptions) + ":print_suppressions=0:suppressions=" + Suppressions()).c_str(),
               1);
        // The factory is static and captures the fixture. Each fixture installs its own, so a run
        // does not build its game on the script of an earlier test.
        Application::set_RootControllerFactory([this] { return std::make_unique<ScriptedRoot>(script); });
        host.set_ProbeCommand(ChildCommand{GameProgram().string(), {"--sdl-probe-gl"}, std::nullopt});
    }
    void TearDown() override {
        // Run has normally disposed the host already, so Dispose must bear a second call. This one
        // matters for tests that call host.Run directly and for a run that ends in an exception.
        host.Dispose();
        unsetenv("LD_PRELOAD");
        // Any error that the Vulkan validation collected during the run fails the test here, even
        // when its own expectations held.
        EXPECT_EQ(Testing::LavapipeEnvironment::TakeValidationErrors(), "");
    }
    std::string Suppressions() const { return sandbox.SaveFolder().Write("lsan.supp", Testing::SdlLeakSuppressions); }

    // Returns what the host printed. Disposal comes before the return, so the shutdown's files are
    // written and the service slots are empty by the time the caller looks. An exception from
    // host.Run passes straight through and leaves disposal to TearDown.
    std::string Run(std::vector<std::string> args) {
        std::ostringstream out;
        host.Run(args, out);
        host.Dispose();
        return out.str();
    }
    // The first renderer line of the run, or an empty string when no renderer was chosen.
    std::string Renderer() const {
        const auto lines = logs.WithName("Renderer");
        return lines.empty() ? "" : lines[0].Message;
    }
    std::vector<std::string> Messages(std::string_view name) const {
        std::vector<std::string> lines;
        for (const auto& entry : logs.WithName(name)) {
            lines.push_back(entry.Message);
        }
        return lines;
    }
    std::vector<std::string> Rejected() const { return Messages("RejectedRenderer"); }

    // Members are destroyed in reverse order. The host goes first, while the script, the log
    // capture and the save folder that it may still use are alive.
    Testing::RuntimeSandbox sandbox;
    Testing::LogCapture logs;
    Script script;
    SdlDesktopHost host;
};

TEST_F(SdlDesktopHostTest, ScriptedRunPresentsItsFramesTitlesTheWindowAndKeepsItsSize) {
    std::string title;
    // The window no longer exists after Run, so its title is copied on each update and the last
    // copy is compared.
    script.onUpdate = [&](int) { title = SDL_GetWindowTitle(GameWindow()); };

    EXPECT_EQ(Run({"--sdl-frames", "3", "--renderer", "software"}),
              "[sdl] presented 3 frames; active controller = startup\n");

    EXPECT_EQ(title, "Vinesnap v" + SdlDesktopHost::ResolveVersion() + " | Software");
    EXPECT_EQ(Renderer(), "Renderer Software, audio on");
    EXPECT_TRUE(Rejected().empty());
    ASSERT_EQ(logs.Count("Booted"), 1u);
    EXPECT_THAT(logs.WithName("Booted")[0].Message, HasSubstr("First frame after "));
    EXPECT_GE(script.updates, 3) << "never more frames than updates";

    // What the shutdown wrote: the window's first-run size and an empty renderer marker.
    const std::string prefs = sandbox.SaveFolder().Read("vyn_preferences.json");
    EXPECT_THAT(prefs, HasSubstr("\"PREFS_WINDOW_WIDTH\": 1820"));
    EXPECT_THAT(prefs, HasSubstr("\"PREFS_WINDOW_HEIGHT\": 980"));
    EXPECT_THAT(prefs, HasSubstr("\"PREFS_WINDOW_FULLSCREEN\": false"));
    // The file exists but is empty after an orderly end. A kind name left in it would make the
    // next run skip that renderer, as the marked-kind test further down shows.
    EXPECT_EQ(sandbox.SaveFolder().Read("renderer.txt"), "");
    EXPECT_EQ(Framework::Platform::PlatformServices::get_Host(), nullptr) << "the slots are empty after disposal";
}

TEST_F(SdlDesktopHostTest, PresenceAndUpdateServicesServeTheGameForTheWholeRun) {
    using Framework::Platform::PlatformServices;
    // Set from inside the run, because the slots are empty again once Run has returned. It stays
    // false if the first update never comes, so that case fails too.
    bool filled = false;
    script.onUpdate = [&](int update) {
        if (update == 1) {
            // What the start-up screen does; this build names no presence id and no release address.
            filled = PlatformServices::get_Presence() != nullptr && PlatformServices::get_UpdateService() != nullptr;
            if (filled) {
                PlatformServices::get_UpdateService()->StartIfNeeded();
                // Presence is switched on first, so the single NoApplicationId entry shows that
                // the missing id, and not the player's setting, keeps an activity from being set.
                Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, false);
                PlatformServices::get_Presence()->Setup();
                PlatformServices::get_Presence()->MenuPresence();
            }
        }
    };
    Run({"--sdl-frames", "2", "--renderer", "software"});
    EXPECT_TRUE(filled);
    EXPECT_EQ(logs.Count("NoApplicationId"), 1u);
    EXPECT_EQ(logs.Count("ActivitySet"), 0u);
    EXPECT_EQ(PlatformServices::get_Presence(), nullptr);
    EXPECT_EQ(PlatformServices::get_UpdateService(), nullptr);
}

TEST_F(SdlDesktopHostTest, GivingUpOnTheDeviceShowsTheCrashBoxWithTheLogsFolder) {
    const std::filesystem::path logsFolder = sandbox.SaveFolder().Path() / "logs";
    std::filesystem::create_directories(logsFolder);
    std::vector<std::string> boxes;
    Crash::CrashDialog::set_Enabled(true);
    Crash::CrashDialog::set_Box([&](std::uint32_t, const std::string& title, std::string_view message, int,
                                    std::span<const Crash::NativeMessageBox::Button> buttons) {
        boxes.push_back(title + "|" + std::string(message) + "|" + std::to_string(buttons.size()));
        return 0;
    });
    script.onUpdate = [&](int update) {
        if (update > 600) {
            host.Exit(); // a run that never gives up fails below instead of running on
        }
    };
    // Losses without a frame in between, until the host gives up; no frame limit, so the box is due.
    std::vector<std::string> args = {"--renderer", "software"};
    // The loop includes the limit itself and so asks for one loss more than the host puts up with.
    // All are due at frame 2, so no replacement gets to present a frame in between.
    for (int loss = 0; loss <= SdlDesktopHost::LossLimit; ++loss) {
        args.insert(args.end(), {"--sdl-lose-device", "2"});
    }
    Run(args);
    // The dialog's settings are static and the box refers to local variables. Both are reset
    // before the first ASSERT, which could leave the test with them still in place.
    Crash::CrashDialog::set_Box(nullptr);
    Crash::CrashDialog::set_Enabled(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], ::testing::StartsWith("Vinesnap|"));
    EXPECT_THAT(boxes[0], HasSubstr("The game cannot continue and has to be closed. Your progress is unaffected.|2"))
        << "with the button to the logs folder";
}

TEST_F(SdlDesktopHostTest, ScriptedTapArrivesAsTouchZeroPressedThenReleased) {
    // The release is due at frame 2 + 6 = 8, well within the 12 frames. The window is 1820 by 980,
    // so 0.5 and 0.25 become 910 and 245. The scheduled move without a button does not show up as
    // a touch.
    Run({"--sdl-frames", "12", "--renderer", "software", "--sdl-tap", "2:0.5,0.25"});

    std::vector<std::string> seen;
    for (const TouchLocation& touch : script.touches) {
        seen.push_back(std::to_string(touch.id) + " " + std::to_string(touch.state) + " " +
                       std::to_string(static_cast<int>(touch.position.x)) + "," +
                       std::to_string(static_cast<int>(touch.position.y)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0 2 910,245", "0 3 910,245"}))
        << "pressed, then released six frames later, at half the width and a quarter of the height";
}

TEST_F(SdlDesktopHostTest, ClearedPointerInputDropsQueuedEventsWithoutLeavingAPressBehind) {
    const auto pushButton = [](bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(GameWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    };
    bool cleared = false;
    script.onUpdate = [&](int update) {
        if (update == 2) {
            // This press goes straight into SDL's queue, not through a scheduled tap, so no
            // release is scheduled for it. The only one it could get is the one pushed below.
            pushButton(true);
        } else if (!cleared && !script.touches.empty()) {
            // A level starts while its release is still queued: it goes with everything else.
            pushButton(false);
            // The release was queued just before this call, so it is certainly still waiting when
            // the queue is cleared. The flag makes this happen once, and later touches are left
            // alone.
            Framework::Platform::PlatformServices::get_Cursor()->ClearPendingPointerInput();
            cleared = true;
        }
    };
    // The tap at frame 14 comes after the clearing and is released at frame 20, inside the 24
    // frames. The expected states are thus the pushed press, then this tap's press and release.
    Run({"--sdl-frames", "24", "--renderer", "software", "--sdl-tap", "14:0.5,0.5"});

    std::vector<int> states;
    for (const TouchLocation& touch : script.touches) {
        states.push_back(touch.state);
    }
    EXPECT_EQ(states, (std::vector<int>{TouchLocation::StatePressed, TouchLocation::StatePressed,
                                        TouchLocation::StateReleased}))
        << "the flushed release never arrives, and the next press is not swallowed as a second press";
}

TEST_F(SdlDesktopHostTest, KeyPressesWaitForOneUpdateAndAreThenGone) {
    std::vector<std::string> seen;
    script.onUpdate = [&](int update) {
        // A key pushed in update 2 is first seen in a later one, once the host has drained the
        // queue. Consume takes F5 and answers 1 and Enter is still there, which gives "11". Had
        // either key outlived that update, a second entry would follow.
        auto& keys = host.get_PendingKeyPresses();
        if (update == 2) {
            PushKey(SDLK_F5);
            PushKey(SDLK_RETURN);
        } else if (update > 2 && (keys.Contains(KeyCode::F5) || keys.Contains(KeyCode::Enter))) {
            seen.push_back(std::to_string(keys.Consume(KeyCode::F5)) + std::to_string(keys.Contains(KeyCode::Enter)));
        }
    };
    Run({"--sdl-frames", "8", "--renderer", "software"});
    EXPECT_EQ(seen, std::vector<std::string>{"11"}) << "both once; the untaken Enter is cleared after that update";
}

TEST_F(SdlDesktopHostTest, QuitEventEndsTheRunNormally) {
    script.onUpdate = [](int update) {
        if (update == 5) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    // There is no frame limit, so the quit event is what ends the loop. How many frames fit in
    // before that depends on timing, so only the text around the number is compared.
    const std::string out = Run({"--renderer", "software"});
    EXPECT_THAT(out, HasSubstr("[sdl] presented "));
    EXPECT_THAT(out, HasSubstr(" frames; active controller = startup\n"));
    EXPECT_GE(script.updates, 5);
    EXPECT_LE(script.updates, 5 + 30) << "the loop ended at the next drain, at most one catch-up later";
}

TEST_F(SdlDesktopHostTest, LosingFocusPausesTheGameAndTheLoopUntilItComesBack) {
    std::atomic<int> updates{0};
    std::thread away;
    script.onUpdate = [&](int update) {
        updates = update;
        if (update == 3) {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            // A second away from the window, then back; the game ends a little later.
            away = std::thread([window = SDL_GetWindowID(GameWindow())] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, window);
            });
        } else if (update == 6) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    const auto start = std::chrono::steady_clock::now();
    Run({"--renderer", "software"});
    // A thread must be joined before its object is destroyed, or the program is terminated.
    away.join();
    // The run must last at least the second spent away. Together with the limit on updates below,
    // this shows that the loop really waited and then went on without making up the lost time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(script.pauseRequests, 1) << "the active screen was asked to pause";
    EXPECT_LE(script.updates, 6 + 30) << "no catch-up of the second away";
}

TEST_F(SdlDesktopHostTest, WithoutASoundDeviceTheRunIsSilentAndStillPresents) {
    // SDL takes its audio driver from this variable. A name that it does not know makes the sound
    // fail to open while video is unaffected.
    Testing::ScopedEnvironment noSound{{"SDL_AUDIODRIVER", "nonexistent"}};
    EXPECT_EQ(Run({"--sdl-frames", "3", "--renderer", "software"}),
              "[sdl] presented 3 frames; active controller = startup\n");
    EXPECT_EQ(Renderer(), "Renderer Software, audio unavailable");
    EXPECT_EQ(logs.Count("Unavailable"), 1);
}

TEST_F(SdlDesktopHostTest, ScriptedRunGoesOnWhileUnfocusedWithTheGamePaused) {
    script.onUpdate = [](int update) {
        if (update == 3) {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        }
    };
    // No focus event follows the loss, so the remaining frames are all presented while unfocused.
    // In contrast to the test before the previous one, the loop does not wait, because the frame
    // limit makes this a scripted run.
    EXPECT_EQ(Run({"--sdl-frames", "20", "--renderer", "software"}),
              "[sdl] presented 20 frames; active controller = startup\n");
    EXPECT_LT(script.updates, 20) << "the runtime itself is paused: 20 frames had at least 20 updates otherwise";
    EXPECT_EQ(script.pauseRequests, 0) << "nobody is asked to pause in a scripted run";
}

// A movie from the given update on, and taps; answers what the player was asked and the host's
// reactions as logged.
class SdlDesktopHostMovieTest : public SdlDesktopHostTest {
protected:
    // movieFrom 0: the movie starts once the tap's press has reached the screen.
    std::vector<std::string> PlayAndTap(int movieFrom, bool paused, const std::string& tap) {
        host.set_VideoPlayerFactory([this] { return std::make_unique<RedMoviePlayer>(movie); });
        // Set before the run and not changed by Play, so the movie is paused from its first frame
        // when the test asks for it.
        movie.paused = paused;
        script.movieFromUpdate = movieFrom;
        script.movieOnPress = movieFrom == 0;
        Run({"--sdl-frames", "20", "--renderer", "software", "--sdl-tap", tap});
        // The player's calls come first and the logged reactions after them, whatever their order
        // in time. Expected lists have to be written the same way round.
        std::vector<std::string> seen = movie.calls;
        for (const auto& entry : logs.WithName("MoviePress")) {
            seen.push_back(entry.Message);
        }
        return seen;
    }
    MovieRecord movie;
};

TEST_F(SdlDesktopHostMovieTest, PressOnAPlayingMovieSkipsIt) {
    // The movie starts in update 1 and the press comes at frame 10, so it is a new press on a
    // movie already on the screen.
    EXPECT_EQ(PlayAndTap(1, false, "10:0.5,0.5"), (std::vector<std::string>{"Stop", "Press on a cutscene: Skip"}));
}

TEST_F(SdlDesktopHostMovieTest, PressOnAPausedMovieResumesIt) {
    EXPECT_EQ(PlayAndTap(1, true, "10:0.5,0.5"), (std::vector<std::string>{"Resume", "Press on a cutscene: Resume"}))
        << "once per press: the press held on does not skip the resumed movie";
}

// The movie's frame was uploaded to the lost device; the replacement gets its own upload, and
// recovery leaves the movie paused for the player to go on.
TEST_F(SdlDesktopHostMovieTest, MovieShownWhileTheDeviceIsLostIsPausedAndDrawnOnTheReplacement) {
    host.set_VideoPlayerFactory([this] { return std::make_unique<RedMoviePlayer>(movie); });
    script.movieFromUpdate = 1;
    // Writing an empty file yields a full path in the save folder. The host then puts the
    // screenshot there, and an untouched file would fail to decode.
    const std::string shot = sandbox.SaveFolder().Write("shot.png", "");
    // The loss at frame 8 falls in the middle of the movie and leaves eight frames for the
    // replacement, so the picture taken shows what the new device drew.
    EXPECT_EQ(Run({"--sdl-frames", "16", "--renderer", "vulkan", "--sdl-lose-device", "8", "--sdl-screenshot", shot}),
              "[sdl] presented 16 frames; active controller = startup\n");
    EXPECT_EQ(logs.Count("Recovered"), 1u);
    EXPECT_TRUE(movie.paused);
    std::ifstream file(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Rendering::Canvas::DecodedImage image;
    std::string error;
    ASSERT_TRUE(Rendering::Canvas::PngCodec::Decode(bytes, image, error)) << error;
    // Four bytes per pixel, row after row. In a picture of 1820 by 980 the middle is pixel 490 *
    // 1820 + 910 = 892710, at byte 3570840.
    const std::uint8_t* middle =
        image.pixels.data() + (static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2) * 4;
    EXPECT_EQ((std::array<int, 4>{middle[0], middle[1], middle[2], middle[3]}), (std::array<int, 4>{255, 0, 0, 255}))
        << "the red frame, drawn on the new device";
}

TEST_F(SdlDesktopHostMovieTest, PressHeldSinceBeforeTheMovieDoesNothing) {
    // Here the press itself starts the movie and is still held while it plays. It neither skips
    // nor resumes, and its release at frame 8 does nothing either, so both lists stay empty.
    EXPECT_EQ(PlayAndTap(0, false, "2:0.5,0.5"), std::vector<std::string>{}) << "the press is released 6 frames later";
}

TEST_F(SdlDesktopHostTest, PlatformOrderChoosesVulkanAndRecoversOnIt) {
    // Without a renderer option the host goes through its own order, in which Vulkan comes first.
    // Nothing was rejected, so the OpenGL probe was not the deciding step.
    EXPECT_EQ(Run({"--sdl-frames", "30", "--sdl-lose-device", "10"}),
              "[sdl] presented 30 frames; active controller = startup\n");
    EXPECT_EQ(Renderer(), "Renderer Vulkan, audio on");
    EXPECT_TRUE(Rejected().empty());
    ASSERT_EQ(logs.Count("Recovered"), 1u);
    EXPECT_THAT(logs.WithName("Recovered")[0].Message, ::testing::StartsWith("Recovered on Vulkan at frame 10: "));
}

TEST_F(SdlDesktopHostTest, PlatformOrderValidatesOpenGlInTheProbeChild) {
    // Both variables point the Vulkan loader at a driver file that does not exist. It then finds
    // no driver and Vulkan is turned down before OpenGL gets its turn.
    Testing::ScopedEnvironment noVulkan{{"VK_ICD_FILENAMES", "/nonexistent/icd.json"},
                                        {"VK_DRIVER_FILES", "/nonexistent/icd.json"}};
    Run({"--sdl-frames", "1"});
    EXPECT_EQ(Rejected(), std::vector<std::string>{
                              "Rejected Vulkan: Installed Vulkan doesn't implement the VK_KHR_surface extension"});
    EXPECT_EQ(Renderer(), "Renderer OpenGL, audio on");
}

TEST_F(SdlDesktopHostTest, OpenGlThatTheProbeRejectsFallsThroughToSoftware) {
    Testing::ScopedEnvironment noVulkan{{"VK_ICD_FILENAMES", "/nonexistent/icd.json"},
                                        {"VK_DRIVER_FILES", "/nonexistent/icd.json"},
                                        {"MESA_GL_VERSION_OVERRIDE", "3.0"}}; // for the probe child
    Run({"--sdl-frames", "1"});
    const std::vector<std::string> rejected = Rejected();
    ASSERT_EQ(rejected.size(), 2u);
    // The order of the entries is the order in which the kinds were tried. The OpenGL text is
    // compared only in part, since more detail from the child follows it.
    EXPECT_EQ(rejected[0], "Rejected Vulkan: Installed Vulkan doesn't implement the VK_KHR_surface extension");
    EXPECT_THAT(rejected[1], HasSubstr("Rejected OpenGL: OpenGL validation process exited with code 1; "
                                       "skipping OpenGL. "));
    EXPECT_EQ(Renderer(), "Renderer Software, audio on");
}

TEST_F(SdlDesktopHostTest, MarkedKindIsSkippedOnceAndTheMarkerEmptied) {
    // Without this marker the platform order would settle on Vulkan, as an earlier test shows.
    // Getting OpenGL therefore comes from the marker, and emptying it lets the next run try Vulkan
    // again.
    sandbox.SaveFolder().Write("renderer.txt", "Vulkan");
    Run({"--sdl-frames", "1"});
    EXPECT_EQ(Renderer(), "Renderer OpenGL, audio on") << "the driver that ended the last run is skipped";
    EXPECT_EQ(sandbox.SaveFolder().Read("renderer.txt"), "");
}

TEST_F(SdlDesktopHostTest, MetalIsRejectedOffMacOsWithTheAggregateError) {
    std::ostringstream out;
    try {
        // Calls the host directly because the exception is what the test is about. An explicit
        // renderer leaves a single candidate, so the error carries one inner error and no other
        // kind is tried.
        host.Run(std::vector<std::string>{"--sdl-frames", "1", "--renderer", "metal"}, out);
        FAIL();
    } catch (const Platform::AggregateError& error) {
        EXPECT_STREQ(error.what(),
                     "No desktop renderer completed its validation frame. Passed over: Metal (Metal requires macOS.)");
        EXPECT_EQ(error.InnerErrors().size(), 1u);
    }
}

// A device loss at frame 10 on each kind: the device is replaced by one of the same kind, the
// logo is loaded again onto it, and the run goes on to its 30 frames, titled after the kind.
class SdlDesktopHostRecoveryTest : public SdlDesktopHostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SdlDesktopHostRecoveryTest, LostDeviceIsReplacedByTheSameKindAndPlayGoesOn) {
    std::vector<std::string> titles;
    script.drawsLogo = true;
    script.onUpdate = [&](int) {
        const std::string title = SDL_GetWindowTitle(GameWindow());
        // Stores a title only when it differs from the last one. A single entry at the end means
        // that it was the same before and after the loss.
        if (titles.empty() || titles.back() != title) {
            titles.push_back(title);
        }
    };
    EXPECT_EQ(Run({"--sdl-frames", "30", "--sdl-lose-device", "10", "--renderer", GetParam()}),
              "[sdl] presented 30 frames; active controller = startup\n");
    // Cuts the kind out of "Renderer Vulkan, audio on": nine characters are skipped, and the comma
    // at index 15 leaves 15 - 9 = 6 for "Vulkan". The parameter would not do, since "gl" is logged
    // as OpenGL.
    const std::string kind = Renderer().substr(std::string("Renderer ").size(), Renderer().find(',') - 9);
    EXPECT_EQ(Messages("DeviceLost"), std::vector<std::string>{"Device lost: Loss injected at frame 10."});
    // The one reloaded asset is the logo, which is why this test turns drawsLogo on.
    EXPECT_EQ(Messages("Recovered"), std::vector<std::string>{"Recovered on " + kind +
                                                              " at frame 10: 1 assets "
                                                              "reloaded, 0 textures rebuilt, 0 captures dropped"});
    EXPECT_EQ(logs.Count("Abandoning"), 0u);
    EXPECT_EQ(titles, std::vector<std::string>{"Vinesnap v" + SdlDesktopHost::ResolveVersion() + " | " + kind})
        << "the replacement window has the same title";
}

// The parameter becomes part of the test's name, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, SdlDesktopHostRecoveryTest, ::testing::Values("software", "gl", "vulkan"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SdlDesktopHostTest, FifthLossWithoutAFrameGivesUpAndFourWithFramesBetweenNeverDo) {
    // All five losses are due at frame 0, before anything is presented. The first four are each
    // answered with a new device and the fifth ends the run, hence five losses, four recoveries
    // and 0 frames.
    EXPECT_EQ(Run({"--sdl-frames", "12", "--renderer", "software", "--sdl-lose-device", "0", "--sdl-lose-device", "0",
                   "--sdl-lose-device", "0", "--sdl-lose-device", "0", "--sdl-lose-device", "0"}),
              "[sdl] presented 0 frames; active controller = startup\n");
    EXPECT_EQ(logs.Count("DeviceLost"), 5u);
    EXPECT_EQ(logs.Count("Recovered"), 4u);
    EXPECT_EQ(Messages("Abandoning"), std::vector<std::string>{"The graphics device was replaced 4 times without any "
                                                               "of them drawing a frame."});
    EXPECT_THAT(sandbox.SaveFolder().Read("vyn_preferences.json"), HasSubstr("\"PREFS_WINDOW_WIDTH\": 1820"))
        << "the window was saved on the way out";
}

TEST_F(SdlDesktopHostTest, FourLossesWithAFramePresentedBetweenEachNeverGiveUp) {
    // Each loss has its own frame, two apart, so every replacement presents something before the
    // next loss. All four are recovered and the full 12 frames are reached.
    EXPECT_EQ(Run({"--sdl-frames", "12", "--renderer", "software", "--sdl-lose-device", "2", "--sdl-lose-device", "4",
                   "--sdl-lose-device", "6", "--sdl-lose-device", "8"}),
              "[sdl] presented 12 frames; active controller = startup\n");
    EXPECT_EQ(logs.Count("Recovered"), 4u);
    EXPECT_EQ(logs.Count("Abandoning"), 0u);
}

TEST_F(SdlDesktopHostTest, FullScreenWindowIsFullScreenAgainAfterRecovery) {
    bool fullAfter = false;
    script.onUpdate = [&](int) {
        auto* window = dynamic_cast<Platform::SdlWindowService*>(Framework::Platform::PlatformServices::get_Window());
        // Several updates can run at the same frame count, and a second toggle would undo the
        // first. Testing the current state makes it happen once.
        if (host.PresentedFrames() == 2 && !window->get_IsFullScreen()) {
            window->ToggleFullScreen();
        }
        // The loss is at frame 5, so from here on the window is the replacement. Both the
        // service's own state and SDL's flag for the new window must say full screen, which rules
        // out a remembered state that was never applied.
        if (host.PresentedFrames() > 5) {
            fullAfter = window->get_IsFullScreen() && (SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
        }
    };
    Run({"--sdl-frames", "8", "--renderer", "software", "--sdl-lose-device", "5"});
    ASSERT_EQ(logs.Count("Recovered"), 1u);
    EXPECT_TRUE(fullAfter);
    EXPECT_THAT(sandbox.SaveFolder().Read("vyn_preferences.json"), HasSubstr("\"PREFS_WINDOW_FULLSCREEN\": true"));
}

TEST_F(SdlDesktopHostTest, ExplicitVulkanThatNoLongerWorksIsTheOnlyKindTried) {
    // Held outside the script so that the changed environment lasts beyond the update that set it,
    // through the recovery at frame 4. Checking that it is empty keeps it from being set again on
    // further updates at the same frame count.
    std::optional<Testing::ScopedEnvironment> broken;
    script.onUpdate = [&](int) {
        if (host.PresentedFrames() == 3 && !broken) {
            // The driver goes away while the game runs: the next instance finds none.
            broken.emplace(std::initializer_list<std::pair<std::string, std::string>>{
                {"VK_ICD_FILENAMES", "/nonexistent/icd.json"}, {"VK_DRIVER_FILES", "/nonexistent/icd.json"}});
        }
    };
    EXPECT_EQ(Run({"--sdl-frames", "10", "--renderer", "vulkan", "--sdl-lose-device", "4"}),
              "[sdl] presented 4 frames; active controller = startup\n");
    // The list in brackets names the kinds that were tried. An explicit renderer keeps the host
    // from falling back to OpenGL or Software.
    EXPECT_EQ(Messages("Abandoning"), std::vector<std::string>{"No renderer replaced the lost device (tried Vulkan)."});
    EXPECT_EQ(Framework::Platform::PlatformServices::get_Window(), nullptr);
}

// A driver that resets the OpenGL context: the canvas hears of it when the frame is flushed, and
// the lost device is replaced by another OpenGL one.
TEST_F(SdlDesktopHostTest, OpenGlContextResetByTheDriverIsRecoveredOnOpenGl) {
    std::atomic<bool> reported{false};
    script.onUpdate = [&](int) {
        if (host.PresentedFrames() == 5) {
            // The script may install this query more than once while the count is 5, but the
            // shared flag lets only the first call report a reset. Later calls answer GL_NO_ERROR,
            // so the replacement is not taken for lost as well.
            Rendering::Canvas::OpenGlDevice::set_ResetStatusQuery(
                [&reported]() -> unsigned { return reported.exchange(true) ? GL_NO_ERROR : GL_GUILTY_CONTEXT_RESET; });
        }
    };
    const std::string out = Run({"--sdl-frames", "12", "--renderer", "gl"});
    // The query is static and refers to a local flag, so it has to be removed before the test
    // returns.
    Rendering::Canvas::OpenGlDevice::set_ResetStatusQuery(nullptr);
    EXPECT_EQ(out, "[sdl] presented 12 frames; active controller = startup\n");
    EXPECT_EQ(Messages("DeviceLost"),
              std::vector<std::string>{"Device lost: The canvas abandoned the graphics context."});
    ASSERT_EQ(logs.Count("Recovered"), 1u);
    EXPECT_THAT(logs.WithName("Recovered")[0].Message, ::testing::StartsWith("Recovered on OpenGL at frame 5: "));
}

// SDL shows a box only on its main thread: a crash on another thread has it shown by the main
// loop, which stands still behind it.
TEST_F(SdlDesktopHostTest, CrashOnAnotherThreadHasItsBoxShownByTheMainLoop) {
    Crash::CrashHandlers::Install(nullptr, (sandbox.SaveFolder().Path() / "logs").string());
    Crash::CrashDialog::set_Enabled(true);
    std::thread::id shownOn;
    int updatesAtBox = 0;
    // Starts out different from updatesAtBox, so the comparison at the end also fails when the box
    // was never shown.
    int updatesAfterBox = -1;
    Crash::CrashDialog::set_Box([&](std::uint32_t, const std::string&, std::string_view, int,
                                    std::span<const Crash::NativeMessageBox::Button>) {
        shownOn = std::this_thread::get_id();
        updatesAtBox = script.updates;
        // The pause gives a loop that was wrongly still running time for more updates, which the
        // second reading would then show.
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the player reads it
        updatesAfterBox = script.updates;
        host.Exit();
        return 0;
    });
    std::thread worker;
    script.onUpdate = [&](int update) {
        if (update == 3) {
            worker = std::thread([] {
                // Hands the exception to the handler directly. Letting it escape from the thread
                // would terminate the whole test program.
                Crash::CrashHandlers::OnUnhandled(std::make_exception_ptr(std::runtime_error("decoder")), true);
            });
        } else if (update > 600) {
            host.Exit(); // a box that never came fails below instead of running on
        }
    };
    Run({"--renderer", "software"});
    // Joined after the run and before the dialog and the handlers are reset, so the worker is not
    // still inside them at that point.
    worker.join();
    Crash::CrashDialog::set_Box(nullptr);
    Crash::CrashDialog::set_Enabled(false);
    Crash::CrashHandlers::ResetForTesting();
    EXPECT_EQ(shownOn, std::this_thread::get_id()) << "the host's main thread";
    EXPECT_GE(updatesAtBox, 3);
    EXPECT_EQ(updatesAfterBox, updatesAtBox) << "the game stood still behind the box";
}

// Devices that fail as a test needs once the first one was lost: every kind refused (the display is
// gone), or one that passes its validation frame but has no window to bring up.
class WindowlessDevice final : public Platform::SdlGraphicsDevice {
public:
    bool AcquireFrame() override {
        // The surface is made on the first call only and kept for later frames. It lives in memory
        // at 64 by 48 pixels, so drawing succeeds without any window.
        if (!HasSurface()) {
            width_ = 64;
            height_ = 48;
            SetRasterSurface(raster_.MakeSurface(width_, height_));
        }
        return true;
    }
    void Present() override {}
    void Resize() override {}

private:
    Rendering::Canvas::RasterDevice raster_;
};

TEST_F(SdlDesktopHostTest, ADisplayGoneDuringRecoveryFailsEveryKindAndTheRunEndsInOrder) {
    bool lost = false;
    // The factory makes the first device as well as the replacements. It passes on to the real one
    // until the flag is set, so the run starts normally and only recovery meets the failure.
    host.set_DeviceFactory(
        [&lost](GraphicsBackendKind kind, Platform::CandidateLifetime& lifetime) -> Platform::SdlGraphicsDevice& {
            if (lost) {
                throw Framework::Core::InvalidOperationError("No available video device");
            }
            return SdlDesktopHost::CreateDevice(kind, lifetime);
        });
    // Set from the third presented frame on. The loss is due at frame 3, so the flag is meant to
    // be up when the host asks for a replacement.
    script.onUpdate = [&](int) { lost = host.PresentedFrames() >= 3; };
    EXPECT_EQ(Run({"--sdl-frames", "10", "--renderer", "software", "--sdl-lose-device", "3"}),
              "[sdl] presented 3 frames; active controller = startup\n");
    EXPECT_EQ(Messages("Abandoning"),
              std::vector<std::string>{"No renderer replaced the lost device (tried Software)."});

    // Without --renderer every kind is tried, the lost one first.
    GraphicsRecoveryCoordinator coordinator(SdlDesktopHost::PlatformName, std::nullopt);
    EXPECT_EQ(GraphicsRecoveryFailedException::MessageFor(coordinator.OrderAfter(GraphicsBackendKind::Software)),
              "No renderer replaced the lost device (tried Software, Vulkan, OpenGL).");
}

TEST_F(SdlDesktopHostTest, AReplacementThatCannotBeBroughtUpGivesUpWithTheReason) {
    bool lost = false;
    host.set_DeviceFactory(
        [&lost](GraphicsBackendKind kind, Platform::CandidateLifetime& lifetime) -> Platform::SdlGraphicsDevice& {
            if (lost) {
                // The lifetime takes ownership and hands back a reference, which is what the
                // factory has to return.
                return lifetime.Own(std::make_unique<WindowlessDevice>());
            }
            return SdlDesktopHost::CreateDevice(kind, lifetime);
        });
    script.onUpdate = [&](int) { lost = host.PresentedFrames() >= 3; };
    EXPECT_EQ(Run({"--sdl-frames", "10", "--renderer", "software", "--sdl-lose-device", "3"}),
              "[sdl] presented 3 frames; active controller = startup\n");
    ASSERT_EQ(logs.Count("Abandoning"), 1u);
    // Unlike the test above, a candidate was found here and the failure came later. The log
    // therefore gives the reason for the failed start instead of a list of kinds tried, and no
    // recovery is reported.
    EXPECT_THAT(logs.WithName("Abandoning")[0].Message,
                ::testing::StartsWith("The replacement renderer could not be brought up: "));
    EXPECT_EQ(logs.Count("Recovered"), 0u);
}

TEST_F(SdlDesktopHostTest, ASecondAbandonAndALossWhileQuittingDoNothing) {
    script.onUpdate = [&](int update) {
        if (update == 3) {
            host.Abandon("first");
            host.Abandon("second");
            // The host is already on its way out, so the loss is not even logged. Otherwise a new
            // device would be made for a run that is ending.
            host.RecoverDevice(Platform::GraphicsDeviceLostException("late"));
        }
    };
    Run({"--sdl-frames", "10", "--renderer", "software"});
    EXPECT_EQ(Messages("Abandoning"), std::vector<std::string>{"first"});
    EXPECT_EQ(logs.Count("DeviceLost"), 0u);

    // A loss reported after a plain quit is ignored too.
    SdlDesktopHost quitting;
    quitting.Exit();
    quitting.RecoverDevice(Platform::GraphicsDeviceLostException("late"));
    EXPECT_EQ(logs.Count("DeviceLost"), 0u);
}

TEST_F(SdlDesktopHostTest, UnknownRendererFailsBeforeSdlStarts) {
    std::ostringstream out;
    try {
        // The accepted name is "gl", and the log's name for the same kind is refused. SDL's video
        // part must still be off afterwards, which shows that the arguments are checked before
        // anything has to be undone.
        host.Run(std::vector<std::string>{"--renderer", "OpenGL"}, out);
        FAIL();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(std::string(error.what()), "Unknown SDL renderer 'OpenGL'.");
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// The preference store may write at most once a second, never in the first second.
TEST(SdlDesktopHostUpdateTest, PreferencesAreWrittenAtMostOnceASecond) {
    Testing::RuntimeSandbox sandbox;
    std::int64_t now = 0;
    // The host reads its time from this function, so the test moves the clock by setting a
    // variable and need not sleep. The clock stands at 0 when the host is made.
    SdlDesktopHost host([&now] { return now; });
    // Moves the clock, changes the value, runs one update and returns the file as it then is on
    // disk. An empty string means that nothing has been written yet.
    const auto step = [&](double seconds, int value) {
        now = static_cast<std::int64_t>(seconds * SdlDesktopHost::TicksPerSecond);
        Preferences::SetIntForKey(value, "PREFS_TEST_VALUE", true);
        host.Update(16);
        return sandbox.SaveFolder().Read("vyn_preferences.json");
    };
    EXPECT_EQ(step(0.5, 1), "") << "nothing in the first second";
    EXPECT_THAT(step(1.0, 2), HasSubstr("\"PREFS_TEST_VALUE\": 2"));
    // At 1.5 only half a second has passed since the write at 1.0, so the file still holds 2. The
    // write at 2.0 stores the latest value, 4, and the 3 never reaches the disk.
    EXPECT_THAT(step(1.5, 3), HasSubstr("\"PREFS_TEST_VALUE\": 2")) << "the next write waits a second";
    EXPECT_THAT(step(2.0, 4), HasSubstr("\"PREFS_TEST_VALUE\": 4"));
}

TEST(SdlDesktopHostUrlTest, OnlyPlainHttpsAddressesAreHandedToTheOpener) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case& c :
         {Case{"https://example.org/releases/tag/v1.2", true}, Case{"https://", false},
          Case{"http://example.org", false}, Case{"HTTPS://example.org", false}, Case{"https://example.org/a b", false},
          Case{"https://example.org/\n--help", false}, Case{"https://example.org/\x7f", false},
          Case{"file:///etc/passwd", false}, Case{"--https://x", false}, Case{"", false}}) {
        EXPECT_EQ(SystemShell::IsOpenableUrl(c.url), c.openable) << c.url;
    }
    Testing::LogCapture logs;
    SdlDesktopHost host;
    // The refused address gives one logged error and no exception, so a caller in the game has
    // nothing to catch.
    host.OpenUrl("http://example.org");
    ASSERT_EQ(logs.Count("OpenUrlFailed"), 1u);
    EXPECT_EQ(logs.WithName("OpenUrlFailed")[0].Message, "Could not open URL http://example.org");
    EXPECT_EQ(logs.WithName("OpenUrlFailed")[0].Level, Framework::Diagnostics::LogLevel::Error);
}

TEST(SystemShellTest, LaunchStartsAProgramFromThePathWithoutWaiting) {
    // The bare name is looked up along the PATH. A program that cannot be found is reported to the
    // caller as a system_error, not silently dropped.
    EXPECT_NO_THROW(SystemShell::Launch("true", {}));
    EXPECT_THROW(SystemShell::Launch("vinesnap-no-such-opener", {"https://example.org"}), std::system_error);
}

} // namespace
} // namespace Vinesnap::Desktop
