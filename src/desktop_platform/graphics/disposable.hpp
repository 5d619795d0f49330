#pragma once

namespace Vinesnap::Desktop::Platform {

// A native resource that must be released exactly once, in a known order; a second Dispose does
// nothing.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace Vinesnap::Desktop::Platform
