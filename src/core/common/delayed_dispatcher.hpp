#pragma once

#include "core/framework/framework_types.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace Vinesnap::Helpers {

// One-shot delayed calls in game time, run in the order they were registered. The owner advances
// it in its own update; what is still pending when it is disposed never runs.
//
// A call may register further calls, clear the dispatcher or even destroy it while it runs.
class DelayedDispatcher : public Framework::FrameworkTypes {
public:
    // A callback with the one value it was registered with.
    using DispatchFunc = std::function<void(void*)>;

    // One pending call.
    struct DispatchClass {
        DispatchFunc callback;
        void* param = nullptr;
        // Seconds left.
        float delay = 0.0f;
        // Identity of the call; the list is searched by it after a callback ran.
        std::uint64_t id = 0;
    };

    DelayedDispatcher() = default;
    ~DelayedDispatcher() override;

    // Queues callback(param) to run once delay seconds from now (a delay of 0 runs at the next update).
    void CallObjectSelectorParamafterDelay(DispatchFunc callback, void* param, float delay);

    // Counts every pending call down by dt and runs those that fell due. A call registered by a
    // callback is visited in the same pass, so a zero-delay call registered from a callback runs in
    // this update.
    void Update(float dt);

    // Drops every pending call without running it. The dispatcher can be used again afterwards.
    using FrameworkTypes::Dispose;
    void Dispose(bool disposing) override;

    std::size_t PendingCount() const { return calls_.size(); }

private:
    std::vector<DispatchClass> calls_;
    std::uint64_t nextId_ = 1;
    // Set while Update runs: the destructor raises it so the running update stops touching us.
    bool* destroyedDuringUpdate_ = nullptr;
};

} // namespace Vinesnap::Helpers
