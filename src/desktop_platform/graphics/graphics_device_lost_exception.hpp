#pragma once

#include <stdexcept>
#include <string>

namespace Vinesnap::Desktop::Platform {

// The graphics device can no longer draw (a driver reset, a vanished surface, an abandoned
// context); the host turns it into recovery or gives up.
class GraphicsDeviceLostException : public std::runtime_error {
public:
    explicit GraphicsDeviceLostException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Vinesnap::Desktop::Platform
