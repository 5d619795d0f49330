#pragma once

#include <string>

namespace Vinesnap::Framework::Platform {

// A newer release found by the release check.
struct UpdateInfo {
    std::string CurrentVersion;
    std::string LatestVersion;
    std::string ReleasePage; // address of the release page
};

// The release check. Implementations work in the background; both calls are safe from the main
// thread at any time.
class IUpdateService {
public:
    virtual ~IUpdateService() = default;

    // Starts the check in the background at most once per run; returns at once.
    virtual void StartIfNeeded() = 0;
    // True only the first time after a newer release was found, with `update` filled; false on
    // every later call, even when the check finishes concurrently.
    virtual bool TryConsumeUpdate(UpdateInfo& update) = 0;
};

} // namespace Vinesnap::Framework::Platform
