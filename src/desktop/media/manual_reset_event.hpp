#pragma once

#include <condition_variable>
#include <mutex>

namespace Vinesnap::Desktop::Media {

// A gate that stays open or closed until it is changed; waiting on a closed gate blocks.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool open) : open_(open) {}

    void Set();
    void Reset();
    void Wait();
    bool IsSet() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool open_;
};

} // namespace Vinesnap::Desktop::Media
