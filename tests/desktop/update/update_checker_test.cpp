/*
 * Checks how version text is read and compared, and how one release check runs from its request to
 * a single logged outcome and a result that can be taken once. The fixture pairs a loopback HTTPS
 * server with a certificate authority that signs for it; a test scripts the server's replies,
 * builds a check, starts it and waits for the outcome in the captured log. That log and the
 * server's request list are shared by all checks within one test, so a test that runs several
 * clears the log between them and counts requests in total. The last test covers the service that
 * wraps such a check.
 */
#include "desktop/update/update_checker.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "desktop/update/desktop_update_service.hpp"
#include "desktop/update/loopback_https_server.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace Vinesnap::Desktop::Update {
namespace {

using namespace std::chrono_literals;
using Framework::Core::Preferences;
using Framework::Platform::UpdateInfo;
using ::testing::HasSubstr;
using Reply = Testing::LoopbackHttpsServer::Reply;
namespace Keys = Framework::Core::PreferenceKeys;

// Turns the success flag and out parameter into an optional, so a refused text shows up as no
// value instead of a default version.
std::optional<ReleaseVersion> Parse(std::string_view text) {
    ReleaseVersion version;
    if (!UpdateChecker::TryParseVersion(text, version)) {
        return std::nullopt;
    }
    return version;
}

TEST(UpdateCheckerTest, VersionIsTheFirstRunOfDigitsAndDotsInTwoToFourParts) {
    struct Case {
        std::string text;
        std::optional<std::string> version;
    };
    // The first run of digits and dots decides alone: "1.4.2-beta.3" stops at the dash and gives
    // 1.4.2, and "build7" yields just "7", one part, which is too few. A single trailing dot is
    // dropped ("1.2." gives 1.2), but an empty part in the middle refuses the text. Each part must
    // fit a signed 32-bit integer: 2147483647 passes and 2147483648 does not, and 10,000 digits
    // must be refused in the same way, without wrapping round.
    const Case cases[] = {
        {"release-1.4.2", "1.4.2"},
        {"2.0", "2.0"},
        {"1.4.2-beta.3", "1.4.2"},
        {"v1.2.3.4", "1.2.3.4"},
        {"1.2.", "1.2"},
        {"version 10.0.1 (final)", "10.0.1"},
        {"2147483647.0", "2147483647.0"},
        {"build7", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"2147483648.1", std::nullopt},
        {std::string(10000, '9') + ".1", std::nullopt},
        {"no digits", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ReleaseVersion> parsed = Parse(c.text);
        // Compared through ToString, so the number of parts counts too: "2.0" must not come back
        // as 2.0.0. The message is cut to 40 characters because one case is 10,000 digits long.
        EXPECT_EQ(parsed ? std::optional<std::string>(parsed->ToString()) : std::nullopt, c.version)
            << c.text.substr(0, 40);
    }
}

TEST(UpdateCheckerTest, VersionsCompareByPartsAndAMissingPartIsOlder) {
    // Both texts must parse, since the optionals are dereferenced unchecked.
    const auto older = [](std::string_view a, std::string_view b) { return *Parse(a) < *Parse(b); };
    // A missing part is not a zero: 1.4 and 1.4.0 are different versions, and going from the first
    // to the second counts as an update.
    EXPECT_TRUE(older("1.4", "1.4.0"));
    EXPECT_TRUE(older("1.4.0", "1.4.0.0"));
    EXPECT_TRUE(older("1.4.2", "1.4.10")) << "numbers, not text";
    EXPECT_TRUE(older("1.99.99.99", "2.0"));
    EXPECT_FALSE(older("1.4.2", "1.4.2"));
    EXPECT_FALSE(older("1.5", "1.4.9"));
    EXPECT_EQ(*Parse("v1.4.2"), *Parse("release-1.4.2"));
}

TEST(UpdateCheckerTest, DevelopmentVersionsAreDirty) {
    // A plus sign with build data or a "dirty" suffix in any letter case marks a development
    // version; an ordinary suffix such as "-beta" does not, and neither does blank text.
    for (const std::string_view dirty : {"1.5.0+ab12cd3", "1.5.0-DIRTY", "0.1.0+4f1c2d0e.dirty"}) {
        EXPECT_TRUE(UpdateChecker::IsDirtyVersion(dirty)) << dirty;
    }
    for (const std::string_view clean : {"1.5.0", "2.0-beta", "", "   "}) {
        EXPECT_FALSE(UpdateChecker::IsDirtyVersion(clean)) << clean;
    }
}

// A release check against a loopback server whose certificate the check trusts.
class ReleaseCheckTest : public ::testing::Test {
protected:
    // The page handed out when a reply names none, or one that is not a usable https address.
    static constexpr const char* ReleasesPage = "https://releases.vinesnap.test/all";

    void SetUp() override {
        HttpsClient::GlobalInit();
        // By default SIGPIPE would end the whole test process.
        std::signal(SIGPIPE, SIG_IGN); // the server writes to clients that gave up
        Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, false);
    }

    std::unique_ptr<ReleaseCheck> Check(std::string current, std::string endpoint = "",
                                        HttpsClientOptions options = {}) {
        // Only filled in when the caller left it unset, so a test can pass another authority's
        // certificate and have the check refuse this server.
        if (!options.TrustedCertificatesPem) {
            options.TrustedCertificatesPem = authority.CertificatePem();
        }
        return std::make_unique<ReleaseCheck>(
            ReleaseFeed{endpoint.empty() ? server.Url("/latest") : endpoint, ReleasesPage}, std::move(current),
            std::make_unique<HttpsClient>(options));
    }
    // Starts the check and waits for its one outcome line.
    std::string Outcome(ReleaseCheck& check) {
        // Harmless on a check that was already started: the second call does nothing, and this
        // then only waits.
        check.StartIfNeeded();
        // An outcome line left from an earlier check would end the wait at once, so the log must
        // be cleared before each further check in the same test.
        EXPECT_TRUE(Vinesnap::Testing::Eventually(
            [&] { return logs.Count("UpdateAvailable") + logs.Count("UpToDate") + logs.Count("CheckFailed") > 0; }));
        const auto entries = logs.Entries();
        return entries.empty() ? "" : entries.back().Name;
    }

    // Members are built in this order and destroyed in reverse: the sandbox is in place before the
    // rest and outlives them, and the authority must exist before the server that is built from
    // it.
    Vinesnap::Testing::RuntimeSandbox sandbox;
    Testing::TestAuthority authority{"Vinesnap test"};
    Testing::LoopbackHttpsServer server{authority};
    Vinesnap::Testing::LogCapture logs;
};

TEST_F(ReleaseCheckTest, NewerReleaseIsHandedOutOnceWithItsPage) {
    server.Answer("/latest", Reply{200, R"({"tag_name":"v1.5.0","html_url":"https://releases.vinesnap.test/v1.5.0"})"});
    auto check = Check("1.4.2");
    EXPECT_EQ(Outcome(*check), "UpdateAvailable");
    EXPECT_EQ(logs.WithName("UpdateAvailable")[0].Message, "Update available: 1.4.2 -> 1.5.0");

    UpdateInfo update;
    ASSERT_TRUE(check->TryConsumeUpdate(update));
    EXPECT_EQ(update.CurrentVersion, "1.4.2");
    EXPECT_EQ(update.LatestVersion, "1.5.0");
    EXPECT_EQ(update.ReleasePage, "https://releases.vinesnap.test/v1.5.0");
    // The failed second call also empties the struct, so a caller that reuses it does not see the
    // old version again.
    EXPECT_FALSE(check->TryConsumeUpdate(update)) << "once only";
    EXPECT_EQ(update.LatestVersion, "");

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0], HasSubstr("GET /latest HTTP/1.1\r\n"));
    EXPECT_THAT(requests[0], HasSubstr("\r\nUser-Agent: Vinesnap-UpdateChecker/1"));
    EXPECT_THAT(requests[0], HasSubstr("\r\nAccept: application/vnd.github+json"));
    EXPECT_THAT(requests[0], HasSubstr("\r\nX-GitHub-Api-Version: 2022-11-28"));
}

TEST_F(ReleaseCheckTest, RepliesGiveAnUpdateUpToDateOrAFailedCheckAndNothingElse) {
    const std::string page = "https://releases.vinesnap.test/v2";
    struct Case {
        const char* name;
        std::string current;
        Reply reply;
        std::string outcome;
        // The empty defaults are what a case without an update expects, as TryConsumeUpdate then
        // leaves both fields empty.
        std::string latest = "";
        std::string releasePage = "";
    };
    // The padding alone is 1,048,576 bytes, exactly 1 MiB, so the JSON around it takes the body
    // over the limit. It is well formed and offers 9.0, so size is the only ground for failing.
    const std::string overCap = R"({"tag_name":"9.0","padding":")" + std::string(1048576, 'p') + "\"}";
    // Three rules separate the outcomes. A reply without a usable version (404, blank body,
    // missing or null tag, unreadable tag) means up to date. A body that is broken, too large or
    // of the wrong JSON type fails the check. An unusable page text does not cost the update, it
    // only falls back to ReleasesPage, whereas a number in that place fails the check.
    const Case cases[] = {
        {"a later build number", "1.4.2", Reply{200, R"({"tag_name":"1.4.10"})"}, "UpdateAvailable", "1.4.10",
         ReleasesPage},
        {"one more part", "1.4", Reply{200, R"({"tag_name":"1.4.0","html_url":null})"}, "UpdateAvailable", "1.4.0",
         ReleasesPage},
        {"a page that is not https", "1.0", Reply{200, R"({"tag_name":"2.0","html_url":"http://plain.test/x"})"},
         "UpdateAvailable", "2.0", ReleasesPage},
        {"a page with a space", "1.0", Reply{200, R"({"tag_name":"2.0","html_url":"https://a.test/x y"})"},
         "UpdateAvailable", "2.0", ReleasesPage},
        {"a blank page", "1.0", Reply{200, R"({"tag_name":"2.0","html_url":"  "})"}, "UpdateAvailable", "2.0",
         ReleasesPage},
        {"an https page", "1.0", Reply{200, R"({"tag_name":"2.0","html_url":")" + page + "\"}"}, "UpdateAvailable",
         "2.0", page},
        {"the same version", "1.4.2", Reply{200, R"({"tag_name":"release-1.4.2"})"}, "UpToDate"},
        {"an older version", "1.4.2", Reply{200, R"({"tag_name":"1.4.1"})"}, "UpToDate"},
        {"not found", "1.0", Reply{404, R"({"tag_name":"9.0"})"}, "UpToDate"},
        {"an empty body", "1.0", Reply{200, ""}, "UpToDate"},
        {"a blank body", "1.0", Reply{200, " \r\n "}, "UpToDate"},
        {"no tag", "1.0", Reply{200, R"({"name":"x"})"}, "UpToDate"},
        {"a null tag", "1.0", Reply{200, R"({"tag_name":null})"}, "UpToDate"},
        {"a single number", "1.0", Reply{200, R"({"tag_name":"build7"})"}, "UpToDate"},
        {"five parts", "1.0", Reply{200, R"({"tag_name":"1.2.3.4.5"})"}, "UpToDate"},
        {"10,000 digits", "1.0", Reply{200, R"({"tag_name":")" + std::string(10000, '7') + "\"}"}, "UpToDate"},
        {"a list", "1.0", Reply{200, "[]"}, "CheckFailed"},
        {"a number for the tag", "1.0", Reply{200, R"({"tag_name":5})"}, "CheckFailed"},
        {"a number for the page", "1.0", Reply{200, R"({"tag_name":"2.0","html_url":7})"}, "CheckFailed"},
        {"broken JSON", "1.0", Reply{200, R"({"tag_name":"2.0")"}, "CheckFailed"},
        {"a body over 1 MiB", "1.0", Reply{200, overCap}, "CheckFailed"},
        {"a body over 1 MiB without its length", "1.0", Reply{200, overCap, {}, {}, true}, "CheckFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        server.Answer("/latest", c.reply);
        auto check = Check(c.current);
        EXPECT_EQ(Outcome(*check), c.outcome);
        UpdateInfo update;
        EXPECT_EQ(check->TryConsumeUpdate(update), c.outcome == "UpdateAvailable");
        EXPECT_EQ(update.LatestVersion, c.latest);
        EXPECT_EQ(update.ReleasePage, c.releasePage);
        EXPECT_EQ(logs.Entries().size(), 1u) << "one line per check";
    }
}

TEST_F(ReleaseCheckTest, RedirectsMustStayHttpsAndFewerThanFour) {
    server.Answer("/latest", Reply{200, R"({"tag_name":"3.0"})"});
    server.Answer("/hop1", Reply{302, "", {"Location: " + server.Url("/latest")}});
    server.Answer("/plain", Reply{302, "", {"Location: http://127.0.0.1:1/latest"}});
    // Each loop address leads to the next and the fourth to the release. Starting at /loop1 takes
    // four redirects and fails; starting at /loop2 takes three and succeeds.
    for (int hop = 1; hop <= 4; ++hop) {
        server.Answer(
            "/loop" + std::to_string(hop),
            Reply{302, "", {"Location: " + server.Url(hop < 4 ? "/loop" + std::to_string(hop + 1) : "/latest")}});
    }
    struct Case {
        const char* path;
        std::string outcome;
    };
    for (const Case& c : {Case{"/hop1", "UpdateAvailable"}, Case{"/plain", "CheckFailed"},
                          Case{"/loop1", "CheckFailed"}, Case{"/loop2", "UpdateAvailable"}}) {
        logs.Clear();
        auto check = Check("1.0", server.Url(c.path));
        EXPECT_EQ(Outcome(*check), c.outcome) << c.path;
    }
    logs.Clear();
    auto plain = Check("1.0", "http://127.0.0.1:1/latest");
    EXPECT_EQ(Outcome(*plain), "CheckFailed") << "an http endpoint is never asked";
}

TEST_F(ReleaseCheckTest, UntrustedCertificateFailsTheCheck) {
    server.Answer("/latest", Reply{200, R"({"tag_name":"9.0"})"});
    Testing::TestAuthority stranger("Stranger");
    HttpsClientOptions options;
    options.TrustedCertificatesPem = stranger.CertificatePem();
    auto check = Check("1.0", "", options);
    EXPECT_EQ(Outcome(*check), "CheckFailed");
    EXPECT_THAT(logs.WithName("CheckFailed")[0].Exception, HasSubstr("certificate"));
}

TEST_F(ReleaseCheckTest, SlowServerPastTheTimeOutAndACancelledCheckFail) {
    // The reply is held back for 1500 ms, five times the client's limit of 300 ms.
    server.Answer("/latest", Reply{200, R"({"tag_name":"9.0"})", {}, 1500ms});
    HttpsClientOptions quick;
    quick.Timeout = 300ms;
    auto slow = Check("1.0", "", quick);
    EXPECT_EQ(Outcome(*slow), "CheckFailed");
    // The first letter is left out so that either capitalisation matches.
    EXPECT_THAT(logs.WithName("CheckFailed")[0].Exception, HasSubstr("imeout"));

    logs.Clear();
    server.Answer("/latest", Reply{200, R"({"tag_name":"9.0"})", {}, 30s});
    auto cancelled = Check("1.0");
    cancelled->StartIfNeeded();
    // The slow check made the first request, so a count of two shows that this one has reached the
    // server and Cancel interrupts a request in progress.
    ASSERT_TRUE(Vinesnap::Testing::Eventually([&] { return server.Requests().size() == 2; }));
    const auto start = std::chrono::steady_clock::now();
    cancelled->Cancel();
    EXPECT_EQ(Outcome(*cancelled), "CheckFailed");
    // The reply would take 30 seconds, so ending within five shows that Cancel cut the wait short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_THAT(logs.WithName("CheckFailed")[0].Exception, HasSubstr("canceled"));
}

TEST_F(ReleaseCheckTest, CheckStartsOnceAndNeverForDevelopmentBuildsOrWhenSwitchedOff) {
    server.Answer("/latest", Reply{200, R"({"tag_name":"9.0"})"});
    for (const std::string current : {"1.5.0+ab12cd3", "1.5.0-dirty", "1.5.0-PreRelease.2"}) {
        Check(current)->StartIfNeeded();
    }
    Preferences::SetBooleanForKey(false, Keys::PREFS_UPDATE_CHECK, false);
    auto switchedOff = Check("1.0");
    switchedOff->StartIfNeeded();
    Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, false);
    switchedOff->StartIfNeeded(); // the first call decided for the run

    // Built directly, because Check would replace an empty endpoint with the server's address.
    auto noAddress =
        std::make_unique<ReleaseCheck>(ReleaseFeed{"", ReleasesPage}, "1.0", std::make_unique<HttpsClient>());
    noAddress->StartIfNeeded();
    // The log has not been cleared since the test began, so the count also shows that the
    // development builds and the switched-off check wrote no such line.
    EXPECT_EQ(logs.Count("CheckOff"), 1u);

    auto unparsable = Check("Unknown");
    // The server offers 9.0, yet nothing is reported: without a readable version of its own the
    // check has nothing to compare, and the request count at the end shows that it did not ask.
    EXPECT_EQ(Outcome(*unparsable), "UpToDate") << "a version of its own that reads as none";

    logs.Clear();
    auto twice = Check("1.0");
    EXPECT_EQ(Outcome(*twice), "UpdateAvailable");
    twice->StartIfNeeded();
    // Gives a wrongly started second request time to arrive before the count, which covers every
    // check in this test.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Requests().size(), 1u) << "only the one check that was due asked";
}

TEST(DesktopUpdateServiceTest, BuildWithoutAReleaseAddressNeverChecks) {
    Vinesnap::Testing::RuntimeSandbox sandbox;
    Vinesnap::Testing::LogCapture logs;
    // With the preference on, the missing release address is what keeps the service from checking.
    Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, false);
    DesktopUpdateService service;
    service.StartIfNeeded();
    UpdateInfo update;
    EXPECT_FALSE(service.TryConsumeUpdate(update));
    // Cancelling a service that never began a check must be harmless and log no failure.
    service.Cancel();
    EXPECT_EQ(logs.Count("CheckFailed") + logs.Count("UpdateAvailable"), 0u);
}

} // namespace
} // namespace Vinesnap::Desktop::Update
