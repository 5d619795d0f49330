#pragma once

#include <stdexcept>
#include <string>

namespace Vinesnap::Framework {

// A content file that the game cannot work with: a pack file, a manifest or another data file
// whose contents break its format. The message names the file and what is wrong with it.
class InvalidDataException : public std::runtime_error {
public:
    explicit InvalidDataException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Vinesnap::Framework
