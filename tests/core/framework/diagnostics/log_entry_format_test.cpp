/*
 * Checks how log lines are put together and how the user's name is kept out of them. Candidate
 * names come from the user name and the last folder of the profile path, sorted longest first, and
 * where one stands as a word of its own in a line it is replaced by a fixed marker. Most tests
 * supply their own names; the last one uses the account the process runs under.
 */
#include "core/framework/diagnostics/log_entry_format.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Diagnostics;

namespace {

// True when the text has the shape of the pattern, where '9' stands for any digit and '~' for
// "+" or "-"; every other character must match itself.
bool HasShape(std::string_view text, std::string_view pattern) {
    // With equal lengths, i is a valid index into both texts.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char p = pattern[i];
        const char c = text[i];
        const bool ok = p == '9' ? (c >= '0' && c <= '9') : p == '~' ? (c == '+' || c == '-') : c == p;
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(LogEntryFormatTest, LineHasRoundTripLocalTimeLevelCategoryAndMessage) {
    // The fraction is .123456789 and is cut to seven digits; rounding would give .1234568. Date,
    // hour and minute depend on the local time zone, so the pattern leaves them open.
    const auto time = std::chrono::system_clock::time_point(std::chrono::nanoseconds(1769868309123456789LL));
    const std::string line = LogEntryFormat::ComposeAt(time, LogLevel::Warning, "Media.Movie", "Movie 'intro' failed");
    EXPECT_TRUE(HasShape(line, "9999-99-99T99:99:09.1234567~99:99 [Warning] Media.Movie Movie 'intro' failed")) << line;
}

TEST(LogEntryFormatTest, ExceptionFollowsOnTheNextLines) {
    const std::string line = LogEntryFormat::Compose(LogLevel::Error, "Content.Xml", "Broken", "std::runtime_error: x");
    EXPECT_NE(line.find("] Content.Xml Broken\r\nstd::runtime_error: x"), std::string::npos) << line;
}

TEST(LogEntryFormatTest, RedactReplacesEveryNameIgnoringCaseLongestFirst) {
    const auto names = LogEntryFormat::ResolveUserNames(std::string("alexandrina"), std::string("/home/alexandrina/"));
    // User name and profile folder agree, so the name is listed once. The second entry is its
    // first six letters and a tilde, as in Windows short folder names.
    const std::vector<std::string> expected = {"alexandrina", "alexan~"};
    EXPECT_EQ(names, expected);
    // The 1 stays because the entry ends at the tilde; a digit after the tilde does not prevent
    // the match, unlike the one in root2 in the next test.
    EXPECT_EQ(LogEntryFormat::Redact("C:\\Users\\ALEXAN~1\\x and /home/Alexandrina/.local", names),
              "C:\\Users\\[redactedUsername]1\\x and /home/[redactedUsername]/.local");
}

// A name is taken out only where it stands on its own: a user called "root" must not turn the
// game's own words into "[redactedUsername]Controller".
TEST(LogEntryFormatTest, RedactTakesOutWholePathComponentsAndWordsButNotPartsOfOtherWords) {
    const std::vector<std::string> names = {"root"};
    struct Case {
        const char* line;
        const char* redacted;
    };
    // Slashes, quotes and the closing full stop end a word; letters, digits and underscores
    // continue it, so root_2 and uproot stay as they are.
    const Case cases[] = {
        {"Using save directory: /root/Vinesnap_SaveData",
         "Using save directory: /[redactedUsername]/Vinesnap_SaveData"},
        {"C:\\Users\\Root\\AppData", "C:\\Users\\[redactedUsername]\\AppData"},
        {"file '/home/root' gone", "file '/home/[redactedUsername]' gone"},
        {"Built RootController in 3 ms", "Built RootController in 3 ms"},
        {"a rootless tree, /rooted/x and /x/uproot", "a rootless tree, /rooted/x and /x/uproot"},
        {"root_2 and root2 and root.", "root_2 and root2 and [redactedUsername]."},
        {"rootroot", "rootroot"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogEntryFormat::Redact(c.line, names), c.redacted) << c.line;
    }
    EXPECT_EQ(LogEntryFormat::Redact("/home/jos\xc3\xa9/x and jos\xc3\xa9phine", {"jos\xc3\xa9"}),
              "/home/[redactedUsername]/x and jos\xc3\xa9phine")
        << "letters of other scripts continue a word";
}

TEST(LogEntryFormatTest, ResolveUserNamesKeepsOnlyUsableDistinctNames) {
    struct Case {
        std::optional<std::string> user;
        std::optional<std::string> profile;
        std::vector<std::string> expected;
    };
    // Names under three characters and blank ones are dropped. bob and BOB count as one, spelled
    // as in the user name. In the fourth case the order goes by length: 12, 7 and 3 characters.
    const Case cases[] = {
        {std::string("al"), std::string("/home/al"), {}},
        {std::string("   "), std::nullopt, {}},
        {std::string("bob"), std::string("/home/BOB"), {"bob"}},
        {std::string("bob"), std::string("C:\\Users\\robert.smith\\"), {"robert.smith", "robert~", "bob"}},
        {std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogEntryFormat::ResolveUserNames(c.user, c.profile), c.expected);
    }
}

TEST(LogEntryFormatTest, LeafOfAnswersTheLastFolderName) {
    struct Case {
        std::optional<std::string> path;
        std::optional<std::string> leaf;
    };
    // Trailing separators of either kind are skipped, even doubled ones; a missing or empty path
    // has no leaf.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {std::string(""), std::nullopt},
        {std::string("/home/ann/"), std::string("ann")},
        {std::string("C:\\Users\\Ann\\\\"), std::string("Ann")},
        {std::string("ann"), std::string("ann")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogEntryFormat::LeafOf(c.path), c.leaf);
    }
}

TEST(LogEntryFormatTest, LineOfTheProcessUserIsRedacted) {
    const auto& names = LogEntryFormat::ResolveUserNames();
    if (names.empty()) {
        GTEST_SKIP() << "no user name of at least 3 characters";
    }
    // The name stands as a whole path component here, so the whole-word rule does not spare it.
    const std::string line = LogEntryFormat::Compose(LogLevel::Information, "Preferences", "saved in /x/" + names[0]);
    EXPECT_EQ(line.find(names[0]), std::string::npos);
    EXPECT_NE(line.find("/x/[redactedUsername]"), std::string::npos);
}
