/*
 * Finds the chat client's Unix socket, connects to it and moves raw bytes with time-outs.
 * TryConnect walks the folders and slots, ConnectSlot makes one checked socket, and Write and
 * ReadExactly then use it through fd_. Failures travel as std::system_error; TryConnect logs them
 * and goes on to the next slot, while the read and write calls pass them on. lock_ guards changes
 * of fd_ and the shutDown_ flag, but reads and writes use fd_ without it, so Dispose must not run
 * beside them.
 */
#include "desktop/presence/discord_ipc_connection.hpp"

#include "core/framework/diagnostics/log.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace Vinesnap::Desktop::Presence {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Throw(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Closes a socket that has not been handed over yet.
struct SocketGuard {
    int fd;
    ~SocketGuard() {
        if (fd >= 0) {
            close(fd);
        }
    }
    // Hands the descriptor to the caller and disarms the destructor, which would otherwise close
    // it.
    int Release() {
        const int released = fd;
        fd = -1;
        return released;
    }
};

// Splits the time because tv_usec has to stay below one million: 1500 ms gives 1 s and 500000 µs.
// A zero time would switch the socket's time-out off.
timeval ToTimeval(std::chrono::milliseconds time) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(time.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((time.count() % 1000) * 1000);
    return value;
}

} // namespace

// A variable set to an empty text counts as unset: with XDG_RUNTIME_DIR missing, TMPDIR empty and
// TMP=/var/tmp, the folder is /var/tmp.
DiscordIpcEndpoint DiscordIpcEndpoint::ForCurrentUser() {
    DiscordIpcEndpoint endpoint;
    endpoint.Folder = "/tmp";
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            endpoint.Folder = value;
            break;
        }
    }
    endpoint.Owner = geteuid();
    return endpoint;
}

std::vector<fs::path> DiscordIpcEndpoint::SearchFolders() const {
    return {Folder, Folder / FlatpakFolder, Folder / SnapFolder};
}

DiscordIpcConnection::DiscordIpcConnection(DiscordIpcEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

DiscordIpcConnection::~DiscordIpcConnection() {
    Dispose();
}

fs::path DiscordIpcConnection::SlotPath(const fs::path& folder, int index) {
    return folder / ("discord-ipc-" + std::to_string(index));
}

bool DiscordIpcConnection::TryConnect() {
    const Framework::Diagnostics::Logger log = Framework::Diagnostics::Log::For(DiscordIpcLog::Category);
    const std::vector<fs::path> folders = endpoint_.SearchFolders();
    for (std::size_t folder = 0; folder < folders.size(); ++folder) {
        std::error_code ignored;
        // A sandbox folder exists only where that client is installed.
        if (folder > 0 && !fs::is_directory(folders[folder], ignored)) {
            continue;
        }
        for (int index = 0; index < SlotCount; ++index) {
            const fs::path path = SlotPath(folders[folder], index);
            // A link (a sandbox's socket shown in the plain folder) counts by what it leads to;
            // the peer's credentials are checked again once connected.
            struct stat info {};
            const bool exists =
                lstat(path.c_str(), &info) == 0 && (!S_ISLNK(info.st_mode) || stat(path.c_str(), &info) == 0);
            // Judges only what exists. A missing file or a dangling link goes on to ConnectSlot,
            // where connect fails and the failure is logged.
            if (exists && (!S_ISSOCK(info.st_mode) || info.st_uid != endpoint_.Owner)) {
                log.Write(
                    DiscordIpcLog::PipeUnavailable,
                    std::system_error(EPERM, std::generic_category(), path.string() + " is no socket of this user"),
                    index);
                continue;
            }
            try {
                const int fd = ConnectSlot(path);
                // A Shutdown during ConnectSlot still found fd_ at -1 and could only set the flag.
                // Testing the flag and storing the descriptor under one lock leaves no gap for it
                // to be missed; false ends the whole search, not just this slot.
                std::lock_guard guard(lock_);
                if (shutDown_) {
                    close(fd);
                    return false;
                }
                fd_ = fd;
                return true;
            } catch (const std::system_error& error) {
                log.Write(DiscordIpcLog::HandshakeFailed, error);
            }
        }
    }
    return false;
}

// Connects without blocking, so that the deadline holds, checks the peer, then makes the socket
// blocking for the later reads and writes. It leaves fd_ alone: the caller owns the returned
// descriptor.
int DiscordIpcConnection::ConnectSlot(const fs::path& path) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The equal case is refused too, because the copy below includes the terminating zero: Linux
    // has room for 108 bytes, so 107 characters is the longest path.
    if (text.size() >= sizeof address.sun_path) {
        Throw(ENAMETOOLONG, "Could not reach " + text);
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    SocketGuard socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0) {
        Throw(errno, "Could not make a socket");
    }
    // Counted anew for each slot, so a search over three folders of ten slots can take longer than
    // one ConnectTimeout.
    const auto deadline = std::chrono::steady_clock::now() + endpoint_.ConnectTimeout;
    for (;;) {
        if (connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
        // Saved at once, since later calls may change errno.
        const int error = errno;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (error == EINTR) {
            continue;
        }
        if (error == EINPROGRESS) {
            pollfd ready{socket.fd, POLLOUT, 0};
            // The lower bound of 0 matters: poll takes a negative time as waiting without end.
            if (poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) {
                Throw(ETIMEDOUT, "Could not reach " + text);
            }
            int result = 0;
            socklen_t size = sizeof result;
            // Being writable only means that the attempt is over; whether it succeeded is in
            // SO_ERROR.
            getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &result, &size);
            if (result != 0) {
                Throw(result, "Could not reach " + text);
            }
            break;
        }
        // A full backlog: the client is there but busy; try again within the time-out.
        if (error == EAGAIN && left.count() > 0) {
            // Keeps the retry from spinning; with a time-out of 1000 ms there are about 100 tries
            // at most.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        Throw(error == EAGAIN ? ETIMEDOUT : error, "Could not reach " + text);
    }
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    // The file's owner does not say who is listening, so the kernel is asked for the user on the
    // other end. The throw closes the socket through the guard.
    if (getsockopt(socket.fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != endpoint_.Owner) {
        Throw(EPERM, "The process behind " + text + " belongs to another user");
    }
    const int flags = fcntl(socket.fd, F_GETFL);
    // Back to blocking, as the time-outs set below have no effect on a non-blocking socket. When
    // one runs out, the call fails with EAGAIN, which Write and ReadExactly report as ETIMEDOUT.
    fcntl(socket.fd, F_SETFL, flags & ~O_NONBLOCK);
    const timeval timeout = ToTimeval(endpoint_.IoTimeout);
    setsockopt(socket.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket.fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return socket.Release();
}

// One send may take only part: of 100 bytes with 60 accepted, the next round offers the 40 from
// offset 60. The time-out applies to each send, not to the whole, and a throw can leave some bytes
// already sent.
void DiscordIpcConnection::Write(std::span<const std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // No SIGPIPE from a peer that went away: the failure comes back as EPIPE.
        const ssize_t sent = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0) {
            Throw(errno == EAGAIN ? ETIMEDOUT : errno, "Could not write to Discord");
        }
        done += static_cast<std::size_t>(sent);
    }
}

void DiscordIpcConnection::ReadExactly(std::span<std::byte> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = recv(fd_, buffer.data() + done, buffer.size() - done, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that the peer closed its end, since the loop never asks for zero bytes;
        // without this test it would spin forever.
        if (got == 0) {
            Throw(ECONNRESET, "Discord closed the connection before the frame was complete");
        }
        if (got < 0) {
            Throw(errno == EAGAIN ? ETIMEDOUT : errno, "Could not read from Discord");
        }
        done += static_cast<std::size_t>(got);
    }
}

// Uses shutdown, not close: a blocked thread wakes, yet the descriptor's number stays taken and
// cannot be reused for another file while that thread still holds it.
void DiscordIpcConnection::Shutdown() {
    std::lock_guard guard(lock_);
    shutDown_ = true;
    if (fd_ >= 0) {
        shutdown(fd_, SHUT_RDWR);
    }
}

// Resetting fd_ under the lock keeps a later Shutdown from acting on a number that may by then
// belong to another file.
void DiscordIpcConnection::Dispose() {
    std::lock_guard guard(lock_);
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

} // namespace Vinesnap::Desktop::Presence
