// What the release check and the presence service cost the main thread: starting the check,
// starting the connection and one presence update (to a stand-in for the chat client on a Unix
// socket). The network and the chat client are only ever waited for on pool threads.
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "desktop/presence/rpc_helpers.hpp"
#include "desktop/update/update_checker.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Vinesnap::Desktop;
using Vinesnap::Framework::Core::Preferences;
namespace Keys = Vinesnap::Framework::Core::PreferenceKeys;

// Answers the handshake with READY on slot 0 and then reads whatever comes.
class ReadyChatClient {
public:
    // Binds and listens before the thread starts, so a client may connect as soon as the
    // constructor returns: the connection waits in the backlog until Run accepts it.
    explicit ReadyChatClient(const std::string& folder) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = folder + "/discord-ipc-0";
        // The extra byte copies the terminating zero. The path and that zero must fit in sun_path,
        // 108 bytes on Linux.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        stop_ = eventfd(0, EFD_CLOEXEC);
        thread_ = std::thread([this] { Run(); });
    }
    // The order matters: the write wakes Run from whichever poll it is in, the join waits for it
    // to leave, and the descriptors it polls are closed after that. Nobody reads the eventfd, so
    // it stays readable and a stop sent before Run reaches its poll is not lost.
    ~ReadyChatClient() {
        const std::uint64_t one = 1;
        (void)!write(stop_, &one, sizeof one);
        thread_.join();
        close(listener_);
        close(stop_);
    }

private:
    void Run() {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(waiting, 2, -1) <= 0 || (waiting[1].revents & POLLIN) != 0) {
            return;
        }
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const std::string ready = R"({"cmd":"DISPATCH","evt":"READY"})";
        bool answered = false;
        char buffer[65536];
        for (;;) {
            pollfd readable[2] = {{client, POLLIN, 0}, {stop_, POLLIN, 0}};
            // The stop is tested before recv, which therefore runs when the client has data or has
            // hung up and does not block. A hang-up makes recv return 0 and ends the loop.
            if (poll(readable, 2, -1) <= 0 || (readable[1].revents & POLLIN) != 0 ||
                recv(client, buffer, sizeof buffer, 0) <= 0) {
                break;
            }
            // The first bytes to arrive are taken as the handshake without being parsed; later
            // ones are read and dropped, which keeps the sender's socket from filling up.
            if (!answered) {
                answered = true;
                // The header is two four-byte little-endian numbers, the opcode 1 and the length
                // of the text. The text here has 32 bytes, so one length byte is enough and the
                // whole frame is 40 bytes.
                std::string frame = {1, 0, 0, 0, static_cast<char>(ready.size()), 0, 0, 0};
                frame += ready;
                // With MSG_NOSIGNAL, a peer that has already closed gives an error here instead of
                // a SIGPIPE that would end the benchmark.
                send(client, frame.data(), frame.size(), MSG_NOSIGNAL);
            }
        }
        close(client);
    }

    int listener_ = -1;
    int stop_ = -1;
    std::thread thread_;
};

void BM_ReleaseCheckStartOnTheMainThread(benchmark::State& state) {
    Update::HttpsClient::GlobalInit();
    Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, false);
    // Holds every check until the loop is over, so that destroying them is not part of the timed
    // section. The fixed 2000 iterations bound how many pile up.
    std::vector<std::unique_ptr<Update::ReleaseCheck>> checks;
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing listens on port 1: the request on the pool fails at once.
        checks.push_back(std::make_unique<Update::ReleaseCheck>(
            Update::ReleaseFeed{"https://127.0.0.1:1/latest", "https://127.0.0.1:1/"}, "1.0.0",
            std::make_unique<Update::HttpsClient>()));
        state.ResumeTiming();
        checks.back()->StartIfNeeded();
    }
    checks.clear();
}
BENCHMARK(BM_ReleaseCheckStartOnTheMainThread)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_PresenceSetupOnTheMainThread(benchmark::State& state) {
    const Vinesnap::Benchmarking::TemporaryFolder sockets; // no chat client in it
    Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, false);
    Presence::DiscordIpcEndpoint endpoint;
    endpoint.Folder = sockets.Path();
    endpoint.Owner = geteuid();
    // Kept alive past the loop for the same reason as the release checks: the timed part is Setup
    // alone, without construction or teardown.
    std::vector<std::unique_ptr<Presence::RPCHelpers>> services;
    for (auto _ : state) {
        state.PauseTiming();
        services.push_back(std::make_unique<Presence::RPCHelpers>("1", endpoint));
        state.ResumeTiming();
        services.back()->Setup();
    }
    services.clear();
}
BENCHMARK(BM_PresenceSetupOnTheMainThread)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_PresenceLevelUpdateOnTheMainThread(benchmark::State& state) {
    const Vinesnap::Benchmarking::TemporaryFolder sockets;
    Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, false);
    // Declared after the folder and before the presence service: it listens before Setup runs, and
    // on the way out the service is destroyed first, then this client, then the folder that holds
    // its socket.
    ReadyChatClient chat(sockets.Path());
    Presence::DiscordIpcEndpoint endpoint;
    endpoint.Folder = sockets.Path();
    endpoint.Owner = geteuid();
    Presence::RPCHelpers presence("1", endpoint);
    presence.Setup();
    // The connection is made off this thread, so poll for it, for at most 500 waits of 10 ms,
    // about 5 s. This comes before the benchmark loop and is not timed.
    for (int wait = 0; wait < 500 && !presence.HasClient(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!presence.HasClient()) {
        state.SkipWithError("the stand-in chat client did not connect");
        return;
    }
    int stars = 0;
    for (auto _ : state) {
        // The star count runs 0, 1, 2, 3, 0 and so on, so no two updates in a row carry the same
        // values.
        presence.SetLevelPresence(2, 11, stars++ % 4, true, "", 4500, 65);
    }
    presence.Dispose();
}
BENCHMARK(BM_PresenceLevelUpdateOnTheMainThread)->Unit(benchmark::kMicrosecond);

} // namespace
