#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Vinesnap::Framework::Platform {

// One watch on a folder; destroying it stops the calls (a call already under way may finish).
class IFileWatch {
public:
    virtual ~IFileWatch() = default;
};

// Watches folders for changes of one file (playtest mode reloads the level its author saves).
class IFileWatcherFactory {
public:
    virtual ~IFileWatcherFactory() = default;

    // Calls `onChange` on a background thread whenever a file matching `fileName` in `folder` is
    // created, changed (name, last-write time or size) or renamed onto that name. The callback
    // must be safe to run concurrently with itself and with the main thread.
    virtual std::unique_ptr<IFileWatch> Watch(const std::string& folder, const std::string& fileName,
                                              std::function<void()> onChange) = 0;
};

} // namespace Vinesnap::Framework::Platform
