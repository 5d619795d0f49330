#pragma once

#include "core/framework/diagnostics/log_message.hpp"

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <typeinfo>

namespace Vinesnap::Desktop::Logging {
class SinkLoggerFactory;
}

namespace Vinesnap::Desktop::Crash {

struct CrashHandlersLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using Message = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr Message<bool> Unhandled{"Unhandled", 1801735102, LogLevel::Critical,
                                             "Unhandled exception, terminating={Terminating}"};
    static constexpr Message<bool, std::string> UnhandledPayload{
        "UnhandledPayload", 1801735103, LogLevel::Critical, "Unhandled failure, terminating={Terminating}: {Payload}"};
    static constexpr Message<> Unobserved{"Unobserved", 1801735104, LogLevel::Error, "Unobserved task exception"};
};

// What happens when a failure escapes a thread of the windowed game: a last Critical line, the log
// flushed and closed, the crash box (outside scripted runs) and an abnormal end. A background task's
// failure that nobody read is only logged.
//
// SDL shows a box only on its main thread. A crash on any other thread hands its box to the main
// thread, which takes it at its next loop pass (ShowPendingBox) and freezes the game behind it,
// while the crashing thread waits for the player; a main thread that does not come within
// BoxHandOverWait (blocked, or itself waiting for the crashing thread) leaves the log to tell.
//
// The failures are C++ failures only, caught at the top of the windowed run and of every thread
// entry of ours (FailureHooks) or met by std::terminate; the crash path takes locks and shows a
// window, so it never runs from a signal handler.
class CrashHandlers {
public:
    static constexpr const char* Category = "Sdl.Host";
    static constexpr const char* Title = "Vinesnap";
    // The exit status of a crash (EX_SOFTWARE).
    static constexpr int ExitCode = 70;
    // How long a crash on another thread waits for the main thread to take its box.
    static constexpr std::chrono::seconds BoxHandOverWait{5};

    CrashHandlers() = delete;

    // Keeps the run's logger factory (which the crash path disposes) and logs folder, and hooks the
    // crash path into FailureHooks and std::terminate. The calling thread is the one that may show
    // the box (SDL wants it on the main thread). Once, by the entry.
    static void Install(Logging::SinkLoggerFactory* factory, std::string logsFolder);

    // The crash path for a failure (none: no value was thrown). False, doing nothing, while another
    // thread is inside it.
    static bool OnUnhandled(std::exception_ptr failure, bool terminating);
    // Logs a failure nobody observed; the game goes on.
    static void OnUnobserved(std::exception_ptr failure);
    // OnUnhandled, then the end of the process with ExitCode. A second thread that arrives
    // meanwhile waits for the first to end the process.
    [[noreturn]] static void Terminate(std::exception_ptr failure) noexcept;

    // On the thread that may show the box: shows the box another thread's crash handed over, if
    // one waits, and answers whether it did. Cheap when none does (the main loop asks every pass).
    static bool ShowPendingBox();
    // While another thread is inside the crash path: shows its box (on the box's thread) and waits
    // for it to end the process. Returns at once when no crash is under way.
    static void WaitForCrashInProgress();

    // "The game stopped unexpectedly.", the failure's short type name and message (an aggregate by
    // its first inner failure), and that the log was kept, in paragraphs.
    static std::string Describe(std::exception_ptr failure);
    // A type's name without its namespaces ("InvalidOperationError").
    static std::string ShortTypeName(const std::type_info& type);
    // The text of a thrown value that is no std::exception (a C string or a std::string); none
    // for any other value.
    static std::optional<std::string> PayloadText(const std::exception_ptr& failure);

    // Tests: forgets the factory, the folder and the box's thread; unhooks.
    static void ResetForTesting();
};

} // namespace Vinesnap::Desktop::Crash
