#pragma once

#include <stdexcept>
#include <string>

namespace Vinesnap::Framework::Core {

// A data file that cannot be read as what it claims to be (a broken atlas, a malformed manifest).
// Readers throw it with a sentence that names the fault; the loader that called them logs it and
// carries on without that file.
class InvalidDataError : public std::runtime_error {
public:
    explicit InvalidDataError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Vinesnap::Framework::Core
