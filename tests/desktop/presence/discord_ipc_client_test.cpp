/*
 * Connects the Discord client to a fake server over sockets in temporary folders and checks the
 * exact bytes sent, the log and the connection state. TryConnect goes through numbered sockets,
 * sends a handshake and keeps a connection only when the answer is a proper ready. SetActivity and
 * ClearActivity then write one frame each, and Dispose sends a close frame. The folder, owner and
 * time-outs come from the endpoint, which each test completes before it makes a client.
 */
#include "desktop/presence/discord_ipc_client.hpp"

#include "desktop/presence/fake_discord_server.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Vinesnap::Desktop::Presence {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using Reply = Testing::FakeDiscordServer::Reply;
using Server = Testing::FakeDiscordServer;

// A frame is the opcode and the payload length, four bytes each, then the payload. The length is
// taken from the payload here, so expected frames always agree with their own header.
std::string Frame(std::int32_t opcode, const std::string& payload) {
    return Server::Frame(opcode, static_cast<std::int32_t>(payload.size()), payload);
}

// A socket folder of the test's own, with time-outs short enough for a test.
class DiscordIpcClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default action: a write to a closed peer that raised SIGPIPE would end the test.
        std::signal(SIGPIPE, SIG_DFL);
        endpoint.Folder = folder.Path();
        // Sockets made by the test belong to the user it runs as, so they pass the client's owner
        // check unless a test changes this value.
        endpoint.Owner = geteuid();
        endpoint.ConnectTimeout = 1000ms;
        endpoint.IoTimeout = 300ms;
    }

    const std::string pid = std::to_string(getpid());
    Vinesnap::Testing::TemporaryFolder folder;
    DiscordIpcEndpoint endpoint;
    Vinesnap::Testing::LogCapture logs;
};

TEST_F(DiscordIpcClientTest, HandshakeNamesTheApplicationAndReadyConnects) {
    Server server(folder.Path(), 0, Reply::Ready);
    DiscordIpcClient client("1234567890", endpoint);
    ASSERT_TRUE(client.TryConnect());
    EXPECT_TRUE(client.IsConnected());
    // Forty bytes are the 8 of the header and the 32 of this JSON text.
    EXPECT_EQ(server.Received(40), Frame(0, R"({"v":1,"client_id":"1234567890"})"));
}

TEST_F(DiscordIpcClientTest, AnswersWithoutReadyOrWithABadLengthAreNoAnswer) {
    for (const Reply reply : {Reply::NotReady, Reply::BadLength, Reply::NegativeLength, Reply::Silent}) {
        // Each answer gets a folder of its own, so a socket from the round before cannot be found.
        Vinesnap::Testing::TemporaryFolder own;
        endpoint.Folder = own.Path();
        Server server(own.Path(), 0, reply);
        DiscordIpcClient client("1", endpoint);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client.TryConnect()) << static_cast<int>(reply);
        EXPECT_FALSE(client.IsConnected());
        // The bound leaves ample room over the 1000 ms for connecting and the 300 ms for reading.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "a silent client is given up after the time-out";
        EXPECT_TRUE(server.WaitForClientClose()) << "the connection is not kept";
    }
    EXPECT_GE(logs.Count("ReadFailed"), 1u) << "the silent one timed out";
}

TEST_F(DiscordIpcClientTest, PayloadsAreCompactJsonInTheirOrderWithCountingNonces) {
    Server server(folder.Path(), 0, Reply::Ready);
    DiscordIpcClient client("42", endpoint);
    ASSERT_TRUE(client.TryConnect());
    const std::string handshake = Frame(0, R"({"v":1,"client_id":"42"})");

    DiscordActivity startOnly;
    startOnly.StartUnixSeconds = 1700000000;
    client.SetActivity(startOnly);
    // An empty activity is sent without any "activity" key, under nonce 2, while ClearActivity
    // sends the key with null, under nonce 5.
    client.SetActivity(DiscordActivity{});
    DiscordActivity textWithoutImage;
    textWithoutImage.Details = "Leafy Garden: Level 3-12";
    // A small text without a small image is expected to be left out, so the frame with nonce 3 has
    // no "assets" at all.
    textWithoutImage.SmallText = "Leafy Garden";
    client.SetActivity(textWithoutImage);
    DiscordActivity full;
    full.Details = "Box";
    full.State = "\u2B50 3/3 | \U0001F522 4500";
    full.StartUnixSeconds = 5;
    full.SmallImage = "pack_3";
    full.SmallText = "Box";
    client.SetActivity(full);
    client.ClearActivity();

    const std::string expected =
        handshake +
        Frame(1, R"({"cmd":"SET_ACTIVITY","args":{"pid":)" + pid +
                     R"(,"activity":{"timestamps":{"start":1700000000}}},"nonce":"1"})") +
        Frame(1, R"({"cmd":"SET_ACTIVITY","args":{"pid":)" + pid + R"(},"nonce":"2"})") +
        Frame(1, R"({"cmd":"SET_ACTIVITY","args":{"pid":)" + pid +
                     R"(,"activity":{"details":"Leafy Garden: Level 3-12"}},"nonce":"3"})") +
        Frame(1,
              R"({"cmd":"SET_ACTIVITY","args":{"pid":)" + pid +
                  R"(,"activity":{"details":"Box","state":"\u2b50 3/3 | \ud83d\udd22 4500",)"
                  R"("timestamps":{"start":5},"assets":{"small_image":"pack_3","small_text":"Box"}}},"nonce":"4"})") +
        Frame(1, R"({"cmd":"SET_ACTIVITY","args":{"pid":)" + pid + R"(,"activity":null},"nonce":"5"})");
    // The comparison is byte for byte, so key order, spacing and nonces all count.
    EXPECT_EQ(server.Received(expected.size()), expected);

    client.Dispose();
    EXPECT_TRUE(server.WaitForClientClose());
    const std::string close = server.Received().substr(expected.size());
    // The length is given because the text holds zero bytes, at the first of which a plain literal
    // would end. Opcode 2 and length 2 take 8 bytes, and "{}" the other two.
    EXPECT_EQ(close, std::string("\x02\0\0\0\x02\0\0\0{}", 10)) << "the close frame is exactly 10 bytes";
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(DiscordIpcClientTest, PeerThatClosedTurnsTheClientOffWithoutASignal) {
    Server server(folder.Path(), 0, Reply::ReadyThenClose);
    DiscordIpcClient client("1", endpoint);
    ASSERT_TRUE(client.TryConnect());
    // The server's end must be closed before the write, or the write could still succeed.
    ASSERT_TRUE(server.WaitForServerClose());
    DiscordActivity activity;
    activity.Details = "after the close";
    client.SetActivity(activity); // EPIPE, not SIGPIPE
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(logs.Count("FrameFailed"), 1u);
    client.SetActivity(activity);
    client.ClearActivity();
    // Dispose must not try a close frame on the broken connection either, which the unchanged
    // count confirms.
    client.Dispose();
    EXPECT_EQ(logs.Count("FrameFailed"), 1u) << "later calls write nothing";
}

TEST_F(DiscordIpcClientTest, SocketsOfAnotherUserOrOtherFilesAreSkipped) {
    std::ofstream(folder.Path() / "discord-ipc-0") << "not a socket";
    Server mine(folder.Path(), 1, Reply::Ready);
    DiscordIpcClient client("1", endpoint);
    EXPECT_TRUE(client.TryConnect()) << "slot 0 is no socket, slot 1 answers";
    client.Dispose();

    DiscordIpcEndpoint someoneElse = endpoint;
    // The socket still belongs to the test's user; only the expected owner differs, so the case
    // needs no second account.
    someoneElse.Owner = geteuid() + 1;
    Vinesnap::Testing::TemporaryFolder other;
    someoneElse.Folder = other.Path();
    Server theirs(other.Path(), 0, Reply::Ready);
    DiscordIpcClient wary("1", someoneElse);
    EXPECT_FALSE(wary.TryConnect());
    EXPECT_EQ(theirs.Accepted(), 0) << "nothing is sent to a socket of another owner";
    // One entry is for the plain file in slot 0 of the first folder, the other for the socket with
    // the wrong owner. Slots with nothing in them add none.
    EXPECT_EQ(logs.WithName("PipeUnavailable").size(), 2u);
    EXPECT_EQ(logs.WithName("PipeUnavailable")[1].Message, "Discord pipe 0 did not accept a connection.");
}

// A client in a Flatpak or Snap sandbox listens in a folder of its own inside the runtime folder,
// and a link to its socket may stand in the plain folder.
TEST_F(DiscordIpcClientTest, SandboxedClientsAndLinksToSocketsOfTheUserAreFound) {
    for (const char* sandbox : {DiscordIpcEndpoint::FlatpakFolder, DiscordIpcEndpoint::SnapFolder}) {
        Vinesnap::Testing::TemporaryFolder runtime;
        endpoint.Folder = runtime.Path();
        // The sandbox path may have more than one level, and create_directories makes the missing
        // parents too.
        std::filesystem::create_directories(runtime.Path() / sandbox);
        Server server(runtime.Path() / sandbox, 2, Reply::Ready);
        DiscordIpcClient client("1", endpoint);
        EXPECT_TRUE(client.TryConnect()) << sandbox;
        EXPECT_EQ(server.Accepted(), 1) << sandbox;
    }

    Vinesnap::Testing::TemporaryFolder elsewhere;
    Server linked(elsewhere.Path(), 0, Reply::Ready);
    endpoint.Folder = folder.Path();
    std::filesystem::create_symlink(elsewhere.Path() / "discord-ipc-0", folder.Path() / "discord-ipc-0");
    DiscordIpcClient client("1", endpoint);
    EXPECT_TRUE(client.TryConnect()) << "a link to a socket of this user";
    EXPECT_EQ(linked.Accepted(), 1);
    // Covers the whole test: neither the sandbox folders nor the link may have led to a refused
    // socket.
    EXPECT_EQ(logs.Count("PipeUnavailable"), 0u);
}

TEST_F(DiscordIpcClientTest, LinksToAnythingButASocketOfTheUserAreSkipped) {
    std::ofstream(folder.Path() / "plain") << "not a socket";
    std::filesystem::create_symlink(folder.Path() / "plain", folder.Path() / "discord-ipc-0");
    Vinesnap::Testing::TemporaryFolder elsewhere;
    Server server(elsewhere.Path(), 0, Reply::ReadyThenClose);
    // The client sees only the link in its folder, so it must judge the file the link leads to,
    // here a socket of this user.
    std::filesystem::create_symlink(elsewhere.Path() / "discord-ipc-0", folder.Path() / "discord-ipc-1");
    DiscordIpcClient client("1", endpoint);
    EXPECT_TRUE(client.TryConnect()) << "slot 0 leads to no socket, slot 1 to one of this user";
    EXPECT_EQ(logs.Count("PipeUnavailable"), 1u);
    client.Dispose();

    DiscordIpcEndpoint someoneElse = endpoint;
    someoneElse.Owner = geteuid() + 1; // the socket behind the link is then another user's
    DiscordIpcClient wary("1", someoneElse);
    EXPECT_FALSE(wary.TryConnect());
    EXPECT_EQ(server.Accepted(), 1) << "nothing is sent through a link to a socket of another owner";
    // The first client refused slot 0, and the second refuses both links, one for leading to no
    // socket and one for the owner: 1 + 2 = 3.
    EXPECT_EQ(logs.Count("PipeUnavailable"), 3u);
}

TEST_F(DiscordIpcClientTest, NoClientAtAllIsTenFailedSlots) {
    DiscordIpcClient client("1", endpoint);
    EXPECT_FALSE(client.TryConnect());
    EXPECT_EQ(logs.Count("HandshakeFailed"), 10u);
    // Playing without Discord running is an ordinary case, so nothing may be logged above the
    // debug level.
    for (const auto& entry : logs.Entries()) {
        EXPECT_EQ(entry.Level, Framework::Diagnostics::LogLevel::Debug) << entry.Message;
    }
}

TEST_F(DiscordIpcClientTest, AbortEndsAHandshakeThatWaitsForASilentClient) {
    // With a wait this long, only Abort can bring TryConnect back within the 5 seconds checked
    // below.
    endpoint.IoTimeout = 30s;
    Server server(folder.Path(), 0, Reply::Silent);
    DiscordIpcClient client("1", endpoint);
    std::thread aborter([&] {
        // Eight bytes are the header of the handshake, so the abort comes only after the client
        // has connected and begun to send.
        server.Received(8);
        client.Abort();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.TryConnect());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // A thread that is still joinable when destroyed ends the process, so the checks above are
    // ones that let the test go on to this line when they fail.
    aborter.join();
}

} // namespace
} // namespace Vinesnap::Desktop::Presence
