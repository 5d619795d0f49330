// The game's own program, started as a player or a check starts it, each run in a private copy of
// the install (the program and its content) so that its save folder is its own.
#include "canvas/codec/png_codec.hpp"
#include "desktop/child_process.hpp"
#include "desktop/crash/crash_handlers.hpp"
#include "desktop/game_install.hpp"
#include "support/lavapipe_environment.hpp"
#include "support/xvfb_display.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

// A normal start shows the start-up screen first.
const std::string OneFrame = "[sdl] presented 1 frames; active controller = startup\n";
// Thirty frames may or may not see the start-up batch decoded, by the machine's speed: either
// screen is the run going on.
const std::string ThirtyFramesOn = "\\[sdl\\] presented 30 frames; active controller = (startup|menu)\n";

// True for a console log line: "<time> [<Level>] <category> <message>".
bool IsLogLine(const std::string& line) {
    return ::testing::Matches(::testing::MatchesRegex(
        R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+[+-][0-9]{2}:[0-9]{2} \[(Trace|Debug|Information|Warning)\] .*)"))(line);
}

// A run's standard output ends with the summary; what comes before it is the console's log lines.
std::string Summary(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    if (lines.empty()) {
        return "";
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(IsLogLine(lines[i])) << "not a log line: " << lines[i];
    }
    return lines.back() + "\n";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The runs inherit this process's lavapipe and validation layer: what the layer finds in any of
// them fails the test.
class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_TRUE(Testing::LavapipeEnvironment::Ensure(error)) << error;
    }
    void TearDown() override { EXPECT_EQ(Testing::LavapipeEnvironment::TakeValidationErrors(), ""); }
    Testing::GameInstall install;
};

// A player's own X server may reset whenever its last client leaves, and refuses connections for
// that moment. The OpenGL device restarts SDL's video while the game is that only client, once per
// device: at the start and after each loss, which may meet such a moment (a few times in a hundred).
TEST(WindowedRunOnAResettingServerTest, OpenGlStartsAndIsReplacedEveryTime) {
    std::string error;
    ASSERT_TRUE(Testing::XvfbDisplay::EnsureResetting(error)) << error;
    Testing::GameInstall install;
    std::vector<std::string> args{"--sdl-frames", "10", "--renderer", "gl"};
    for (int loss = 2; loss <= 8; loss += 2) {
        args.insert(args.end(), {"--sdl-lose-device", std::to_string(loss)});
    }
    for (int run = 0; run < 3; ++run) {
        // Five OpenGL starts in one sanitized run, each reloading every texture: on a machine busy
        // with the rest of the suite one run has taken over a minute.
        const ChildResult result = install.Run(args, {}, std::chrono::seconds(240));
        ASSERT_EQ(result.ExitCode, 0) << "run " << run << ": " << result.Error;
        EXPECT_EQ(Summary(result.Output), "[sdl] presented 10 frames; active controller = startup\n") << "run " << run;
    }
}

TEST_F(WindowedRunTest, OneScriptedFramePrintsTheSummaryAndSucceedsOnEveryDevice) {
    for (const char* renderer : {"software", "gl", "vulkan", "auto"}) {
        const ChildResult result = install.Run({"--sdl-frames", "1", "--renderer", renderer});
        EXPECT_EQ(result.ExitCode, 0) << renderer << ": " << result.Error;
        EXPECT_EQ(Summary(result.Output), OneFrame) << renderer;
    }
}

// Decoded screenshots of both devices: the size of the window in pixels, and the same picture. The
// first frame is the start-up screen before its first loading slice (the loader bar still empty),
// which the wall clock does not change.
TEST_F(WindowedRunTest, ScreenshotIsTheWindowsLastFrameAndTheDevicesAgree) {
    std::vector<Rendering::Canvas::DecodedImage> shots;
    for (const char* renderer : {"software", "gl", "vulkan"}) {
        const fs::path shot = install.Folder() / (std::string(renderer) + ".png");
        const ChildResult result =
            install.Run({"--sdl-frames", "1", "--renderer", renderer, "--sdl-screenshot", shot.string()});
        ASSERT_EQ(result.ExitCode, 0) << renderer << ": " << result.Error;
        EXPECT_EQ(Summary(result.Output), OneFrame);
        std::ifstream file(shot, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Rendering::Canvas::DecodedImage image;
        std::string error;
        ASSERT_TRUE(Rendering::Canvas::PngCodec::Decode(bytes, image, error)) << renderer << ": " << error;
        EXPECT_EQ(image.width, 1820) << renderer;
        EXPECT_EQ(image.height, 980) << renderer;
        shots.push_back(std::move(image));
    }
    for (std::size_t other = 1; other < shots.size(); ++other) {
        ASSERT_EQ(shots[0].pixels.size(), shots[other].pixels.size());
        int worst = 0;
        for (std::size_t i = 0; i < shots[0].pixels.size(); ++i) {
            worst = std::max(worst, std::abs(int(shots[0].pixels[i]) - int(shots[other].pixels[i])));
        }
        EXPECT_LE(worst, 8) << "the software frame and that of device " << other << " differ";
    }
}

TEST_F(WindowedRunTest, ScreenshotWithoutAFrameLimitIsNeverWritten) {
    const fs::path shot = install.Folder() / "never.png";
    // The quit comes from the frame limit of another option's value: none here, so the run is
    // ended by losing the device five times in a row instead.
    std::vector<std::string> args{"--renderer", "software", "--sdl-screenshot", shot.string(), "--sdl-frames", "x"};
    for (int loss = 0; loss < 5; ++loss) {
        args.insert(args.end(), {"--sdl-lose-device", "3"});
    }
    const ChildResult result = install.Run(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Error;
    EXPECT_EQ(Summary(result.Output), "[sdl] presented 3 frames; active controller = startup\n");
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(WindowedRunTest, ProbeOptionAmongOthersIsAnOrdinaryRun) {
    const ChildResult result = install.Run({"--sdl-probe-gl", "--sdl-frames", "1", "--renderer", "software"});
    EXPECT_EQ(result.ExitCode, 0) << result.Error;
    EXPECT_EQ(Summary(result.Output), OneFrame);
}

TEST_F(WindowedRunTest, ProbeChildReportsByItsExitCode) {
    const ChildResult passed = install.Run({"--sdl-probe-gl"});
    EXPECT_EQ(passed.ExitCode, 0) << passed.Error;
    EXPECT_EQ(passed.Output, "");

    const ChildResult failed = install.Run({"--sdl-probe-gl"}, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Error, "Could not create GL context: GLXBadFBConfig\n") << "one line with SDL's reason";
}

// Nothing crashed: the player is told what is missing and how to run without a window. Without a
// session nothing is started at all; a display nobody serves is found out once the log is open.
TEST_F(WindowedRunTest, WithoutADisplayOneLineNamesTheProblemAndTheHeadlessRun) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string line;
        bool logged;
    };
    const std::string advice = "; start the game on a desktop, or run it with --headless.\n";
    const Case cases[] = {
        {"no desktop session",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         "No display (neither DISPLAY nor WAYLAND_DISPLAY is set)" + advice,
         false},
        // A session's runtime folder, so that the Wayland library looks for its socket quietly.
        {"a display nobody serves",
         {{"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", install.Folder().string()}},
         "No display (x11,wayland,KMSDRM not available)" + advice,
         true},
    };
    for (const Case& c : cases) {
        const ChildResult result = install.Run({"--sdl-frames", "1"}, c.environment);
        EXPECT_EQ(result.ExitCode, 1) << c.name;
        EXPECT_EQ(result.Error, c.line) << c.name;
        EXPECT_THAT(result.Output, Not(HasSubstr("[sdl] presented"))) << c.name;
        const fs::path logs = install.SaveFolder() / "logs";
        ASSERT_EQ(fs::exists(logs), c.logged) << c.name;
        std::error_code none; // no folder: no files
        for (const auto& file : fs::directory_iterator(logs, none)) {
            EXPECT_THAT(ReadFile(file.path()), Not(HasSubstr("[Critical]"))) << c.name << ": no crash report";
        }
    }
}

TEST_F(WindowedRunTest, StartUpFailuresEndTheRunAbnormally) {
    const ChildResult badRenderer = install.Run({"--sdl-frames", "1", "--renderer", "direct3d"});
    EXPECT_NE(badRenderer.ExitCode, 0);
    EXPECT_THAT(badRenderer.Error, HasSubstr("Unknown SDL renderer 'direct3d'."));

    const std::string noRenderer = "No desktop renderer completed its validation frame. Passed over: ";
    const ChildResult angle = install.Run({"--sdl-frames", "1", "--renderer", "angle"});
    EXPECT_NE(angle.ExitCode, 0);
    EXPECT_THAT(angle.Error, HasSubstr(noRenderer + "Angle (The ANGLE libraries are not installed beside the game.)"));
    const ChildResult metal = install.Run({"--sdl-frames", "1", "--renderer", "metal"});
    EXPECT_NE(metal.ExitCode, 0);
    EXPECT_THAT(metal.Error, HasSubstr(noRenderer + "Metal (Metal requires macOS.)"));

    const ChildResult badTap = install.Run({"--sdl-frames", "1", "--sdl-tap", "120:0.5"});
    EXPECT_NE(badTap.ExitCode, 0);
    EXPECT_THAT(badTap.Error, HasSubstr("Could not read the tap '120:0.5'; expected FRAME:X,Y."));
}

TEST_F(WindowedRunTest, ALostDeviceIsReplacedOnEveryKindAndTheRunGoesOn) {
    for (const char* renderer : {"software", "gl", "vulkan", "auto"}) {
        const ChildResult result =
            install.Run({"--sdl-frames", "30", "--sdl-lose-device", "10", "--renderer", renderer});
        EXPECT_EQ(result.ExitCode, 0) << renderer << ": " << result.Error;
        EXPECT_THAT(Summary(result.Output), MatchesRegex(ThirtyFramesOn)) << renderer;
    }
}

TEST_F(WindowedRunTest, WithoutAChoiceVulkanIsTakenAndRecoveredOnAfterALoss) {
    const ChildResult result = install.Run({"--sdl-frames", "30", "--sdl-lose-device", "10"});
    ASSERT_EQ(result.ExitCode, 0) << result.Error;
    EXPECT_THAT(result.Output, HasSubstr("Renderer Vulkan, audio on"));
    EXPECT_THAT(result.Output, HasSubstr("Recovered on Vulkan at frame 10"));
    EXPECT_THAT(Summary(result.Output), MatchesRegex(ThirtyFramesOn));
}

TEST_F(WindowedRunTest, FiveLossesBeforeAnyFrameGiveUpWithoutADialog) {
    std::vector<std::string> args{"--sdl-frames", "30"};
    for (int loss = 0; loss < 5; ++loss) {
        args.insert(args.end(), {"--sdl-lose-device", "0"});
    }
    const ChildResult result = install.Run(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Error;
    EXPECT_EQ(Summary(result.Output), "[sdl] presented 0 frames; active controller = startup\n");
}

TEST_F(WindowedRunTest, RunLeavesALogFileThatOpensWithTheHeader) {
    const ChildResult result = install.Run({"--sdl-frames", "1", "--renderer", "software"});
    ASSERT_EQ(result.ExitCode, 0) << result.Error;
    const fs::path logs = install.SaveFolder() / "logs";
    std::vector<fs::path> files(fs::directory_iterator(logs), fs::directory_iterator{});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0].filename().string(), MatchesRegex(R"(vynx-[0-9]{8}-[0-9]{6}\.log)"));
    const std::string text = ReadFile(files[0]);
    EXPECT_THAT(text, MatchesRegex("Vinesnap\r\nRelease version\r\nVersion: [^\r]+\r\nOS: [^\r]+\r\n"
                                   "CPU: [^\r]+ cores\\)\r\nRAM: [0-9]+ MB\r\n[0-9]{4}-.*"));
    EXPECT_THAT(text, HasSubstr("[Information] Sdl.Host Renderer Software, audio"));
    // The console showed the same lines: each log line of standard output is in the file.
    std::istringstream out(result.Output);
    for (std::string line; std::getline(out, line);) {
        if (IsLogLine(line)) {
            EXPECT_THAT(text, HasSubstr(line + "\n"));
        }
    }
}

TEST_F(WindowedRunTest, PlaytestRunAnnouncesItselfFirstAndLogsTheLevelAndTheHandshake) {
    const fs::path level = install.Folder() / "mine.xml";
    std::ofstream(level) << "<map/>";
    const ChildResult result = install.Run({level.string(), "--sdl-frames", "1", "--renderer", "software"});
    ASSERT_EQ(result.ExitCode, 0) << result.Error;
    const std::string handshake = result.Output.substr(0, result.Output.find('\n'));
    EXPECT_THAT(handshake, StartsWith("vynx-playtest 1 ")) << "the first line of standard output";
    const fs::path logs = install.SaveFolder() / "logs";
    std::vector<fs::path> files(fs::directory_iterator(logs), fs::directory_iterator{});
    ASSERT_EQ(files.size(), 1u);
    const std::string text = ReadFile(files[0]);
    const std::string active = "[Information] Playtest Playtest active for '" + level.string() + "'\n";
    const std::string announced = "[Information] Playtest Playtest handshake: " + handshake + "\n";
    const std::string saveFolder = "[Information] Preferences Using save directory: ";
    ASSERT_THAT(text, HasSubstr(active));
    ASSERT_THAT(text, HasSubstr(announced));
    ASSERT_THAT(text, HasSubstr(saveFolder));
    EXPECT_LT(text.find(active), text.find(announced));
    EXPECT_LT(text.find(announced), text.find(saveFolder)) << "the preference notes follow the playtest lines";
}

TEST_F(WindowedRunTest, CrashEndsTheLogWithTheCriticalLineAndTheProcessAbnormally) {
    const ChildResult result = install.Run({"--renderer", "bogus", "--sdl-frames", "1"});
    EXPECT_NE(result.ExitCode, 0);
    const std::string critical = "[Critical] Sdl.Host Unhandled exception, terminating=True\r\n";
    const std::string failure = "Unknown SDL renderer 'bogus'.";
    const fs::path logs = install.SaveFolder() / "logs";
    std::vector<fs::path> files(fs::directory_iterator(logs), fs::directory_iterator{});
    ASSERT_EQ(files.size(), 1u);
    const std::string text = ReadFile(files[0]);
    const std::size_t last = text.rfind("\n20");
    ASSERT_NE(last, std::string::npos);
    const std::string lastEntry = text.substr(last + 1);
    EXPECT_THAT(lastEntry, HasSubstr(critical)) << text;
    EXPECT_THAT(lastEntry, EndsWith(failure + "\n"));
    EXPECT_THAT(result.Error, HasSubstr(critical)) << "the console's standard error has it too";
    EXPECT_THAT(result.Output, Not(HasSubstr("[sdl] presented")));
}

// The Critical line of a failure in the middle of a run (a screenshot that cannot be written) is the
// first thing written about it and the last of the log: nothing of the shutdown comes before it.
TEST_F(WindowedRunTest, CrashMidRunIsLoggedBeforeAnythingOfTheShutdown) {
    const std::vector<std::string> args{"--sdl-frames", "1", "--renderer", "software", "--log-level", "debug"};
    const auto entries = [](const fs::path& save) {
        std::vector<fs::path> files(fs::directory_iterator(save / "logs"), fs::directory_iterator{});
        EXPECT_EQ(files.size(), 1u);
        std::vector<std::string> found;
        std::istringstream in(files.empty() ? "" : ReadFile(files[0]));
        for (std::string line; std::getline(in, line);) {
            const std::size_t level = line.find(" [");
            if (IsLogLine(line) || line.find("] Sdl.Host Unhandled") != std::string::npos) {
                found.push_back(line.substr(level + 1)); // without the time
            }
        }
        return found;
    };
    // What a shutdown writes: the entries after the run's own end.
    ASSERT_EQ(install.Run(args).ExitCode, 0);
    const std::vector<std::string> ordinary = entries(install.SaveFolder());
    const auto end = std::find(ordinary.begin(), ordinary.end(),
                               "[Information] Sdl.Host Presented 1 frames; active controller = startup");
    ASSERT_NE(end, ordinary.end());
    const std::vector<std::string> shutdown(end + 1, ordinary.end());
    ASSERT_FALSE(shutdown.empty());

    Testing::GameInstall crashing;
    std::vector<std::string> failing = args;
    failing.insert(failing.end(), {"--sdl-screenshot", (crashing.Folder() / "missing" / "shot.png").string()});
    const ChildResult result = crashing.Run(failing);
    EXPECT_EQ(result.ExitCode, Crash::CrashHandlers::ExitCode);
    const std::vector<std::string> crashed = entries(crashing.SaveFolder());
    ASSERT_FALSE(crashed.empty());
    EXPECT_EQ(crashed.back(), "[Critical] Sdl.Host Unhandled exception, terminating=True\r");
    for (const std::string& entry : shutdown) {
        EXPECT_EQ(std::find(crashed.begin(), crashed.end(), entry), crashed.end()) << entry;
    }
    EXPECT_THAT(ReadFile(fs::directory_iterator(crashing.SaveFolder() / "logs")->path()),
                EndsWith("std::runtime_error: Could not write the screenshot '" +
                         (crashing.Folder() / "missing" / "shot.png").string() + "'.\n"));
}

TEST_F(WindowedRunTest, UnknownLogLevelEndsTheRunBeforeAnyLogOrWindow) {
    const ChildResult result = install.Run({"--log-level", "verbose", "--sdl-frames", "1", "--renderer", "software"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Error, "Unknown --log-level 'verbose'. Expected trace, debug, info, warn or error.\n");
    EXPECT_EQ(result.Output, "");
    EXPECT_FALSE(fs::exists(install.SaveFolder() / "logs"));
    EXPECT_FALSE(fs::exists(install.SaveFolder() / "renderer.txt")) << "no graphics device was tried";
}

// On SDL's disk driver the mixer's output goes to a file: what the player would hear. With the
// music off, a level whose candy starts on a star sounds only the star's chime, which a level
// object plays through the game's object services (the loading screen before it is silent).
TEST_F(WindowedRunTest, ALevelObjectsSoundReachesTheMixer) {
    ASSERT_EQ(install.Run({"--sdl-frames", "1", "--renderer", "software"}).ExitCode, 0);
    std::string preferences = ReadFile(install.SaveFolder() / "vyn_preferences.json");
    const std::string music = "\"MUSIC_ON\": true";
    ASSERT_THAT(preferences, HasSubstr(music));
    preferences.replace(preferences.find(music), music.size(), "\"MUSIC_ON\": false");
    std::ofstream(install.SaveFolder() / "vyn_preferences.json") << preferences;
    const fs::path level = install.Folder() / "star.xml";
    std::ofstream(level) << R"(<level><layer name="settings"><map width="640" height="480"/>)"
                            R"(<gameDesign ropePhysicsSpeed="1"/><candy x="320" y="150"/></layer>)"
                            R"(<layer name="objects"><grab x="320" y="50" radius="-1" length="100"/>)"
                            R"(<star x="320" y="150"/></layer></level>)";
    const fs::path mixed = install.Folder() / "mixed.f32";
    const ChildResult result = install.Run({level.string(), "--sdl-frames", "240", "--renderer", "software"},
                                           {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", mixed.string()}});
    ASSERT_EQ(result.ExitCode, 0) << result.Error;
    // The mixer's samples: 32-bit floats, two channels.
    const std::string bytes = ReadFile(mixed);
    ASSERT_GT(bytes.size(), 44100u * 2 * sizeof(float)) << "a second of output at least";
    float peak = 0.0f;
    for (std::size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + at, sizeof sample);
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.05f) << "the star's chime was mixed";
}

TEST_F(WindowedRunTest, WindowStateIsKeptForTheNextRun) {
    ASSERT_EQ(install.Run({"--sdl-frames", "1", "--renderer", "software"}).ExitCode, 0);
    std::ifstream prefs(install.SaveFolder() / "vyn_preferences.json");
    std::string text((std::istreambuf_iterator<char>(prefs)), std::istreambuf_iterator<char>());
    // A smaller saved size is applied the next time.
    const std::string saved = "\"PREFS_WINDOW_WIDTH\": 1820";
    ASSERT_THAT(text, HasSubstr(saved));
    text.replace(text.find(saved), saved.size(), "\"PREFS_WINDOW_WIDTH\": 1024");
    std::ofstream(install.SaveFolder() / "vyn_preferences.json") << text;

    const fs::path shot = install.Folder() / "small.png";
    ASSERT_EQ(install.Run({"--sdl-frames", "1", "--renderer", "software", "--sdl-screenshot", shot.string()}).ExitCode,
              0);
    std::ifstream file(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int width = 0;
    int height = 0;
    std::string error;
    ASSERT_TRUE(Rendering::Canvas::PngCodec::ReadSize(bytes, width, height, error)) << error;
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 980);
}

} // namespace
} // namespace Vinesnap::Desktop
