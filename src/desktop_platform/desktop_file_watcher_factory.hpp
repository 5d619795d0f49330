#pragma once

#include "core/framework/platform/file_watcher_factory.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Vinesnap::Desktop::Platform {

// Watches a folder through inotify so that playtest mode can reload a level its author saves. A
// watch reports only that something happened: a matching file was written, created or renamed
// onto the name (deletions are not reported, sub-folders not watched). Each watch has a thread of
// its own that calls back; an eventfd wakes it to stop.
class DesktopFileWatcherFactory final : public Framework::Platform::IFileWatcherFactory {
public:
    class FileWatch final : public Framework::Platform::IFileWatch {
    public:
        // filter: a file name, or a pattern with shell wildcards. Throws std::system_error when the
        // folder cannot be watched (for example when it does not exist).
        FileWatch(const std::string& folder, const std::string& filter, std::function<void()> callback);
        ~FileWatch() override;
        FileWatch(const FileWatch&) = delete;
        FileWatch& operator=(const FileWatch&) = delete;

        void OnFileEvent();
        // Stops the thread and waits for it, so no callback starts afterwards; once only.
        void Dispose();

        // How many callbacks a buffer of inotify events makes: one per event whose name matches
        // the filter, and one for a queue overflow (events were lost, so the file may have changed).
        static int CallbacksFor(const char* events, std::size_t length, const std::string& filter);

    private:
        void Run();

        std::function<void()> callback_;
        std::string filter_;
        int inotify_ = -1;
        int stop_ = -1;
        std::thread thread_;
        bool disposed_ = false;
    };

    std::unique_ptr<Framework::Platform::IFileWatch> Watch(const std::string& folder, const std::string& fileName,
                                                           std::function<void()> onChange) override;
};

} // namespace Vinesnap::Desktop::Platform
