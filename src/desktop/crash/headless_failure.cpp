/*
 * Turns a failure that escapes a headless run into one Critical line on a stream and the crash
 * exit status. While a Guard lives, std::terminate and FailureHooks both lead to EndProcess, which
 * finds the stream in a file-wide atomic because neither handler is given it. Report writes the
 * same line but returns the status, so its caller still unwinds and exits normally.
 */
#include "desktop/crash/headless_failure.hpp"

#include "core/framework/diagnostics/failure_hooks.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/log_entry_format.hpp"
#include "desktop/crash/crash_handlers.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace Vinesnap::Desktop::Crash {

namespace {

namespace Diagnostics = Framework::Diagnostics;

// Holds only the address the Guard was given, so the stream must outlive the Guard. While it is
// null, EndProcess ends the process without a line.
std::atomic<std::ostream*> guardedStream{nullptr};
std::atomic<bool> ending{false};

[[noreturn]] void EndProcess(const std::exception_ptr& failure) {
    // One line, from the first thread that gets here; any other waits for the end with it.
    if (!ending.exchange(true)) {
        if (std::ostream* err = guardedStream.load()) {
            *err << HeadlessFailure::CriticalLine(failure) << std::endl;
        }
        // _Exit runs no destructors or atexit handlers, so threads still running never meet
        // destroyed statics. It need not flush streams either, which is why the line above ends
        // with std::endl.
        std::_Exit(CrashHandlers::ExitCode);
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void OnTerminate() {
    EndProcess(std::current_exception());
}

void OnUnhandled(std::exception_ptr failure) {
    EndProcess(failure);
}

} // namespace

std::string HeadlessFailure::CriticalLine(const std::exception_ptr& failure) {
    const bool terminating = true;
    std::string message;
    std::string exception;
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const std::exception& error) {
        const Diagnostics::Detail::LogArg args[] = {Diagnostics::Detail::MakeArg(terminating)};
        Diagnostics::FillTemplate(CrashHandlersLog::Unhandled.Info().Template, args, message, nullptr);
        exception = Diagnostics::ExceptionText(error);
    } catch (...) {
    }
    // Still empty when nothing was thrown, since a null failure skips the rethrow, or when the
    // value was no std::exception. Both take the payload template.
    if (message.empty()) {
        const std::string payload = CrashHandlers::PayloadText(failure).value_or("(none)");
        const Diagnostics::Detail::LogArg args[] = {Diagnostics::Detail::MakeArg(terminating),
                                                    Diagnostics::Detail::MakeArg(payload)};
        Diagnostics::FillTemplate(CrashHandlersLog::UnhandledPayload.Info().Template, args, message, nullptr);
    }
    return Diagnostics::LogEntryFormat::Compose(Diagnostics::LogLevel::Critical, CrashHandlers::Category, message,
                                                exception);
}

int HeadlessFailure::Report(const std::exception_ptr& failure, std::ostream& err) {
    err << CriticalLine(failure) << std::endl;
    return CrashHandlers::ExitCode;
}

HeadlessFailure::Guard::Guard(std::ostream& err) : previous_(std::set_terminate(&OnTerminate)) {
    guardedStream.store(&err);
    Diagnostics::FailureHooks::set_UnhandledHandler(&OnUnhandled);
}

HeadlessFailure::Guard::~Guard() {
    // The stream is cleared last, after both handlers are unhooked, so a failure during this
    // destructor can still write its line.
    Diagnostics::FailureHooks::set_UnhandledHandler(nullptr);
    std::set_terminate(previous_);
    guardedStream.store(nullptr);
}

} // namespace Vinesnap::Desktop::Crash
