#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Core {

// A caller passed a value that the operation cannot take (a programming error). The message is
// the fixed sentence of the operation; the parameter's name is kept beside it.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string_view parameterName)
        : std::invalid_argument(message), parameterName_(parameterName) {}

    const std::string& ParamName() const { return parameterName_; }

private:
    std::string parameterName_;
};

} // namespace Vinesnap::Framework::Core
