/*
 * Speaks the framed JSON protocol over a DiscordIpcConnection: TryConnect opens the socket, sends
 * the handshake and waits for the answer, and only then do the activity calls send anything.
 * Payloads are built by static functions, framed by EncodeFrame and written by WriteFrame. One
 * thread at a time is meant to drive the client, while Abort may come from another;
 * connectionLock_ therefore covers each change of the connection pointer. A failed command clears
 * connected_, which turns later commands into no-ops.
 */
#include "desktop/presence/discord_ipc_client.hpp"

#include "core/framework/diagnostics/log.hpp"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace Vinesnap::Desktop::Presence {

namespace {

using Json = nlohmann::ordered_json;

Framework::Diagnostics::Logger PresenceLog() {
    return Framework::Diagnostics::Log::For(DiscordIpcLog::Category);
}

// Compact, keys in the order they were added, everything outside ASCII as \u escapes; bytes that
// are no UTF-8 (a level's text) become U+FFFD rather than a failure.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', true, Json::error_handler_t::replace);
}

// Lowest byte first, whatever the machine's own order: 258 (0x0102) is appended as 02 01 00 00.
void PutInt32(std::string& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

// The reverse of PutInt32; it starts at the highest byte, so 2C 01 00 00 gives 0x12C = 300. Four
// bytes must be readable at the pointer.
std::int32_t GetInt32(const std::byte* bytes) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) {
        bits = (bits << 8) | static_cast<std::uint32_t>(bytes[i]);
    }
    return static_cast<std::int32_t>(bits);
}

std::span<const std::byte> Bytes(std::string_view text) {
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

} // namespace

// Only stores its arguments; no socket is opened before TryConnect.
DiscordIpcClient::DiscordIpcClient(std::string applicationId, DiscordIpcEndpoint endpoint)
    : applicationId_(std::move(applicationId)), endpoint_(std::move(endpoint)) {}

DiscordIpcClient::~DiscordIpcClient() {
    Dispose();
}

// An earlier connection is dropped first, so a second call starts afresh. After an Abort it cannot
// succeed any more, because aborted_ is never cleared.
bool DiscordIpcClient::TryConnect() {
    try {
        DropConnection();
        {
            std::lock_guard guard(connectionLock_);
            connection_ = std::make_unique<DiscordIpcConnection>(endpoint_);
            // An Abort that came before this connection existed had nothing to shut down, so its
            // effect is applied to the new one here.
            if (aborted_) {
                connection_->Shutdown();
            }
        }
        if (connection_->TryConnect()) {
            WriteFrame(HandshakeOpcode, BuildHandshakePayload(applicationId_));
            std::int32_t opcode = -1;
            std::string payload;
            // The answer is searched as text, not parsed: {"evt":"READY"} in a frame of opcode 1
            // passes, the same text under opcode 2 does not.
            if (TryReadFrame(opcode, payload) && opcode == FrameOpcode &&
                payload.find("\"READY\"") != std::string::npos) {
                connected_ = true;
                return true;
            }
        }
    } catch (const std::exception& error) {
        PresenceLog().Write(DiscordIpcLog::HandshakeFailed, error);
    }
    // Refusal, wrong answer and exception all end here, so a failed attempt leaves no open socket
    // behind.
    DropConnection();
    return false;
}

void DiscordIpcClient::SetActivity(const DiscordActivity& activity) {
    if (!connected_ || connection_ == nullptr) {
        return;
    }
    // The increment comes first, so the first command carries nonce "1"; setting and clearing draw
    // on the same counter.
    SendCommand(BuildSetActivityPayload(getpid(), ++nonce_, activity));
}

void DiscordIpcClient::ClearActivity() {
    if (!connected_ || connection_ == nullptr) {
        return;
    }
    SendCommand(BuildClearActivityPayload(getpid(), ++nonce_));
}

// Keeps write failures from the caller. There is no second try, since part of the frame may
// already be in the stream and the peer would take the next header for the rest of it.
void DiscordIpcClient::SendCommand(const std::string& payload) {
    try {
        WriteFrame(FrameOpcode, payload);
    } catch (const std::exception& error) {
        connected_ = false;
        PresenceLog().Write(DiscordIpcLog::FrameFailed, error);
    }
}

// The close frame is a courtesy: its failure is logged and the connection is closed all the same.
// A second call finds no connection and sends nothing.
void DiscordIpcClient::Dispose() {
    if (connection_ != nullptr && connected_) {
        try {
            WriteFrame(CloseOpcode, "{}");
        } catch (const std::exception& error) {
            PresenceLog().Write(DiscordIpcLog::FrameFailed, error);
        }
    }
    DropConnection();
}

// Holding the lock during Shutdown keeps DropConnection from taking the connection away and
// destroying it between the null check and the call.
void DiscordIpcClient::Abort() {
    std::lock_guard guard(connectionLock_);
    aborted_ = true;
    if (connection_ != nullptr) {
        connection_->Shutdown();
    }
}

// The pointer is moved out under the lock and closed after it, so Abort sees either a live
// connection or null and never waits for the closing.
void DiscordIpcClient::DropConnection() {
    connected_ = false;
    std::unique_ptr<DiscordIpcConnection> dropped;
    {
        std::lock_guard guard(connectionLock_);
        dropped = std::move(connection_);
    }
    if (dropped != nullptr) {
        dropped->Dispose();
    }
}

// The length counts the payload's bytes without the header: opcode 1 with "{}" becomes 01 00 00 00
// 02 00 00 00 7B 7D, ten bytes.
std::string DiscordIpcClient::EncodeFrame(std::int32_t opcode, std::string_view payload) {
    std::string frame;
    frame.reserve(8 + payload.size());
    PutInt32(frame, opcode);
    PutInt32(frame, static_cast<std::int32_t>(payload.size()));
    frame.append(payload);
    return frame;
}

// Throws without a connection and when a write fails; each of its callers here catches that.
void DiscordIpcClient::WriteFrame(std::int32_t opcode, std::string_view payload) {
    if (connection_ == nullptr) {
        throw std::logic_error("No Discord connection.");
    }
    const std::string frame = EncodeFrame(opcode, payload);
    connection_->Write(Bytes(std::string_view(frame).substr(0, 8)));
    connection_->Write(Bytes(std::string_view(frame).substr(8)));
}

// On false the opcode may already have been overwritten, so the outputs count only after true.
bool DiscordIpcClient::TryReadFrame(std::int32_t& opcode, std::string& payload) {
    try {
        std::array<std::byte, 8> header{};
        connection_->ReadExactly(header);
        opcode = GetInt32(header.data());
        const std::int32_t length = GetInt32(header.data() + 4);
        // Has to come before the cast to size_t, which would turn a length of -1 into an enormous
        // allocation.
        if (length < 1 || length > MaxFrameLength) {
            return false;
        }
        payload.assign(static_cast<std::size_t>(length), '\0');
        connection_->ReadExactly(std::as_writable_bytes(std::span<char>(payload.data(), payload.size())));
        return true;
    } catch (const std::exception& error) {
        PresenceLog().Write(DiscordIpcLog::ReadFailed, error);
        return false;
    }
}

std::string DiscordIpcClient::BuildHandshakePayload(std::string_view applicationId) {
    Json json;
    json["v"] = 1;
    json["client_id"] = std::string(applicationId);
    return Dump(json);
}

std::string DiscordIpcClient::BuildSetActivityPayload(std::int64_t processId, std::int32_t nonce,
                                                      const DiscordActivity& activity) {
    Json args;
    args["pid"] = processId;
    // An empty activity leaves the "activity" key out altogether, unlike
    // BuildClearActivityPayload, which sends it as null.
    if (!activity.IsEmpty()) {
        Json shown = Json::object();
        if (activity.Details) {
            shown["details"] = *activity.Details;
        }
        if (activity.State) {
            shown["state"] = *activity.State;
        }
        if (activity.StartUnixSeconds) {
            // Indexing creates the "timestamps" object on demand, so without a start time no empty
            // object is sent.
            shown["timestamps"]["start"] = *activity.StartUnixSeconds;
        }
        if (activity.SmallImage) {
            shown["assets"]["small_image"] = *activity.SmallImage;
            if (activity.SmallText) {
                shown["assets"]["small_text"] = *activity.SmallText;
            }
        }
        args["activity"] = std::move(shown);
    }
    Json json;
    json["cmd"] = "SET_ACTIVITY";
    json["args"] = std::move(args);
    // Sent as a string: nonce 7 becomes "7".
    json["nonce"] = std::to_string(nonce);
    return Dump(json);
}

std::string DiscordIpcClient::BuildClearActivityPayload(std::int64_t processId, std::int32_t nonce) {
    Json json;
    json["cmd"] = "SET_ACTIVITY";
    json["args"]["pid"] = processId;
    json["args"]["activity"] = nullptr;
    json["nonce"] = std::to_string(nonce);
    return Dump(json);
}

} // namespace Vinesnap::Desktop::Presence
