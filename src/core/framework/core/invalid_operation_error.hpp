#pragma once

#include <stdexcept>
#include <string>

namespace Vinesnap::Framework::Core {

// An operation that cannot be carried out in the present state (a resource that cannot be had).
class InvalidOperationError : public std::runtime_error {
public:
    explicit InvalidOperationError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Vinesnap::Framework::Core
