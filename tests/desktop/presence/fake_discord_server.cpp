/*
 * Plays the listening end of a Unix socket for a single client. The constructor opens the socket
 * and then starts a thread, which takes one connection, stores what it reads and, after the first
 * complete frame, sends the answer chosen at construction. Tests follow its progress through the
 * waiting methods: lock_ guards the received bytes and both closed flags, and changed_ is notified
 * when one of them changes. The eventfd in stop_ is polled next to the socket, so the destructor
 * can end the thread at either wait.
 */
#include "desktop/presence/fake_discord_server.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace Vinesnap::Desktop::Presence::Testing {

namespace {

// send may take only part of the bytes, so the loop goes on from `done`. MSG_NOSIGNAL turns a
// vanished peer into an error result instead of a SIGPIPE that would end the test process.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        done += static_cast<std::size_t>(sent);
    }
}

} // namespace

FakeDiscordServer::FakeDiscordServer(const std::filesystem::path& folder, int slot, Reply reply) : reply_(reply) {
    const std::string path = (folder / ("discord-ipc-" + std::to_string(slot))).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, because the copy below adds the terminating null: with Linux's
    // 108-byte sun_path the longest path is 107 characters.
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("socket path too long: " + path);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
        throw std::runtime_error("cannot listen on " + path);
    }
    stop_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
}

FakeDiscordServer::~FakeDiscordServer() {
    // Run never reads the counter, so this one write keeps stop_ readable for whichever poll comes
    // next. The join must precede the closes, as the thread still polls both descriptors.
    const std::uint64_t one = 1;
    (void)!write(stop_, &one, sizeof one);
    thread_.join();
    close(listener_);
    close(stop_);
}

// Writes both numbers lowest byte first: 1 becomes 01 00 00 00 and -5 becomes FB FF FF FF. The
// length is taken as given and not compared with the payload, which lets Run send false headers.
std::string FakeDiscordServer::Frame(std::int32_t opcode, std::int32_t length, const std::string& payload) {
    std::string frame;
    for (const std::int32_t value : {opcode, length}) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            frame.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
    }
    return frame + payload;
}

void FakeDiscordServer::Run() {
    pollfd waiting[2] = {{listener_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (poll(waiting, 2, -1) <= 0 || (waiting[1].revents & POLLIN) != 0) {
        return;
    }
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    ++accepted_;
    bool answered = false;
    char buffer[4096];
    for (;;) {
        pollfd readable[2] = {{client, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(readable, 2, -1) <= 0 || (readable[1].revents & POLLIN) != 0) {
            break;
        }
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        std::unique_lock lock(lock_);
        if (got <= 0) {
            clientClosed_ = true;
            changed_.notify_all();
            break;
        }
        received_.append(buffer, static_cast<std::size_t>(got));
        changed_.notify_all();
        // The handshake is complete once its header and the payload it announces are in.
        if (answered || received_.size() < 8) {
            continue;
        }
        std::uint32_t length = 0;
        // The length follows the four opcode bytes; a length of 20 makes the frame complete at 28
        // bytes.
        std::memcpy(&length, received_.data() + 4, 4);
        if (received_.size() < 8 + length) {
            continue;
        }
        answered = true;
        // The mutex is not recursive and the ReadyThenClose branch locks it again, so it has to be
        // released here.
        lock.unlock();
        const std::string ready = R"({"cmd":"DISPATCH","data":{"v":1,"config":{}},"evt":"READY","nonce":null})";
        switch (reply_) {
        case Reply::Ready:
        case Reply::ReadyThenClose:
            WriteAll(client, Frame(1, static_cast<std::int32_t>(ready.size()), ready));
            break;
        case Reply::NotReady: {
            const std::string error = R"({"evt":"ERROR","data":{"code":4000}})";
            WriteAll(client, Frame(1, static_cast<std::int32_t>(error.size()), error));
        } break;
        case Reply::BadLength:
            WriteAll(client, Frame(1, 70000, ready));
            break;
        case Reply::NegativeLength:
            WriteAll(client, Frame(1, -5, ready));
            break;
        case Reply::Silent:
            break;
        }
        if (reply_ == Reply::ReadyThenClose) {
            // Closing comes before the flag, so a test that sees the flag knows the descriptor is
            // closed. The -1 keeps the end of the function from closing it twice.
            close(client);
            client = -1;
            std::lock_guard closed(lock_);
            serverClosed_ = true;
            changed_.notify_all();
            break;
        }
    }
    if (client >= 0) {
        close(client);
    }
}

std::string FakeDiscordServer::Received(std::size_t bytes, std::chrono::milliseconds wait) const {
    std::unique_lock lock(lock_);
    // On a time-out, or when the client closes early, the caller gets fewer bytes than it asked
    // for.
    changed_.wait_for(lock, wait, [&] { return received_.size() >= bytes || clientClosed_; });
    return received_;
}

bool FakeDiscordServer::WaitForClientClose(std::chrono::milliseconds wait) const {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, wait, [&] { return clientClosed_; });
}

bool FakeDiscordServer::WaitForServerClose(std::chrono::milliseconds wait) const {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, wait, [&] { return serverClosed_; });
}

} // namespace Vinesnap::Desktop::Presence::Testing
