/*
 * Handles failures nobody caught: it logs them, closes the log, shows the error box and ends the
 * process. The failure hook and std::terminate both lead to Terminate, which runs OnUnhandled and
 * then exits; unobserved failures are only logged. One crash is handled at a time, guarded by the
 * handling flag. The box belongs to the thread that called Install, so a crash elsewhere parks its
 * text in the shared state and waits until that thread calls ShowPendingBox.
 */
#include "desktop/crash/crash_handlers.hpp"

#include "core/framework/diagnostics/failure_hooks.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/type_name.hpp"
#include "desktop/crash/crash_dialog.hpp"
#include "desktop/logging/sink_logger_factory.hpp"
#include "desktop_platform/platform_errors.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Vinesnap::Desktop::Crash {

namespace {

using Framework::Diagnostics::FailureHooks;
using Framework::Diagnostics::Log;

// A box handed to the main thread by a crash on another thread.
struct HandedOverBox {
    std::string Message;
    std::string LogsFolder;
    // Both flags are written by the main thread and read by the waiting one, under the installed
    // state's lock. Taken ends the limited wait, Closed the unlimited one.
    bool Taken = false;
    bool Closed = false;
};

struct InstalledState {
    std::mutex Lock;
    // Not owned: it has to stay alive while the handlers are installed, since a crash disposes it.
    Logging::SinkLoggerFactory* Factory = nullptr;
    std::string LogsFolder;
    std::thread::id BoxThread;
    std::condition_variable BoxChanged;
    HandedOverBox* Box = nullptr; // the crashing thread's, while it waits
};

InstalledState& Installed() {
    static InstalledState state;
    return state;
}

// 1 while a crash is being handled. boxWaiting mirrors whether a box is parked, so it can be
// polled without the lock; insideTerminate is per thread, so it detects only a crash within that
// thread's own crash handling.
std::atomic<int> handling{0};
std::atomic<bool> boxWaiting{false};
thread_local bool insideTerminate = false;

// From a crashing thread that may not show the box itself: waits for the main thread to take it,
// then for the player to close it.
void HandOverBox(std::string message, std::string logsFolder) {
    if (!CrashDialog::get_Enabled()) {
        return;
    }
    InstalledState& state = Installed();
    HandedOverBox box{std::move(message), std::move(logsFolder)};
    std::unique_lock lock(state.Lock);
    state.Box = &box;
    boxWaiting.store(true);
    const bool taken = state.BoxChanged.wait_for(lock, CrashHandlers::BoxHandOverWait, [&box] { return box.Taken; });
    // Withdrawn under the lock that ShowPendingBox takes, so the main thread cannot pick up a
    // pointer to this stack frame after it is gone.
    if (!taken) {
        state.Box = nullptr;
        boxWaiting.store(false);
        return;
    }
    state.BoxChanged.wait(lock, [&box] { return box.Closed; });
}

// Goes depth first and keeps the order: an aggregate of A and an aggregate of B and C yields A, B,
// C.
void Flatten(const Platform::AggregateError& aggregate, std::vector<std::exception_ptr>& into) {
    for (const std::exception_ptr& inner : aggregate.InnerErrors()) {
        try {
            std::rethrow_exception(inner);
        } catch (const Platform::AggregateError& nested) {
            Flatten(nested, into);
        } catch (...) {
            into.push_back(inner);
        }
    }
}

std::string Summary(const std::exception_ptr& failure) {
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        // Compares the exact type, so a class derived from AggregateError is described under its
        // own name. A plain aggregate is described by its first leaf, or by its own text when it
        // has none.
        if (typeid(error) == typeid(Platform::AggregateError)) {
            std::vector<std::exception_ptr> inner;
            Flatten(static_cast<const Platform::AggregateError&>(error), inner);
            if (!inner.empty() && inner.front()) {
                return Summary(inner.front());
            }
        }
        return CrashHandlers::ShortTypeName(typeid(error)) + ": " + error.what();
    } catch (...) {
    }
    return CrashHandlers::PayloadText(failure).value_or("Unknown failure.");
}

void OnTerminate() {
    CrashHandlers::Terminate(std::current_exception());
}

void UnhandledHook(std::exception_ptr failure) {
    CrashHandlers::Terminate(std::move(failure));
}

void UnobservedHook(std::exception_ptr failure) {
    CrashHandlers::OnUnobserved(std::move(failure));
}

} // namespace

// Call it on the thread that will show boxes, as its id is recorded here. The state is filled
// before the hooks are set, so a failure right afterwards finds it complete.
void CrashHandlers::Install(Logging::SinkLoggerFactory* factory, std::string logsFolder) {
    {
        InstalledState& state = Installed();
        std::lock_guard lock(state.Lock);
        state.Factory = factory;
        state.LogsFolder = std::move(logsFolder);
        state.BoxThread = std::this_thread::get_id();
    }
    FailureHooks::set_UnhandledHandler(&UnhandledHook);
    FailureHooks::set_UnobservedHandler(&UnobservedHook);
    std::set_terminate(&OnTerminate);
}

bool CrashHandlers::OnUnhandled(std::exception_ptr failure, bool terminating) {
    int idle = 0;
    // Only one caller gets from 0 to 1. Others, including a nested call on the same thread, get
    // false and write nothing.
    if (!handling.compare_exchange_strong(idle, 1)) {
        return false;
    }
    try {
        const Framework::Diagnostics::Logger log = Log::For(Category);
        bool logged = false;
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                log.Write(CrashHandlersLog::Unhandled, error, terminating);
                logged = true;
            } catch (...) {
            }
        }
        if (!logged) {
            log.Write(CrashHandlersLog::UnhandledPayload, terminating, PayloadText(failure).value_or("(none)"));
        }
        // Detached before the factory is disposed below, so that later logging does not go through
        // it.
        Log::set_Factory(nullptr);
        Logging::SinkLoggerFactory* factory = nullptr;
        std::string logsFolder;
        bool boxThread = false;
        {
            // Copied out so that the lock is free again before the box: HandOverBox locks the same
            // mutex, which is not recursive.
            InstalledState& state = Installed();
            std::lock_guard lock(state.Lock);
            factory = state.Factory;
            logsFolder = state.LogsFolder;
            boxThread = state.BoxThread == std::this_thread::get_id();
        }
        // The log is complete on disk before the box waits for the player.
        if (factory != nullptr) {
            factory->Dispose();
        }
        if (boxThread) {
            CrashDialog::Show(Title, Describe(failure), logsFolder);
        } else {
            HandOverBox(Describe(failure), std::move(logsFolder));
        }
    } catch (...) {
    }
    // Reached after a failure above as well, since that is swallowed; otherwise threads in
    // WaitForCrashInProgress would wait forever.
    handling.store(0);
    return true;
}

void CrashHandlers::OnUnobserved(std::exception_ptr failure) {
    const Framework::Diagnostics::Logger log = Log::For(Category);
    try {
        if (failure) {
            // Rethrown only to learn its type; the catch blocks below log it with the error's
            // details when it is a std::exception and without them otherwise.
            std::rethrow_exception(failure);
        }
        log.Write(CrashHandlersLog::Unobserved);
    } catch (const std::exception& error) {
        log.Write(CrashHandlersLog::Unobserved, error);
    } catch (...) {
        log.Write(CrashHandlersLog::Unobserved);
    }
}

void CrashHandlers::Terminate(std::exception_ptr failure) noexcept {
    // This function is noexcept, so an exception escaping it calls std::terminate, whose handler
    // comes back here on the same thread.
    if (insideTerminate) {
        // The crash path itself ended in std::terminate: nothing more can be done safely.
        std::_Exit(ExitCode);
    }
    insideTerminate = true;
    if (!OnUnhandled(failure, true)) {
        // Another thread is writing the last line and will end the process.
        WaitForCrashInProgress();
    }
    // _Exit runs no static destructors or exit handlers, which could otherwise destroy objects
    // that other threads are still using.
    std::_Exit(ExitCode);
}

bool CrashHandlers::ShowPendingBox() {
    if (!boxWaiting.load()) {
        return false;
    }
    InstalledState& state = Installed();
    HandedOverBox* box = nullptr;
    {
        std::lock_guard lock(state.Lock);
        // Checked again under the lock, because the crashing thread may have given up since the
        // flag was read.
        if (state.Box == nullptr || state.BoxThread != std::this_thread::get_id()) {
            return false;
        }
        box = std::exchange(state.Box, nullptr);
        boxWaiting.store(false);
        // Set in the same locked step that removes the pointer, so the waiting thread cannot time
        // out in between and leave while its box is in use.
        box->Taken = true;
    }
    state.BoxChanged.notify_all();
    // The crashing thread keeps the box alive until Closed is set.
    try {
        CrashDialog::Show(Title, box->Message, box->LogsFolder);
    } catch (...) {
    }
    {
        std::lock_guard lock(state.Lock);
        // Once the lock is released the crashing thread may return and destroy the box, so it is
        // not touched after this; the condition notified below lives in the static state.
        box->Closed = true;
    }
    state.BoxChanged.notify_all();
    return true;
}

void CrashHandlers::WaitForCrashInProgress() {
    while (handling.load() != 0) {
        // If the main thread is the one waiting here, the crash in progress may need it to show
        // its box. On other threads the call returns false.
        ShowPendingBox();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string CrashHandlers::Describe(std::exception_ptr failure) {
    return "The game stopped unexpectedly.\r\n\r\n" + Summary(failure) +
           "\r\n\r\nA log of this session has been saved. Your progress is unaffected.";
}

std::optional<std::string> CrashHandlers::PayloadText(const std::exception_ptr& failure) {
    if (!failure) {
        return std::nullopt;
    }
    try {
        // A thrown string literal arrives as const char*. A null pointer or any other type gives
        // no text, and each caller puts in its own wording.
        std::rethrow_exception(failure);
    } catch (const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    } catch (const std::string& text) {
        return text;
    } catch (...) {
    }
    return std::nullopt;
}

std::string CrashHandlers::ShortTypeName(const std::type_info& type) {
    const std::string name = Framework::Diagnostics::TypeName(type);
    // The last "::" outside template arguments starts the short name.
    int depth = 0;
    std::size_t start = 0;
    // "ns::Box<a::b>" gives "Box<a::b>": the first "::" moves the start to 4, the second is at
    // depth 1 and is skipped. A name without "::" is returned whole.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

void CrashHandlers::ResetForTesting() {
    {
        InstalledState& state = Installed();
        std::lock_guard lock(state.Lock);
        state.Factory = nullptr;
        state.LogsFolder.clear();
        // A default id matches no running thread, so no thread may show a parked box until Install
        // is called again.
        state.BoxThread = std::thread::id();
        state.Box = nullptr;
    }
    FailureHooks::set_UnhandledHandler(nullptr);
    FailureHooks::set_UnobservedHandler(nullptr);
    std::set_terminate(nullptr);
    handling.store(0);
    boxWaiting.store(false);
}

} // namespace Vinesnap::Desktop::Crash
