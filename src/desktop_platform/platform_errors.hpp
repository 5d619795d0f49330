#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Platform {

// What this machine or build cannot do at all (a graphics kind without its libraries, a platform
// without a back-end order).
class PlatformNotSupportedError : public std::runtime_error {
public:
    explicit PlatformNotSupportedError(const std::string& message) : std::runtime_error(message) {}
};

// There is no display to open the game's window on (no desktop session, or SDL reached none of
// its video drivers): the player is told so, and nothing crashed.
class NoDisplayError : public std::runtime_error {
public:
    explicit NoDisplayError(const std::string& reason) : std::runtime_error(reason) {}
};

// Several failures reported as one: its own message, and the failures it stands for, in order.
class AggregateError : public std::runtime_error {
public:
    AggregateError(const std::string& message, std::vector<std::exception_ptr> inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    const std::vector<std::exception_ptr>& InnerErrors() const { return inner_; }

private:
    std::vector<std::exception_ptr> inner_;
};

// The message of a caught failure; "Unknown error." for one that is no std::exception.
std::string MessageOf(const std::exception_ptr& error);

} // namespace Vinesnap::Desktop::Platform
