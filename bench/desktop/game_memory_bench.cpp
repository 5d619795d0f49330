// The game's peak resident memory as a player's machine sees it: the program started in a window
// of 1920 x 1080 on level 6-6 (the largest shipped level), playing it for 600 frames, its peak
// resident set (VmHWM) read from the kernel while it runs and once more as it ends. Beside it, the
// median of its resident set (VmRSS) over the run says whether the peak is the level's steady
// working set or a moment of loading on top of it.
//
// The figure is the game process's own, whatever this program ran before: the child's rusage
// (ru_maxrss) is not, since posix_spawn starts the child on this program's memory and the kernel
// carries that memory's high-water mark across exec into the child's maximum. VmHWM belongs to the
// memory of the exec'd program only; the last read is taken when the game stops on its way out,
// before its memory goes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temporary_folder.hpp"
#include "support/windowed_display.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A line such as "VmHWM:   123456 kB" of /proc/<pid>/status, in kB; 0 once the process is gone.
long ReadStatusKb(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) {
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
        }
    }
    return 0;
}

long ReadHighWaterKb(pid_t pid) {
    return ReadStatusKb(pid, "VmHWM:");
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
    long medianKb = 0; // of the resident set sampled while the game ran, before it began to end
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
    // Stopped on its way out (PTRACE_EVENT_EXIT), the game still has its memory; without the stop
    // (tracing refused) the reads while it runs are all there is.
    const bool traced = ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACEEXIT) == 0;
    int status = 0;
    std::vector<long> residentKb;
    bool exiting = false;
    for (;;) {
        result.peakKb = std::max(result.peakKb, ReadHighWaterKb(pid));
        if (const long resident = ReadStatusKb(pid, "VmRSS:"); resident > 0 && !exiting) {
            residentKb.push_back(resident);
        }
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
            break;
        }
        if (done == pid && WIFSTOPPED(status)) {
            const int event = status >> 16;
            // Any other stop is a signal on its way to the game, or a group stop: let it through.
            const int signal = event == 0 ? WSTOPSIG(status) : 0;
            if (event == PTRACE_EVENT_EXIT) {
                result.peakKb = std::max(result.peakKb, ReadHighWaterKb(pid));
                exiting = true; // what it holds from here on is on its way out
            }
            ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(traced ? 10 : 5));
    }
    if (!residentKb.empty()) {
        const auto middle = residentKb.begin() + static_cast<std::ptrdiff_t>(residentKb.size() / 2);
        std::nth_element(residentKb.begin(), middle, residentKb.end());
        result.medianKb = *middle;
    }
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
    long medianKb = 0;
    for (auto _ : state) {
        const PeakResult run = RunAndWatch(
            {install.Program().string(), "--level", level, "--sdl-frames", "600", "--renderer", renderer});
        if (run.exitCode != 0) {
            state.SkipWithError("the game did not play the level to its end");
            break;
        }
        peakKb = std::max(peakKb, run.peakKb);
        medianKb = std::max(medianKb, run.medianKb);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["median_rss_mb"] = static_cast<double>(medianKb) / 1024.0;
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
