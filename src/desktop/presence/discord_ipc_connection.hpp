#pragma once

#include "core/framework/diagnostics/log_message.hpp"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Presence {

struct DiscordIpcLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using Message = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr const char* Category = "RichPresence";

    // Each carries the failure.
    static constexpr Message<> HandshakeFailed{"HandshakeFailed", 1045160471, LogLevel::Debug,
                                               "Discord handshake failed."};
    static constexpr Message<> FrameFailed{"FrameFailed", 1045160472, LogLevel::Debug,
                                           "Could not write a Discord frame."};
    static constexpr Message<> ReadFailed{"ReadFailed", 1045160473, LogLevel::Debug, "Could not read a Discord frame."};
    static constexpr Message<int> PipeUnavailable{"PipeUnavailable", 1045160474, LogLevel::Debug,
                                                  "Discord pipe {Index} did not accept a connection."};
};

// Where the chat client listens and how long it is waited for.
struct DiscordIpcEndpoint {
    // The folders sandboxed clients keep their sockets in, inside the runtime folder.
    static constexpr const char* FlatpakFolder = "app/com.discordapp.Discord";
    static constexpr const char* SnapFolder = "snap.discord";

    // The folder of the sockets "discord-ipc-0" to "discord-ipc-9" of a client installed natively;
    // one in a Flatpak or Snap sandbox puts them in a folder of its own inside (SearchFolders).
    std::filesystem::path Folder;
    // The user the socket file and the process behind it must belong to: in a shared folder another
    // user could put a socket of theirs and read what we send.
    uid_t Owner = 0;
    std::chrono::milliseconds ConnectTimeout{1000};
    // For every read and write once connected, so that a client that stops answering cannot hold a
    // thread of ours.
    std::chrono::milliseconds IoTimeout{5000};

    // The first set of XDG_RUNTIME_DIR, TMPDIR, TMP and TEMP (else /tmp), for this process's user.
    static DiscordIpcEndpoint ForCurrentUser();

    // The folders the slots are looked for in, in order: the folder itself, then the Flatpak and
    // the Snap client's inside it.
    std::vector<std::filesystem::path> SearchFolders() const;
};

// The local connection to the chat client: a Unix-domain stream socket to the first of its ten
// slots that accepts, with the owner checks and time-outs of the endpoint. Reads and writes block
// the calling thread (within the time-outs); Shutdown may come from any thread.
class DiscordIpcConnection {
public:
    static constexpr int SlotCount = 10;

    explicit DiscordIpcConnection(DiscordIpcEndpoint endpoint);
    ~DiscordIpcConnection();
    DiscordIpcConnection(const DiscordIpcConnection&) = delete;
    DiscordIpcConnection& operator=(const DiscordIpcConnection&) = delete;

    // Slots 0 to 9 of each search folder in order; true with the first that accepted. A slot is a
    // socket of the owner, or a link to one.
    bool TryConnect();
    // Both throw std::system_error (a closed, reset or silent peer included).
    void Write(std::span<const std::byte> bytes);
    void ReadExactly(std::span<std::byte> buffer);
    // Ends a read or write another thread is blocked in; the connection takes nothing more.
    void Shutdown();
    // Closes the socket; a second call does nothing.
    void Dispose();

    static std::filesystem::path SlotPath(const std::filesystem::path& folder, int index);

private:
    // The connected socket of a slot; throws std::system_error with why not.
    int ConnectSlot(const std::filesystem::path& path) const;

    const DiscordIpcEndpoint endpoint_;
    std::mutex lock_; // the descriptor against Shutdown from another thread
    int fd_ = -1;
    bool shutDown_ = false; // a Shutdown before the connection was made keeps it from being made
};

} // namespace Vinesnap::Desktop::Presence
