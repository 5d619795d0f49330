#pragma once

#include "core/framework/diagnostics/log_message.hpp"
#include "core/framework/helpers/cancellation.hpp"
#include "core/framework/helpers/task.hpp"
#include "core/framework/platform/update_service.hpp"
#include "desktop/update/https_client.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Update {

struct UpdateCheckerLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using Message = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr const char* Category = "UpdateCheck";

    // Carries the failure.
    static constexpr Message<> CheckFailed{"CheckFailed", 1386403751, LogLevel::Information,
                                           "Update check did not complete."};
    static constexpr Message<std::string, std::string> UpdateAvailable{
        "UpdateAvailable", 1386403752, LogLevel::Information, "Update available: {Current} -> {Latest}"};
    static constexpr Message<std::string> UpToDate{"UpToDate", 1386403753, LogLevel::Information,
                                                   "Up to date on {Current}."};
    static constexpr Message<> CheckOff{"CheckOff", 1386403754, LogLevel::Debug,
                                        "Update check is off: this build has no release address."};
};

// A version of two to four parts (major, minor, build, revision). A part that is not given is
// older than any given one: 1.4 < 1.4.0 < 1.4.0.0.
struct ReleaseVersion {
    std::array<std::int32_t, 4> Parts{};
    int Count = 0;

    // The given parts joined by dots.
    std::string ToString() const;
    friend std::strong_ordering operator<=>(const ReleaseVersion& a, const ReleaseVersion& b);
    friend bool operator==(const ReleaseVersion& a, const ReleaseVersion& b) { return (a <=> b) == 0; }
};

// Where the check asks and what it hands the menu when the reply names no page.
struct ReleaseFeed {
    // HTTPS address of the latest-release endpoint; empty: no check.
    std::string Endpoint;
    std::string ReleasesPage;
};

// One run's release check: at most one request, on the pool, and at most one hand-over of a newer
// release. Safe to call from the main thread at any time; the request never waits there.
class ReleaseCheck {
public:
    // The build's feed, version and the system's certificates.
    ReleaseCheck();
    // Tests: another feed, version text and client (a loopback server and its own authority).
    ReleaseCheck(ReleaseFeed feed, std::string currentVersion, std::unique_ptr<HttpsClient> client);
    ~ReleaseCheck();
    ReleaseCheck(const ReleaseCheck&) = delete;
    ReleaseCheck& operator=(const ReleaseCheck&) = delete;

    void StartIfNeeded();
    bool TryConsumeUpdate(Framework::Platform::UpdateInfo& update);
    // Ends a request in flight (the host's shutdown).
    void Cancel();
    // The newer release the feed names, or none; on the pool.
    std::shared_ptr<Framework::Helpers::Task<std::optional<Framework::Platform::UpdateInfo>>>
    FetchLatestReleaseAsync(const std::string& currentVersion, Framework::Helpers::CancellationToken token);

    struct State;

private:
    std::shared_ptr<State> state_; // also held by the request's task
};

// The release check of the run, for the update service; and the version rules.
class UpdateChecker {
public:
    static constexpr const char* UserAgent = "Vinesnap-UpdateChecker/1";

    UpdateChecker() = delete;

    // Once per run: not when "PREFS_UPDATE_CHECK" is off, for a development build (build metadata
    // after "+", "dirty") or a prerelease, or without a release address.
    static void StartIfNeeded();
    // The newer release, the first time only.
    static bool TryConsumeUpdate(Framework::Platform::UpdateInfo& update);
    static void Cancel();
    static std::shared_ptr<Framework::Helpers::Task<std::optional<Framework::Platform::UpdateInfo>>>
    FetchLatestReleaseAsync(const std::string& currentVersion, Framework::Helpers::CancellationToken token);

    // The build's informational version, else its numeric one, else "Unknown".
    static std::string GetCurrentVersionString();
    static bool IsDirtyVersion(std::string_view text);
    // The first run of digits and dots from the first digit on, dots trimmed, as two to four
    // 32-bit parts: "release-1.4.2" gives 1.4.2, "build7" nothing.
    static bool TryParseVersion(std::string_view text, ReleaseVersion& version);

    // The run's check, made on first use.
    static ReleaseCheck& Shared();
};

} // namespace Vinesnap::Desktop::Update
