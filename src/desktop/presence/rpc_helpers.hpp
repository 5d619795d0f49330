#pragma once

#include "core/framework/diagnostics/log_message.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "desktop/presence/discord_ipc_client.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Presence {

struct RPCHelpersLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using Message = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr Message<> Connected{"Connected", 1045160480, LogLevel::Information, "Rich presence connected."};
    static constexpr Message<> Unavailable{"Unavailable", 1045160481, LogLevel::Information,
                                           "Rich presence unavailable; Discord did not answer."};
    // Carries the failure.
    static constexpr Message<> ConnectFailed{"ConnectFailed", 1045160482, LogLevel::Debug,
                                             "Could not connect to Discord."};
    // Carries the failure.
    static constexpr Message<> ClearFailed{"ClearFailed", 1045160483, LogLevel::Debug,
                                           "Could not clear the Discord activity."};
    static constexpr Message<std::string, std::string> ActivitySet{"ActivitySet", 1045160484, LogLevel::Debug,
                                                                   "Rich presence: {Details} / {State}"};
    static constexpr Message<> NoApplicationId{"NoApplicationId", 1045160485, LogLevel::Debug,
                                               "Rich presence is off: this build has no application id."};
};

// What the player is doing, in the profile of the chat client running on this machine: the menu,
// or the level with its stars and, once won, its time and score. The texts are English whatever
// the interface language. The connection is made once, on a pool task; until it has succeeded
// (and when it failed, for the rest of the run) every call does nothing.
class RPCHelpers final : public Framework::Platform::IRichPresence {
public:
    // An empty application id: presence stays off.
    explicit RPCHelpers(std::string applicationId, DiscordIpcEndpoint endpoint = DiscordIpcEndpoint::ForCurrentUser());
    ~RPCHelpers() override;
    RPCHelpers(const RPCHelpers&) = delete;
    RPCHelpers& operator=(const RPCHelpers&) = delete;

    // Starts the connection on the pool when "PREFS_RPC_ENABLED" is on; returns at once. Once per run.
    void Setup() override;
    void MenuPresence() override;
    void SetLevelPresence(int pack, int level, int stars, bool showResult, std::string_view levelNameKey,
                          std::optional<int> score, std::optional<int> seconds) override;
    // The run's start as Unix seconds, taken on first use.
    std::int64_t GetOrCreateEpochSeconds();
    // Clears the activity and closes the connection; ends a connection attempt still waiting.
    void Dispose();

    // True once the connection task has handed over a connected client.
    bool HasClient() const;

    // The texts.
    static std::string MenuDetails();
    static std::string MenuState(int totalStars);
    // "BOX<P>_LABEL" in English.
    static std::string BoxName(int pack);
    static std::string LevelDetails(int pack, int level, std::string_view levelNameKey);
    static std::string LevelState(int stars, bool showResult, std::optional<int> score, std::optional<int> seconds);
    static std::string SmallImageKey(int pack);
    // Minutes and seconds, each at least two digits: 65 gives "01:05", 6000 "100:00".
    static std::string FormatElapsed(int seconds);

    struct Shared;

private:
    bool Gate() const;
    void Send(const DiscordActivity& activity);

    std::shared_ptr<Shared> shared_; // also held by the connection task
    bool setupDone_ = false;
};

} // namespace Vinesnap::Desktop::Presence
