#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace Vinesnap::Desktop::Presence::Testing {

// A stand-in for the chat client on one of its sockets in a folder of the test's: it takes one
// connection, reads the handshake frame, answers as told, then keeps everything the game writes.
class FakeDiscordServer {
public:
    enum class Reply {
        Ready,          // a frame of opcode 1 with "READY"
        NotReady,       // a frame of opcode 1 without it
        BadLength,      // a header that announces 70,000 bytes
        NegativeLength, // a header with a negative length
        Silent,         // nothing at all
        ReadyThenClose, // READY, then the connection is closed
    };

    FakeDiscordServer(const std::filesystem::path& folder, int slot, Reply reply);
    ~FakeDiscordServer();
    FakeDiscordServer(const FakeDiscordServer&) = delete;
    FakeDiscordServer& operator=(const FakeDiscordServer&) = delete;

    // Every byte the game sent, the handshake included, once at least `bytes` arrived (or the time
    // is up).
    std::string Received(std::size_t bytes = 0, std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) const;
    // Whether the game closed its side within the time.
    bool WaitForClientClose(std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) const;
    // Whether the server has closed its side (ReadyThenClose).
    bool WaitForServerClose(std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) const;
    int Accepted() const { return accepted_.load(); }

    // The bytes of a frame the way the game reads them.
    static std::string Frame(std::int32_t opcode, std::int32_t length, const std::string& payload);

private:
    void Run();

    const Reply reply_;
    int listener_ = -1;
    int stop_ = -1;
    std::atomic<int> accepted_{0};
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::string received_;
    bool clientClosed_ = false;
    bool serverClosed_ = false;
    std::thread thread_;
};

} // namespace Vinesnap::Desktop::Presence::Testing
