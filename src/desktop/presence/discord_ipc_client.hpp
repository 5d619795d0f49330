#pragma once

#include "desktop/presence/discord_ipc_connection.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Presence {

// What the chat client shows under the player's name; every part may be absent.
struct DiscordActivity {
    std::optional<std::string> Details;
    std::optional<std::string> State;
    std::optional<std::int64_t> StartUnixSeconds;
    std::optional<std::string> SmallImage;
    std::optional<std::string> SmallText; // shown only with a small image

    // Nothing to show: a small text alone does not count.
    bool IsEmpty() const { return !Details && !State && !StartUnixSeconds && !SmallImage; }
};

// The chat client's local IPC: a handshake that names the application, then set-activity frames
// (an 8-byte header of opcode and length, little-endian, then compact JSON). Nothing is read after
// the handshake. The first failed write leaves the client disconnected for good.
class DiscordIpcClient {
public:
    static constexpr std::int32_t HandshakeOpcode = 0;
    static constexpr std::int32_t FrameOpcode = 1;
    static constexpr std::int32_t CloseOpcode = 2;
    static constexpr std::int32_t MaxFrameLength = 65536;

    explicit DiscordIpcClient(std::string applicationId,
                              DiscordIpcEndpoint endpoint = DiscordIpcEndpoint::ForCurrentUser());
    ~DiscordIpcClient();
    DiscordIpcClient(const DiscordIpcClient&) = delete;
    DiscordIpcClient& operator=(const DiscordIpcClient&) = delete;

    // True when the chat client answered the handshake with READY. Blocks (within the endpoint's
    // time-outs); for a background task.
    bool TryConnect();
    // One set-activity frame while connected; nothing otherwise.
    void SetActivity(const DiscordActivity& activity);
    // One frame that clears the activity, under the same condition.
    void ClearActivity();
    // The close frame when connected, then the connection is closed.
    void Dispose();
    // From another thread: ends a connection attempt or a write that waits for the peer.
    void Abort();

    bool IsConnected() const { return connected_.load(); }

    static std::string BuildHandshakePayload(std::string_view applicationId);
    static std::string BuildSetActivityPayload(std::int64_t processId, std::int32_t nonce,
                                               const DiscordActivity& activity);
    static std::string BuildClearActivityPayload(std::int64_t processId, std::int32_t nonce);
    // The frame's bytes: the header and the payload.
    static std::string EncodeFrame(std::int32_t opcode, std::string_view payload);

private:
    void WriteFrame(std::int32_t opcode, std::string_view payload);
    bool TryReadFrame(std::int32_t& opcode, std::string& payload);
    void SendCommand(const std::string& payload);
    void DropConnection();

    const std::string applicationId_;
    const DiscordIpcEndpoint endpoint_;
    std::mutex connectionLock_; // the pointer against Abort from another thread
    std::unique_ptr<DiscordIpcConnection> connection_;
    std::atomic<std::int32_t> nonce_{0};
    std::atomic<bool> connected_{false};
    bool aborted_ = false; // under connectionLock_
};

} // namespace Vinesnap::Desktop::Presence
