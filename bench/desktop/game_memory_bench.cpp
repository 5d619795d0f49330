// The game's peak resident memory as a player's machine sees it: the program started in a window
// of 1920 x 1080 on level 6-6 (the largest shipped level), playing it for 600 frames, its peak
// resident set (VmHWM) read from the kernel while it runs and once more when it ends.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temporary_folder.hpp"
#include "support/windowed_display.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// "VmHWM:   123456 kB" in /proc/<pid>/status, in kB; 0 once the process is gone.
long ReadHighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// The program beside the content folder, linked into a folder of its own so that its save folder
// (beside the program) is a fresh one whose window preference is full screen.
class Install {
public:
    Install() {
        const fs::path bin = fs::path(VINESNAP_CONTENT_DIR).parent_path();
        std::error_code linked;
        fs::create_hard_link(bin / "vinesnap", Program(), linked);
        if (linked) {
            fs::copy_file(bin / "vinesnap", Program());
        }
        fs::create_directory_symlink(bin / "content", fs::path(folder_.Path()) / "content");
        fs::create_directories(fs::path(folder_.Path()) / "Vinesnap_SaveData");
        std::ofstream(fs::path(folder_.Path()) / "Vinesnap_SaveData" / "vyn_preferences.json")
            << R"({"PREFS_WINDOW_FULLSCREEN": true})";
    }
    fs::path Program() const { return fs::path(folder_.Path()) / "vinesnap"; }

private:
    Vinesnap::Benchmarking::TemporaryFolder folder_;
};

struct PeakResult {
    int exitCode = -1;
    long peakKb = 0;
};

PeakResult RunAndWatch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    PeakResult result;
    if (spawned != 0) {
        return result;
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        result.peakKb = std::max(result.peakKb, ReadHighWaterKb(pid));
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The kernel's high-water mark of the ended process (ru_maxrss, kB) is the same counter.
    result.peakKb = std::max(result.peakKb, usage.ru_maxrss);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

void BM_PlayLargestLevelPeakMemory(benchmark::State& state, const char* renderer) {
    if (!Vinesnap::Benchmarking::HasDisplay(state)) {
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Install install;
    const std::string level = (fs::path(VINESNAP_CONTENT_DIR) / "maps" / "6_6.xml").string();
    long peakKb = 0;
    for (auto _ : state) {
        const PeakResult run = RunAndWatch(
            {install.Program().string(), "--level", level, "--sdl-frames", "600", "--renderer", renderer});
        if (run.exitCode != 0) {
            state.SkipWithError("the game did not play the level to its end");
            break;
        }
        peakKb = std::max(peakKb, run.peakKb);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK_CAPTURE(BM_PlayLargestLevelPeakMemory, software, "software")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlayLargestLevelPeakMemory, vulkan, "vulkan")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
