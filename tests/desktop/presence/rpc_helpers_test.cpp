/*
 * Checks the presence service from its texts up to the bytes it writes on a socket. The fixture
 * supplies its own strings and points the endpoint at a temporary folder, where a fake server
 * listens in the same process. Connecting runs in the background, so the tests wait on the
 * server's received bytes, its closed flags or captured log lines before they judge. The enabling
 * preference is shared by the whole process and is read by the service while tests switch it.
 */
#include "desktop/presence/rpc_helpers.hpp"

#include "core/common/localization_manager.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/language_helper.hpp"
#include "desktop/presence/fake_discord_server.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_content_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

namespace Vinesnap::Desktop::Presence {
namespace {

using namespace std::chrono_literals;
using Framework::Core::Preferences;
using ::testing::HasSubstr;
using ::testing::Not;
using Reply = Testing::FakeDiscordServer::Reply;
using Server = Testing::FakeDiscordServer;
namespace Keys = Framework::Core::PreferenceKeys;

// English and German strings of a content folder of the test's own; presence switched on.
class RPCHelpersTest : public ::testing::Test {
protected:
    // German has no BOX1_LABEL, and its other texts differ from the English ones, so a text taken
    // from the wrong language shows up in a comparison.
    void SetUp() override {
        content.Write("locales/en.json", R"({"BOX1_LABEL": "Cardboard Box", "BOX3_LABEL": "Leafy Garden",
                                            "LEVEL": "Level", "LEVEL_NAME_SPIRAL": "The Spiral"})");
        content.Write("locales/de.json", R"({"BOX3_LABEL": "Blättergarten", "LEVEL": "Stufe",
                                            "LEVEL_NAME_SPIRAL": "Die Spirale"})");
        Helpers::LocalizationManager::ClearCache();
        Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, false);
        endpoint.Folder = sockets.Path();
        // The fake server runs in this process, so its socket belongs to the effective user.
        endpoint.Owner = geteuid();
        // Far longer than the 5 s limits of the tests, so a wait that ends within those cannot
        // have ended by this time-out.
        endpoint.IoTimeout = 30s;
    }
    void TearDown() override { Helpers::LocalizationManager::ClearCache(); }

    // A presence service connected to a fake client, its first (start time) frame already in.
    std::unique_ptr<RPCHelpers> Connected(Server& server) {
        auto presence = std::make_unique<RPCHelpers>("99", endpoint);
        presence->Setup();
        // Setup returns before the connection stands, so the client is awaited. An ASSERT is not
        // possible here, because it needs a function that returns void.
        EXPECT_TRUE(Vinesnap::Testing::Eventually([&] { return presence->HasClient(); }));
        return presence;
    }

    Vinesnap::Testing::RuntimeSandbox sandbox;
    Vinesnap::Testing::TemporaryContentFolder content;
    Vinesnap::Testing::TemporaryFolder sockets;
    DiscordIpcEndpoint endpoint;
    Vinesnap::Testing::LogCapture logs;
};

TEST_F(RPCHelpersTest, LevelTextsAreTheBoxTheLevelAndTheResult) {
    // Pack and level count from zero, while the texts count from one: pack 2, level 11 reads
    // "Level 3-12".
    struct Case {
        int pack;
        int level;
        int stars;
        bool showResult;
        std::string key;
        std::optional<int> score;
        std::optional<int> seconds;
        std::string details;
        std::string state;
    };
    // A blank key, even one of spaces, falls back to the numbers, and a key without a string is
    // shown as it is. Seconds become minutes and seconds without hours: 65 gives 01:05 and 6000
    // gives 100:00. The last row passes a score and a time but no wish to show the result, so only
    // the stars remain.
    const Case cases[] = {
        {2, 11, 0, false, "", std::nullopt, std::nullopt, "Leafy Garden: Level 3-12", "\u2B50 0/3"},
        {2, 11, 3, true, "  ", 4500, 65, "Leafy Garden: Level 3-12",
         "\u2B50 3/3 | \u23F1\uFE0F 01:05 | \U0001F522 4500"},
        {2, 0, 2, true, "LEVEL_NAME_SPIRAL", std::nullopt, 600, "Leafy Garden: The Spiral",
         "\u2B50 2/3 | \u23F1\uFE0F 10:00"},
        {0, 4, 1, true, "NO_SUCH_KEY", 12, std::nullopt, "Cardboard Box: NO_SUCH_KEY", "\u2B50 1/3 | \U0001F522 12"},
        {0, 0, 1, true, "", std::nullopt, 6000, "Cardboard Box: Level 1-1", "\u2B50 1/3 | \u23F1\uFE0F 100:00"},
        {0, 0, 3, true, "", std::nullopt, std::nullopt, "Cardboard Box: Level 1-1", "\u2B50 3/3"},
        {0, 0, 3, false, "", 99, 99, "Cardboard Box: Level 1-1", "\u2B50 3/3"},
    };
    using Framework::Language;
    // The expected texts are the same in both rounds; "Stufe" or "Blättergarten" in the German one
    // would fail.
    for (const Language language : {Language::LANGEN, Language::LANGDE}) {
        Framework::LanguageHelper::set_CurrentLanguage(language);
        for (const Case& c : cases) {
            EXPECT_EQ(RPCHelpers::LevelDetails(c.pack, c.level, c.key), c.details) << "the texts stay English";
            EXPECT_EQ(RPCHelpers::LevelState(c.stars, c.showResult, c.score, c.seconds), c.state);
        }
    }
    // German is still the current language here, so the box name is checked against it as well.
    EXPECT_EQ(RPCHelpers::SmallImageKey(2), "pack_3");
    EXPECT_EQ(RPCHelpers::BoxName(2), "Leafy Garden");
    EXPECT_EQ(RPCHelpers::MenuDetails(), "Browsing Menu");
    EXPECT_EQ(RPCHelpers::MenuState(47), "\u2B50 Total: 47");
}

// The nonces number the frames that were really sent: 1 for the start time, 2 for the level, 3 for
// the menu after the pause and 4 for the clearing at the end.
TEST_F(RPCHelpersTest, ConnectedServiceSendsItsActivitiesWhileThePlayerAllowsIt) {
    Server server(sockets.Path(), 0, Reply::Ready);
    auto presence = Connected(server);
    // The connecting task publishes the client a moment before it writes its log line.
    EXPECT_TRUE(Vinesnap::Testing::Eventually([&] { return logs.Count("Connected") == 1u; }));
    const std::string start = std::to_string(presence->GetOrCreateEpochSeconds());
    EXPECT_THAT(server.Received(60),
                HasSubstr(R"({"cmd":"SET_ACTIVITY","args":{"pid":)" + std::to_string(getpid()) +
                          R"(,"activity":{"timestamps":{"start":)" + start + R"(}}},"nonce":"1"})"))
        << "the start time alone, before the service is published";

    presence->SetLevelPresence(2, 11, 1, false, "", std::nullopt, std::nullopt);
    const std::string level = R"("activity":{"details":"Leafy Garden: Level 3-12","state":"\u2b50 1/3",)"
                              R"("timestamps":{"start":)" +
                              start + R"(},"assets":{"small_image":"pack_3","small_text":"Leafy Garden"}})";
    EXPECT_THAT(server.Received(200), HasSubstr(level));
    EXPECT_EQ(logs.WithName("ActivitySet").back().Message, "Rich presence: Leafy Garden: Level 3-12 / \u2B50 1/3");

    Preferences::SetBooleanForKey(false, Keys::PREFS_RPC_ENABLED, false);
    // Marks the end of what has arrived so far; the substr further down looks only at bytes that
    // came later.
    const std::size_t before = server.Received().size();
    presence->MenuPresence();
    presence->SetLevelPresence(0, 0, 3, true, "", 1, 1);
    Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, false);
    // This call also serves as a fence. The stream keeps its order, so a frame sent while presence
    // was off would have arrived ahead of this one.
    presence->MenuPresence();
    const std::string menu = R"("activity":{"details":"Browsing Menu","state":"\u2b50 Total: 0","timestamps")";
    const std::string after = server.Received(before + 100).substr(before);
    EXPECT_THAT(after, HasSubstr(menu));
    EXPECT_THAT(after, Not(HasSubstr("Cardboard"))) << "nothing was sent while switched off";
    EXPECT_THAT(after, HasSubstr(R"("nonce":"3")")) << "the switched-off calls took no nonce";

    presence->Dispose();
    // Once the client has closed, no more bytes can come, so the end of the stream can be
    // compared. It is a null activity followed by a frame of opcode 2 and length 2 with "{}"; the
    // explicit 10 is needed because the bytes contain nulls.
    EXPECT_TRUE(server.WaitForClientClose());
    EXPECT_THAT(server.Received(),
                ::testing::EndsWith(R"("activity":null},"nonce":"4"})" + std::string("\x02\0\0\0\x02\0\0\0{}", 10)));
}

TEST_F(RPCHelpersTest, NoConnectionIsTriedWhenThePlayerSwitchedPresenceOffOrTheBuildHasNoId) {
    Server server(sockets.Path(), 0, Reply::Ready);
    Preferences::SetBooleanForKey(false, Keys::PREFS_RPC_ENABLED, false);
    RPCHelpers off("99", endpoint);
    off.Setup();
    // Switched on again before the second service, so that only the empty id can hold that one
    // back.
    Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, false);
    RPCHelpers noId("", endpoint);
    noId.Setup();
    EXPECT_EQ(logs.Count("NoApplicationId"), 1u);
    // A connection that must not happen cannot be awaited, so a wrongly started one gets 200 ms to
    // show itself.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.Accepted(), 0);
    EXPECT_FALSE(off.HasClient());
    off.MenuPresence();
    EXPECT_EQ(logs.Count("ActivitySet"), 0u);
}

TEST_F(RPCHelpersTest, UnansweredOrLostConnectionLeavesPresenceQuiet) {
    {
        Server server(sockets.Path(), 0, Reply::NotReady);
        RPCHelpers presence("99", endpoint);
        presence.Setup();
        ASSERT_TRUE(Vinesnap::Testing::Eventually([&] { return logs.Count("Unavailable") == 1; }));
        presence.MenuPresence();
        EXPECT_EQ(logs.Count("ActivitySet"), 0u);
    }
    // The first server's destructor closes its socket but leaves the file in place, and a second
    // bind to that path would fail. A new folder avoids this.
    Vinesnap::Testing::TemporaryFolder other;
    endpoint.Folder = other.Path();
    Server closing(other.Path(), 0, Reply::ReadyThenClose);
    auto presence = Connected(closing);
    // Without this wait the menu calls could be written while the server's side was still open.
    ASSERT_TRUE(closing.WaitForServerClose());
    // The first write after the close (the start time's, or the menu's) finds the peer gone; the
    // gate stops every call after it.
    for (int i = 0; i < 3; ++i) {
        presence->MenuPresence();
    }
    EXPECT_EQ(logs.Count("FrameFailed"), 1u);
    EXPECT_LE(logs.Count("ActivitySet"), 1u);
}

TEST_F(RPCHelpersTest, DisposeEndsAConnectionThatWaitsForASilentClient) {
    Server server(sockets.Path(), 0, Reply::Silent);
    auto presence = std::make_unique<RPCHelpers>("99", endpoint);
    presence->Setup();
    // Eight bytes are a whole frame header, so the handshake is under way and the service is left
    // waiting for an answer when Dispose is called.
    server.Received(8);
    const auto start = std::chrono::steady_clock::now();
    presence->Dispose();
    presence.reset();
    EXPECT_TRUE(server.WaitForClientClose(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "well before the 30 s time-out";
    // A wait cut short by Dispose is logged like a refused handshake.
    EXPECT_TRUE(Vinesnap::Testing::Eventually([&] { return logs.Count("Unavailable") == 1; }));
}

} // namespace
} // namespace Vinesnap::Desktop::Presence
