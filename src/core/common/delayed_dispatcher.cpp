#include "core/common/delayed_dispatcher.hpp"

#include <algorithm>
#include <utility>

namespace Vinesnap::Helpers {

DelayedDispatcher::~DelayedDispatcher() {
    if (destroyedDuringUpdate_ != nullptr) {
        *destroyedDuringUpdate_ = true;
    }
}

void DelayedDispatcher::CallObjectSelectorParamafterDelay(DispatchFunc callback, void* param, float delay) {
    calls_.push_back(DispatchClass{std::move(callback), param, delay, nextId_++});
}

namespace {

// Points the dispatcher's flag at this update's own flag and puts the outer one back when the
// update ends, also when a callback throws. Once the dispatcher is gone it touches nothing.
class UpdateScope {
public:
    UpdateScope(bool*& slot, bool& destroyed) : slot_(slot), destroyed_(destroyed), outer_(slot) { slot = &destroyed; }
    ~UpdateScope() {
        if (destroyed_) {
            if (outer_ != nullptr) {
                *outer_ = true;
            }
            return;
        }
        slot_ = outer_;
    }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    bool*& slot_;
    bool& destroyed_;
    bool* const outer_;
};

} // namespace

void DelayedDispatcher::Update(float dt) {
    bool destroyed = false;
    const UpdateScope scope(destroyedDuringUpdate_, destroyed);

    std::size_t count = calls_.size();
    std::size_t i = 0;
    while (i < count) {
        DispatchClass& entry = calls_[i];
        entry.delay -= dt;
        if (entry.delay > 0.0f) {
            ++i;
            continue;
        }
        const std::uint64_t id = entry.id;
        // The callback runs from here, not from the list, which it may change or clear.
        const DispatchFunc callback = std::move(entry.callback);
        void* const param = entry.param;
        if (callback) {
            callback(param);
        }
        if (destroyed) {
            return;
        }
        const auto it = std::find_if(calls_.begin(), calls_.end(), [id](const DispatchClass& c) { return c.id == id; });
        if (it != calls_.end()) {
            calls_.erase(it);
        }
        count = calls_.size();
    }
}

void DelayedDispatcher::Dispose(bool disposing) {
    if (disposing) {
        calls_.clear();
    }
}

} // namespace Vinesnap::Helpers
