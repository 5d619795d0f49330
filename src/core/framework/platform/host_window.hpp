#pragma once

namespace Vinesnap::Framework::Platform {

// The host's window object as it sits in the window slot of PlatformServices. No game code reads
// it; the host's window service derives from it.
class IHostWindow {
public:
    virtual ~IHostWindow() = default;
};

} // namespace Vinesnap::Framework::Platform
