#include "core/framework/diagnostics/failure_hooks.hpp"

#include <atomic>

namespace Vinesnap::Framework::Diagnostics {

namespace {

std::atomic<FailureHooks::Handler> unhandledHandler{nullptr};
std::atomic<FailureHooks::Handler> unobservedHandler{nullptr};

} // namespace

void FailureHooks::ReportUnhandled(std::exception_ptr failure) noexcept {
    if (const Handler handler = unhandledHandler.load()) {
        try {
            handler(failure);
        } catch (...) {
        }
    }
    if (failure) {
        // Leaving a noexcept function: std::terminate with the failure still current, so that a
        // terminate handler (or the runtime's default) can name it.
        std::rethrow_exception(failure);
    }
    std::terminate();
}

void FailureHooks::ReportUnobserved(std::exception_ptr failure) noexcept {
    if (const Handler handler = unobservedHandler.load()) {
        try {
            handler(std::move(failure));
        } catch (...) {
        }
    }
}

void FailureHooks::set_UnhandledHandler(Handler handler) {
    unhandledHandler.store(handler);
}

void FailureHooks::set_UnobservedHandler(Handler handler) {
    unobservedHandler.store(handler);
}

} // namespace Vinesnap::Framework::Diagnostics
