/*
 * Asks a release feed whether a newer version exists and keeps the answer until the game collects
 * it. StartIfNeeded claims the single automatic attempt, filters out builds that should not check,
 * and queues Fetch on the thread pool; a continuation logs the outcome and publishes a newer
 * release through the Found flag, which TryConsumeUpdate reads and hands over once. UpdateChecker
 * forwards its static calls to one shared ReleaseCheck and supplies the version parsing that Fetch
 * relies on. The working state sits in a shared State block, so a running request does not depend
 * on the ReleaseCheck that started it.
 */
#include "desktop/update/update_checker.hpp"

#include "core/framework/core/app_version.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/helpers/thread_pool.hpp"
#include "desktop/integration_settings.hpp"
#include "desktop/system_shell.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <mutex>

namespace Vinesnap::Desktop::Update {

namespace {

using Framework::Helpers::CancellationToken;
using Framework::Helpers::FindIgnoringCase;
using Framework::Helpers::IsBlank;
using Framework::Platform::UpdateInfo;
using FetchTask = Framework::Helpers::Task<std::optional<UpdateInfo>>;

Framework::Diagnostics::Logger CheckLog() {
    return Framework::Diagnostics::Log::For(UpdateCheckerLog::Category);
}

// A reply field that must be a string when present: none for absent or null.
std::optional<std::string> OptionalString(const nlohmann::json& reply, const char* name) {
    const auto found = reply.find(name);
    if (found == reply.end() || found->is_null()) {
        return std::nullopt;
    }
    // A wrong type throws instead of counting as absent, so a malformed reply ends as a failed
    // check and not as "up to date".
    if (!found->is_string()) {
        throw Framework::Core::InvalidDataError(std::string("The release's ") + name + " is not a string.");
    }
    return found->get<std::string>();
}

} // namespace

std::string ReleaseVersion::ToString() const {
    std::string text;
    for (int i = 0; i < Count; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(Parts[i]);
    }
    return text;
}

// Walks both versions from the left and stops at the first difference. For 1.4.2 against 1.4 the
// first two parts match, then only the left side has a third part, so it is greater. Parts compare
// as numbers, so 1.10 is newer than 1.9.
std::strong_ordering operator<=>(const ReleaseVersion& a, const ReleaseVersion& b) {
    for (int i = 0; i < 4; ++i) {
        const bool inA = i < a.Count;
        const bool inB = i < b.Count;
        if (inA != inB) {
            return inA ? std::strong_ordering::greater : std::strong_ordering::less;
        }
        // Both versions end here with all earlier parts equal.
        if (!inA) {
            return std::strong_ordering::equal;
        }
        if (a.Parts[i] != b.Parts[i]) {
            return a.Parts[i] <=> b.Parts[i];
        }
    }
    return std::strong_ordering::equal;
}

struct ReleaseCheck::State {
    ReleaseFeed Feed;
    std::string CurrentVersion;
    std::unique_ptr<HttpsClient> Client;
    Framework::Helpers::CancellationSource Cancellation;
    // Started and Consumed are one-way latches: the first exchange(1) gets 0 and wins, later
    // callers get 1, and nothing resets them.
    std::atomic<int> Started{0};
    std::atomic<int> Consumed{0};
    // Written once by the check before Found is set.
    UpdateInfo Update;
    std::atomic<bool> Found{false};

    std::optional<UpdateInfo> Fetch(const std::string& currentText, const CancellationToken& token) {
        ReleaseVersion current;
        // A version text without a usable number, such as "Unknown", leaves nothing to compare
        // with, so no request is sent.
        if (!UpdateChecker::TryParseVersion(currentText, current)) {
            return std::nullopt;
        }
        const HttpsResponse response =
            Client->Get(Feed.Endpoint,
                        {std::string("User-Agent: ") + UpdateChecker::UserAgent, "Accept: application/vnd.github+json",
                         "X-GitHub-Api-Version: 2022-11-28"},
                        token);
        // An error status or an empty body counts as no newer release; a body that is present but
        // not valid JSON throws in the parse below.
        if (response.Status < 200 || response.Status > 299 || IsBlank(response.Body)) {
            return std::nullopt;
        }
        const nlohmann::json reply = nlohmann::json::parse(response.Body);
        if (!reply.is_object()) {
            throw Framework::Core::InvalidDataError("The release reply is not a JSON object.");
        }
        const std::optional<std::string> tag = OptionalString(reply, "tag_name");
        const std::optional<std::string> page = OptionalString(reply, "html_url");
        ReleaseVersion latest;
        // TryParseVersion fills latest, so it has to run before the comparison. The tag must be
        // strictly newer: "v1.4.2" gives nothing to a running 1.4.2, while "v1.4.0" does count as
        // newer than a running 1.4.
        if (!tag || IsBlank(*tag) || !UpdateChecker::TryParseVersion(*tag, latest) || latest <= current) {
            return std::nullopt;
        }
        // The host opens the page later: an address from the network that it would refuse is
        // replaced by the project's own page.
        const bool usable = page && !IsBlank(*page) && SystemShell::IsOpenableUrl(*page);
        // Both texts are rebuilt from the parsed parts, so a tag "v1.5.0" is handed over as
        // "1.5.0".
        return UpdateInfo{current.ToString(), latest.ToString(), usable ? *page : Feed.ReleasesPage};
    }
};

ReleaseCheck::ReleaseCheck()
    : ReleaseCheck(ReleaseFeed{std::string(IntegrationSettings::ReleaseEndpoint()),
                               std::string(IntegrationSettings::ReleasesPage())},
                   UpdateChecker::GetCurrentVersionString(), std::make_unique<HttpsClient>()) {}

ReleaseCheck::ReleaseCheck(ReleaseFeed feed, std::string currentVersion, std::unique_ptr<HttpsClient> client)
    : state_(std::make_shared<State>()) {
    state_->Feed = std::move(feed);
    state_->CurrentVersion = std::move(currentVersion);
    state_->Client = std::move(client);
}

ReleaseCheck::~ReleaseCheck() {
    Cancel();
}

void ReleaseCheck::StartIfNeeded() {
    // The attempt is claimed before the conditions below are tested. If the preference is off at
    // this call, turning it on later does not start a check in the same run.
    if (state_->Started.exchange(1) != 0) {
        return;
    }
    if (!Framework::Core::Preferences::GetBooleanForKey(Framework::Core::PreferenceKeys::PREFS_UPDATE_CHECK)) {
        return;
    }
    const std::string current = state_->CurrentVersion;
    if (UpdateChecker::IsDirtyVersion(current) || FindIgnoringCase(current, "-prerelease") != std::string::npos) {
        return;
    }
    if (IsBlank(state_->Feed.Endpoint)) {
        CheckLog().Write(UpdateCheckerLog::CheckOff);
        return;
    }
    // The continuation captures the shared state and not this, because it can run after the
    // ReleaseCheck has been destroyed.
    FetchLatestReleaseAsync(current, state_->Cancellation.Token())
        ->ContinueWith([state = state_, current](FetchTask& task) {
            const Framework::Diagnostics::Logger log = CheckLog();
            if (task.Status() == Framework::Helpers::TaskStatus::Canceled) {
                log.Write(UpdateCheckerLog::CheckFailed, Framework::Helpers::OperationCanceled());
                return;
            }
            // The stored exception is rethrown only to get at its type for the log. Found stays
            // false, so callers of TryConsumeUpdate see a failure as no update.
            if (const std::exception_ptr failure = task.Error()) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    log.Write(UpdateCheckerLog::CheckFailed, error);
                } catch (...) {
                    log.Write(UpdateCheckerLog::CheckFailed);
                }
                return;
            }
            // The inner optional is Fetch's answer, none when no newer release was found; both
            // levels must be filled before the release is read.
            std::optional<std::optional<UpdateInfo>> result = task.TakeResult();
            if (result && *result) {
                state->Update = std::move(**result);
                // Update must be complete before this store. The release here pairs with the
                // acquire in TryConsumeUpdate, so a thread that sees true also sees the whole
                // UpdateInfo.
                state->Found.store(true, std::memory_order_release);
                log.Write(UpdateCheckerLog::UpdateAvailable, current, state->Update.LatestVersion);
            } else {
                log.Write(UpdateCheckerLog::UpToDate, current);
            }
        });
}

bool ReleaseCheck::TryConsumeUpdate(UpdateInfo& update) {
    // Cleared first, so a false return never leaves an earlier release in the caller's variable.
    update = UpdateInfo{};
    // Found is tested before Consumed is taken; the other way round, a poll before the reply
    // arrives would use up the only hand-over.
    if (!state_->Found.load(std::memory_order_acquire)) {
        return false;
    }
    if (state_->Consumed.exchange(1) != 0) {
        return false;
    }
    // Copied and not moved, because the continuation may still be reading LatestVersion for its
    // log line after it has set Found.
    update = state_->Update;
    return true;
}

void ReleaseCheck::Cancel() {
    state_->Cancellation.Cancel();
}

// Does not look at Started or set Found: a direct call queues a request of its own, and its result
// reaches only the holder of the returned task.
std::shared_ptr<FetchTask> ReleaseCheck::FetchLatestReleaseAsync(const std::string& currentVersion,
                                                                 CancellationToken token) {
    return Framework::Helpers::ThreadPool::Shared().Run<std::optional<UpdateInfo>>(
        [state = state_, currentVersion, token] { return state->Fetch(currentVersion, token); });
}

void UpdateChecker::StartIfNeeded() {
    Shared().StartIfNeeded();
}

bool UpdateChecker::TryConsumeUpdate(UpdateInfo& update) {
    return Shared().TryConsumeUpdate(update);
}

void UpdateChecker::Cancel() {
    Shared().Cancel();
}

std::shared_ptr<FetchTask> UpdateChecker::FetchLatestReleaseAsync(const std::string& currentVersion,
                                                                  CancellationToken token) {
    return Shared().FetchLatestReleaseAsync(currentVersion, std::move(token));
}

ReleaseCheck& UpdateChecker::Shared() {
    static ReleaseCheck check;
    return check;
}

std::string UpdateChecker::GetCurrentVersionString() {
    return Framework::Core::AppVersion::get_Version();
}

bool UpdateChecker::IsDirtyVersion(std::string_view text) {
    return !IsBlank(text) &&
           (FindIgnoringCase(text, "dirty") != std::string_view::npos || text.find('+') != std::string_view::npos);
}

bool UpdateChecker::TryParseVersion(std::string_view text, ReleaseVersion& version) {
    version = ReleaseVersion{};
    if (IsBlank(text)) {
        return false;
    }
    const std::size_t first = text.find_first_of("0123456789");
    if (first == std::string_view::npos) {
        return false;
    }
    std::size_t end = first;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
        ++end;
    }
    std::string_view run = text.substr(first, end - first);
    // A dot after the number belongs to the text around it: "game-1.4.2.zip" gives the run
    // "1.4.2.", trimmed to "1.4.2".
    while (!run.empty() && run.back() == '.') {
        run.remove_suffix(1);
    }
    ReleaseVersion parsed;
    while (!run.empty()) {
        const std::size_t dot = run.find('.');
        const std::string_view part = run.substr(0, dot);
        // An empty part, as in "1..2", or a fifth part refuses the whole text; nothing is skipped
        // or cut off.
        if (part.empty() || parsed.Count == 4) {
            return false;
        }
        std::int32_t value = 0;
        const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || stop != part.data() + part.size()) {
            return false; // an overflow
        }
        parsed.Parts[parsed.Count++] = value;
        run = dot == std::string_view::npos ? std::string_view() : run.substr(dot + 1);
    }
    if (parsed.Count < 2) {
        return false;
    }
    // Written only on success; after any refusal the caller holds the empty version set at the
    // top.
    version = parsed;
    return true;
}

} // namespace Vinesnap::Desktop::Update
