// What logging costs the thread that logs (filling the message, composing and redacting the line
// with three names, queueing it for both sinks), and how fast the file sink's writer empties its
// queue into the file.
#include "core/framework/diagnostics/log.hpp"
#include "desktop/logging/rolling_file_sink.hpp"
#include "desktop/logging_setup.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using Vinesnap::Desktop::LoggingOptions;
using Vinesnap::Desktop::LoggingSetup;
using Vinesnap::Framework::Diagnostics::Log;
using Vinesnap::Framework::Diagnostics::LogLevel;
using Vinesnap::Framework::Diagnostics::LogMessage;

// The type arguments follow the placeholders in order: the string view fills FileName, the int
// Count and the double ElapsedMs, which F1 prints with one decimal.
constexpr LogMessage<std::string_view, int, double> Loaded{"Loaded", 1, LogLevel::Information,
                                                           "Loaded '{FileName}' ({Count} quads) in {ElapsedMs:F1} ms"};

void BM_LogLineOnTheCallingThread(benchmark::State& state) {
    // Declared before the factory, so the folder is destroyed after it and still exists while the
    // factory is disposed.
    const Vinesnap::Benchmarking::TemporaryFolder save;
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    LoggingOptions options;
    // None of these names occurs in the logged arguments, so for them redaction pays for its
    // search but replaces nothing.
    options.RedactedNames = std::vector<std::string>{"alexandrina", "alexan~", "sandbox"};
    options.ConsoleOutputFd = devNull;
    options.ConsoleErrorFd = devNull;
    options.ShouldColor = [](LogLevel) { return false; };
    auto factory = LoggingSetup::Create(save.Path(), std::nullopt, std::chrono::system_clock::now(), options);
    // Installed before Log::For asks for a logger, and taken out again below before the factory is
    // disposed, so that Log no longer refers to it by then.
    Log::set_Factory(factory->Share());
    const auto log = Log::For("Content.Resources");
    for (auto _ : state) {
        log.Write(Loaded, "images/backgrounds/bgr_03_p1.png", 96, 4.25);
    }
    Log::set_Factory(nullptr);
    factory->Dispose();
    // Closed only after Dispose, because the console options hold this descriptor for both output
    // and error.
    close(devNull);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineOnTheCallingThread);

void BM_FileSinkThroughput(benchmark::State& state) {
    const Vinesnap::Benchmarking::TemporaryFolder folder;
    const std::string line = "2026-01-31T18:45:02.1234567+01:00 [Information] Content.Resources Loaded "
                             "'images/backgrounds/bgr_03_p1.png' (96 quads) in 4.3 ms";
    constexpr int Lines = 20000;
    // Numbers the files (vynx-0.log, vynx-1.log and so on), so each iteration starts on a path of
    // its own instead of one an earlier iteration filled.
    int run = 0;
    for (auto _ : state) {
        // Rolling over is part of the work: 20,000 lines are about 2.4 MiB.
        Vinesnap::Desktop::Logging::RollingFileSink sink(std::filesystem::path(folder.Path()) /
                                                             ("vynx-" + std::to_string(run++) + ".log"),
                                                         [](const std::filesystem::path&, const std::system_error&) {
                                                             // An empty optional offers no other path to go on
                                                             // with after a file error.
                                                             return std::optional<std::filesystem::path>();
                                                         });
        for (int i = 0; i < Lines; ++i) {
            sink.Enqueue(line);
        }
        // Part of the timed loop on purpose: without it the time would cover little more than
        // queueing, not the writing.
        sink.Dispose(); // everything written and closed
    }
    state.SetItemsProcessed(state.iterations() * Lines);
    // The 1 is the line break after each line: 128 characters make 129 bytes, so 20,000 lines are
    // 2,580,000 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * Lines * static_cast<std::int64_t>(line.size() + 1));
}
BENCHMARK(BM_FileSinkThroughput)->Unit(benchmark::kMillisecond);

} // namespace
