#pragma once

#include <stdexcept>
#include <string>

namespace Vinesnap::Rendering::Canvas {

// A call on an object that was already disposed.
class ObjectDisposedError : public std::logic_error {
public:
    explicit ObjectDisposedError(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object. Object name: '" + objectName + "'.") {}
};

// A missing or empty argument, named as the caller wrote it.
inline std::invalid_argument ArgumentMissing(const std::string& parameter) {
    return std::invalid_argument("Value cannot be null or empty. (Parameter '" + parameter + "')");
}

} // namespace Vinesnap::Rendering::Canvas
