// The release configuration as CMake runs it (cmake/Release.cmake, in script mode), and what the
// version text it stamps does to the release check.
#include "core/framework/core/app_version.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "desktop/child_process.hpp"
#include "desktop/update/loopback_https_server.hpp"
#include "desktop/update/update_checker.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <thread>

namespace Vinesnap::Desktop::Update {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
namespace Keys = Framework::Core::PreferenceKeys;

// Runs the lines after the configuration's functions are included; answers the result and, in
// `text`, what the lines wrote to the file ${out}.
ChildResult RunConfiguration(const std::string& lines, std::string* text = nullptr) {
    const Vinesnap::Testing::TemporaryFolder folder;
    const std::string out = (folder.Path() / "out.txt").string();
    // The script includes Release.cmake, sets out to the file's path and then runs the caller's
    // lines, so those lines can call the configuration's functions directly.
    const std::filesystem::path script =
        folder.Write("script.cmake", "include(\"" VINESNAP_SOURCE_DIR "/cmake/Release.cmake\")\nset(out \"" + out +
                                         "\")\n" + lines + "\n");
    ChildLimits limits;
    limits.Cap = 1 << 16;
    ChildResult result = ChildProcess::Run(ChildCommand{VINESNAP_CMAKE_COMMAND, {"-P", script.string()}, {}}, limits);
    // Read here because the temporary folder belongs to this call; callers get the text, not a
    // path.
    if (text != nullptr) {
        *text = folder.Read("out.txt");
    }
    return result;
}

// CMake wraps and indents its messages: the words, one space apart.
std::string Words(const std::string& text) {
    std::string joined;
    std::istringstream in(text);
    // Extraction with >> skips any run of spaces and line breaks, so "build\n  needs" becomes
    // "build needs" and can be compared with an unwrapped message.
    for (std::string word; in >> word;) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// Has vinesnap_version_text put its result in the CMake variable text, with ON or OFF for release,
// and writes that variable to the file that RunConfiguration reads back.
std::string VersionText(bool release) {
    std::string text;
    const ChildResult result = RunConfiguration(
        "vinesnap_version_text(text " + std::string(Framework::Core::AppVersion::VersionNumber()) + " " +
            (release ? "ON" : "OFF") + " \"" VINESNAP_SOURCE_DIR "\")\nfile(WRITE ${out} \"${text}\")",
        &text);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(result.ExitCode, 0) << result.Error;
    return text;
}

TEST(ReleaseConfigurationTest, ReleaseStampsThePlainVersionAndACheckoutItsCommit) {
    const std::string number(Framework::Core::AppVersion::VersionNumber());
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(VersionText(true), number);
    // MatchesRegex has to match the whole text: the number, a plus sign and a full 40-digit commit
    // id, with nothing after it.
    EXPECT_THAT(VersionText(false), MatchesRegex(number + "\\+[0-9a-f]{40}")) << "the sources are a git checkout";
}

TEST(ReleaseConfigurationTest, ReleaseTakesAllThreeSettingsWithHttpsAddresses) {
    struct Case {
        const char* name;
        std::string presence, endpoint, page;
        std::string error; // empty: accepted
    };
    const std::string endpoint = "https://api.vinesnap.test/releases/latest";
    const std::string page = "https://vinesnap.test/releases";
    // The expected errors name just the settings that are missing, in parameter order, or quote
    // the address that was refused.
    const Case cases[] = {
        {"all three", "1234", endpoint, page, ""},
        {"none", "", "", "",
         "A release build needs VINESNAP_PRESENCE_APPLICATION_ID, VINESNAP_RELEASE_ENDPOINT, "
         "VINESNAP_RELEASES_PAGE."},
        {"no presence id", "", endpoint, page, "A release build needs VINESNAP_PRESENCE_APPLICATION_ID."},
        {"no page", "1234", endpoint, "", "A release build needs VINESNAP_RELEASES_PAGE."},
        {"a plain http endpoint", "1234", "http://api.vinesnap.test/latest", page,
         "A release build needs https addresses, not 'http://api.vinesnap.test/latest'."},
        {"a page with a space", "1234", endpoint, "https://vinesnap.test/a b",
         "A release build needs https addresses, not 'https://vinesnap.test/a b'."},
    };
    for (const Case& c : cases) {
        // The quotes matter: CMake drops an empty unquoted argument, which would shift the later
        // settings into the wrong parameters.
        const ChildResult result = RunConfiguration("vinesnap_check_release_settings(\"" + c.presence + "\" \"" +
                                                    c.endpoint + "\" \"" + c.page + "\")");
        if (c.error.empty()) {
            EXPECT_EQ(result.ExitCode, 0) << c.name << ": " << result.Error;
        } else {
            EXPECT_NE(result.ExitCode, 0) << c.name;
            // A substring is enough, since CMake puts its own text about the error's place around
            // the message.
            EXPECT_THAT(Words(result.Error), HasSubstr(c.error)) << c.name;
        }
    }
}

// The release check of a build with each version text, against a loopback release feed.
class ReleaseConfigurationCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsClient::GlobalInit();
        // Writing to a connection the other side has closed raises SIGPIPE, which would end the
        // whole test process; ignored, it becomes an ordinary write error.
        std::signal(SIGPIPE, SIG_IGN);
        // Both builds are checked under this same preference, so a difference between them comes
        // from the version text.
        Framework::Core::Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, false);
        server.Answer("/latest", Testing::LoopbackHttpsServer::Reply{200, R"({"tag_name":"99.0"})"});
    }
    std::unique_ptr<ReleaseCheck> Check(std::string version) {
        HttpsClientOptions options;
        // The server's certificate is signed by the test's own authority, which no system store
        // knows, so the client is given that CA to verify it.
        options.TrustedCertificatesPem = authority.CertificatePem();
        return std::make_unique<ReleaseCheck>(ReleaseFeed{server.Url("/latest"), "https://vinesnap.test/releases"},
                                              std::move(version), std::make_unique<HttpsClient>(options));
    }

    Vinesnap::Testing::RuntimeSandbox sandbox;
    Testing::TestAuthority authority{"Vinesnap test"};
    // Declared after the authority because its constructor takes the certificate and key from
    // there.
    Testing::LoopbackHttpsServer server{authority};
    Vinesnap::Testing::LogCapture logs;
};

TEST_F(ReleaseConfigurationCheckTest, ReleaseBuildAsksOnceAndADevelopmentBuildNever) {
    const std::unique_ptr<ReleaseCheck> release = Check(VersionText(true));
    release->StartIfNeeded();
    // The repeated call must not lead to a second request; the count below stays at 1.
    release->StartIfNeeded();
    // The check finishes in the background, so the test waits for its log entry before counting
    // requests.
    ASSERT_TRUE(Vinesnap::Testing::Eventually([&] { return logs.Count("UpdateAvailable") == 1; }));
    EXPECT_EQ(server.Requests().size(), 1u);

    const std::unique_ptr<ReleaseCheck> development = Check(VersionText(false));
    development->StartIfNeeded();
    // There is no event to wait for when nothing should happen, so a wrongly started check gets
    // 200 ms to show itself.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.Requests().size(), 1u) << "a build with its commit after \"+\" never asks";
    // The one entry is the release build's. Counting all three outcomes also catches a development
    // check that failed before it reached the server, which the request count would miss.
    EXPECT_EQ(logs.Count("UpdateAvailable") + logs.Count("UpToDate") + logs.Count("CheckFailed"), 1u);
}

} // namespace
} // namespace Vinesnap::Desktop::Update
