#pragma once

namespace Vinesnap::Framework::Core {

// Hears that a time-sliced loading batch is complete. A delegate that goes away stops being the
// resource manager's delegate by itself, so that a batch finishing later tells nobody instead of a
// dead object.
class IResourceMgrDelegate {
public:
    virtual void AllResourcesLoaded() = 0;

protected:
    IResourceMgrDelegate() = default;
    IResourceMgrDelegate(const IResourceMgrDelegate&) = default;
    IResourceMgrDelegate& operator=(const IResourceMgrDelegate&) = default;
    virtual ~IResourceMgrDelegate();
};

} // namespace Vinesnap::Framework::Core
