#pragma once

#include <exception>

namespace Vinesnap::Framework::Diagnostics {

// Where failures go that no caller can take: one that escaped the entry of a thread of ours, and
// one of a background task whose outcome nobody ever read. The desktop host's crash handling
// installs both handlers at start-up; until then an escaped failure ends the process as an
// uncaught exception does (std::terminate) and an unread task failure is dropped.
class FailureHooks {
public:
    using Handler = void (*)(std::exception_ptr failure);

    FailureHooks() = delete;

    // Called from the top-level catch of a thread entry. Does not return: the handler ends the
    // process, and without one (or when it returns) the failure is rethrown into std::terminate.
    [[noreturn]] static void ReportUnhandled(std::exception_ptr failure) noexcept;
    // Called when a failed task goes away unread; the process goes on.
    static void ReportUnobserved(std::exception_ptr failure) noexcept;

    // None brings the default back.
    static void set_UnhandledHandler(Handler handler);
    static void set_UnobservedHandler(Handler handler);
};

} // namespace Vinesnap::Framework::Diagnostics
