/*
 * Turns inotify events for one folder into callback calls. The FileWatch constructor opens the
 * inotify descriptor and the eventfd before it starts the thread, because Run polls both. Run
 * reads events in batches, CallbacksFor counts the ones that matter, and OnFileEvent runs that
 * many times on the watch's own thread.
 */
#include "desktop_platform/desktop_file_watcher_factory.hpp"

#include "core/framework/diagnostics/failure_hooks.hpp"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fnmatch.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace Vinesnap::Desktop::Platform {

namespace {

// IN_ONLYDIR is a condition, not an event: adding the watch fails when the path is not a
// directory. IN_MOVED_TO catches a save that writes a temporary file and renames it over the old
// one.
constexpr std::uint32_t WatchedChanges = IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

DesktopFileWatcherFactory::FileWatch::FileWatch(const std::string& folder, const std::string& filter,
                                                std::function<void()> callback)
    : callback_(std::move(callback)), filter_(filter) {
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ < 0) {
        throw std::system_error(errno, std::generic_category(), "Could not start watching files");
    }
    if (inotify_add_watch(inotify_, folder.c_str(), WatchedChanges) < 0) {
        // Kept before the cleanup, since close may overwrite errno. The destructor does not run
        // for a constructor that throws, so the descriptor is closed by hand.
        const int error = errno;
        CloseIfOpen(inotify_);
        throw std::system_error(error, std::generic_category(), "Could not watch the folder '" + folder + "'");
    }
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) {
        const int error = errno;
        CloseIfOpen(inotify_);
        throw std::system_error(error, std::generic_category(), "Could not start watching files");
    }
    // An exception that left the thread function would end the process. One thrown by the callback
    // is reported here instead, and this watch then calls back no more.
    thread_ = std::thread([this] {
        try {
            Run();
        } catch (...) {
            Framework::Diagnostics::FailureHooks::ReportUnhandled(std::current_exception());
        }
    });
}

DesktopFileWatcherFactory::FileWatch::~FileWatch() {
    Dispose();
}

void DesktopFileWatcherFactory::FileWatch::OnFileEvent() {
    if (callback_) {
        callback_();
    }
}

int DesktopFileWatcherFactory::FileWatch::CallbacksFor(const char* events, std::size_t length,
                                                       const std::string& filter) {
    int callbacks = 0;
    std::size_t offset = 0;
    while (offset + sizeof(inotify_event) <= length) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + offset);
        // Records vary in length, because len counts the name with its padding. A 16-byte header
        // with len 16 moves the offset on by 32.
        const std::size_t size = sizeof(inotify_event) + event->len;
        if (offset + size > length) {
            break;
        }
        // An overflow event carries no name, so it has to be counted before the name test.
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
            ++callbacks;
        } else if (event->len > 0 && (event->mask & IN_ISDIR) == 0 && fnmatch(filter.c_str(), event->name, 0) == 0) {
            ++callbacks;
        }
        offset += size;
    }
    return callbacks;
}

void DesktopFileWatcherFactory::FileWatch::Run() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Stop is looked at first, so events still waiting when Dispose signals are dropped.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        const ssize_t length = read(inotify_, buffer, sizeof buffer);
        if (length <= 0) {
            continue;
        }
        const int callbacks = CallbacksFor(buffer, static_cast<std::size_t>(length), filter_);
        for (int i = 0; i < callbacks; ++i) {
            OnFileEvent();
        }
    }
}

void DesktopFileWatcherFactory::FileWatch::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // An eventfd takes exactly eight bytes. Run never reads the counter back, so the descriptor
    // stays readable and the signal cannot be missed, even during a callback.
    const std::uint64_t one = 1;
    (void)!write(stop_, &one, sizeof one);
    if (thread_.joinable()) {
        thread_.join();
    }
    // Closed only after the join, because the thread polls both descriptors until it returns.
    CloseIfOpen(stop_);
    CloseIfOpen(inotify_);
}

std::unique_ptr<Framework::Platform::IFileWatch> DesktopFileWatcherFactory::Watch(const std::string& folder,
                                                                                  const std::string& fileName,
                                                                                  std::function<void()> onChange) {
    return std::make_unique<FileWatch>(folder, fileName, std::move(onChange));
}

} // namespace Vinesnap::Desktop::Platform
