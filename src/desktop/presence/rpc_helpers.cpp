/*
 * Publishes what the player is doing as chat-client activities. Setup posts a background task that
 * connects a client and, on success, publishes it in the Shared state; until then the presence
 * calls pass Gate without effect. Each presence call builds an activity from the static text
 * helpers and sends it on the calling thread. Dispose may overlap the task: the lock in Shared
 * decides whether the client is published or thrown away. All activities carry one start time, so
 * the elapsed time does not restart between menu and level.
 */
#include "desktop/presence/rpc_helpers.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/helpers/thread_pool.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace Vinesnap::Desktop::Presence {

namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

Framework::Diagnostics::Logger PresenceLog() {
    return Framework::Diagnostics::Log::For(DiscordIpcLog::Category);
}

std::string English(std::string_view key) {
    return Framework::Core::Application::GetString(key, true);
}

} // namespace

// What the service and its connection task share; the task may outlive the service by a moment.
struct RPCHelpers::Shared {
    std::string ApplicationId;
    DiscordIpcEndpoint Endpoint;
    std::atomic<std::int64_t> StartSeconds{0}; // 0: not taken yet
    // The published client: a view for the gate, set once the client is owned below.
    std::atomic<DiscordIpcClient*> Client{nullptr};

    // Guards Owned, Connecting and Disposed; the two atomics above are read without it.
    std::mutex Lock;
    std::unique_ptr<DiscordIpcClient> Owned; // the published client
    DiscordIpcClient* Connecting = nullptr;  // the client the task is connecting
    bool Disposed = false;

    std::int64_t EpochSeconds() {
        std::int64_t taken = StartSeconds.load();
        if (taken != 0) {
            return taken;
        }
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // The first caller to store wins. A failed exchange writes the stored value into taken, so
        // if two threads read the clock as 1000 and 1001 and the first stores, both return 1000.
        return StartSeconds.compare_exchange_strong(taken, now) ? now : taken;
    }

    // Runs on the pool. The client stays private to this task until it is published, so the slow
    // steps need no lock.
    void Connect() {
        auto client = std::make_unique<DiscordIpcClient>(ApplicationId, Endpoint);
        {
            std::lock_guard guard(Lock);
            // Test and registration share one lock: either Dispose came first and nothing is
            // started, or it will find Connecting and abort it.
            if (Disposed) {
                return;
            }
            Connecting = client.get();
        }
        // Outside the lock, because it can block for seconds and Dispose needs the lock to abort
        // it.
        bool connected = client->TryConnect();
        if (connected) {
            DiscordActivity start;
            start.StartUnixSeconds = EpochSeconds();
            client->SetActivity(start);
        }
        {
            std::lock_guard guard(Lock);
            // Cleared before the client can be destroyed below; otherwise Dispose could call Abort
            // on a dead object.
            Connecting = nullptr;
            if (connected && !Disposed) {
                // Taken before the move, which leaves client null.
                DiscordIpcClient* published = client.get();
                Owned = std::move(client);
                Client.store(published);
            }
        }
        // Null means that ownership went to Owned. A client still held here failed to connect or
        // was overtaken by Dispose, and is closed.
        if (client == nullptr) {
            PresenceLog().Write(RPCHelpersLog::Connected);
            return;
        }
        client->Dispose();
        PresenceLog().Write(RPCHelpersLog::Unavailable);
    }
};

RPCHelpers::RPCHelpers(std::string applicationId, DiscordIpcEndpoint endpoint) : shared_(std::make_shared<Shared>()) {
    shared_->ApplicationId = std::move(applicationId);
    shared_->Endpoint = std::move(endpoint);
}

RPCHelpers::~RPCHelpers() {
    Dispose();
}

// Takes effect once. With the preference off nothing is recorded, so a later call can still
// connect; once past that test, a blank id or a failed connection is not tried again.
void RPCHelpers::Setup() {
    if (setupDone_ || !Preferences::GetBooleanForKey(Keys::PREFS_RPC_ENABLED)) {
        return;
    }
    setupDone_ = true;
    if (Framework::Helpers::IsBlank(shared_->ApplicationId)) {
        PresenceLog().Write(RPCHelpersLog::NoApplicationId);
        return;
    }
    // Captures the shared state, not this, so the task can finish after the service is gone.
    Framework::Helpers::ThreadPool::Shared().Post([shared = shared_] {
        try {
            shared->Connect();
        } catch (const std::exception& error) {
            PresenceLog().Write(RPCHelpersLog::ConnectFailed, error);
        }
    });
}

bool RPCHelpers::HasClient() const {
    return shared_->Client.load() != nullptr;
}

// Reads the preference on each call, so switching it off stops further updates without a
// reconnect.
bool RPCHelpers::Gate() const {
    const DiscordIpcClient* client = shared_->Client.load();
    return client != nullptr && Preferences::GetBooleanForKey(Keys::PREFS_RPC_ENABLED) && client->IsConnected();
}

// Only for use right after Gate returned true: the pointer is not tested again, so Dispose must
// not run in between.
void RPCHelpers::Send(const DiscordActivity& activity) {
    shared_->Client.load()->SetActivity(activity);
    PresenceLog().Write(RPCHelpersLog::ActivitySet, activity.Details.value_or(""), activity.State.value_or(""));
}

void RPCHelpers::MenuPresence() {
    if (!Gate()) {
        return;
    }
    DiscordActivity activity;
    activity.Details = MenuDetails();
    activity.State = MenuState(Preferences::GetTotalStars());
    activity.StartUnixSeconds = GetOrCreateEpochSeconds();
    Send(activity);
}

// Pack and level count from 0; the text helpers add 1 for display. Score and seconds appear only
// with showResult.
void RPCHelpers::SetLevelPresence(int pack, int level, int stars, bool showResult, std::string_view levelNameKey,
                                  std::optional<int> score, std::optional<int> seconds) {
    if (!Gate()) {
        return;
    }
    DiscordActivity activity;
    activity.Details = LevelDetails(pack, level, levelNameKey);
    activity.State = LevelState(stars, showResult, score, seconds);
    activity.StartUnixSeconds = GetOrCreateEpochSeconds();
    activity.SmallImage = SmallImageKey(pack);
    activity.SmallText = BoxName(pack);
    Send(activity);
}

std::int64_t RPCHelpers::GetOrCreateEpochSeconds() {
    return shared_->EpochSeconds();
}

// Under the lock it marks the end, aborts a running attempt and takes the client; the frames that
// may block go out after it. A second call finds no client and returns.
void RPCHelpers::Dispose() {
    std::unique_ptr<DiscordIpcClient> client;
    {
        std::lock_guard guard(shared_->Lock);
        shared_->Disposed = true;
        if (shared_->Connecting != nullptr) {
            shared_->Connecting->Abort();
        }
        // Withdrawn before the owner is moved out, so HasClient and Gate report no client from
        // here on.
        shared_->Client.store(nullptr);
        client = std::move(shared_->Owned);
    }
    if (client == nullptr) {
        return;
    }
    try {
        // Comes before client->Dispose, which drops the connection and would leave this call
        // without effect.
        client->ClearActivity();
    } catch (const std::exception& error) {
        PresenceLog().Write(RPCHelpersLog::ClearFailed, error);
    }
    client->Dispose();
}

std::string RPCHelpers::MenuDetails() {
    return "Browsing Menu";
}

std::string RPCHelpers::MenuState(int totalStars) {
    return "\u2B50 Total: " + std::to_string(totalStars);
}

// Pack 0 looks up "BOX1_LABEL".
std::string RPCHelpers::BoxName(int pack) {
    return English("BOX" + std::to_string(pack + 1) + "_LABEL");
}

std::string RPCHelpers::LevelDetails(int pack, int level, std::string_view levelNameKey) {
    // Without a name key the level is numbered: pack 0, level 4 ends in "1-5".
    if (Framework::Helpers::IsBlank(levelNameKey)) {
        return BoxName(pack) + ": " + English("LEVEL") + " " + std::to_string(pack + 1) + "-" +
               std::to_string(level + 1);
    }
    return BoxName(pack) + ": " + English(levelNameKey);
}

// Time comes before score, although the parameters are the other way round: 3 stars, score 1200
// and 75 seconds give "3/3", "01:15" and "1200", each with its symbol and parted by " | ".
std::string RPCHelpers::LevelState(int stars, bool showResult, std::optional<int> score, std::optional<int> seconds) {
    std::string state = "\u2B50 " + std::to_string(stars) + "/3";
    if (!showResult) {
        return state;
    }
    std::string extras;
    const auto add = [&extras](const std::string& extra) {
        // Puts the separator only between extras; the one after the stars is added below, so a
        // lone extra gets no stray bar.
        if (!extras.empty()) {
            extras += " | ";
        }
        extras += extra;
    };
    if (seconds) {
        add("\u23F1\uFE0F " + FormatElapsed(*seconds));
    }
    if (score) {
        add("\U0001F522 " + std::to_string(*score));
    }
    if (!extras.empty()) {
        state += " | " + extras;
    }
    return state;
}

std::string RPCHelpers::SmallImageKey(int pack) {
    return "pack_" + std::to_string(pack + 1);
}

// Minutes are not split into hours: 75 gives "01:15" and 3725 gives "62:05".
std::string RPCHelpers::FormatElapsed(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

} // namespace Vinesnap::Desktop::Presence
