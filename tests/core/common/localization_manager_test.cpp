/*
 * Writes small locale files into a temporary content folder and checks the texts that come out. A
 * lookup asks the table of the requested language, then the English one, and finally answers the
 * key itself. Tables are kept in a static cache after the first read, which is why several tests
 * count log lines over repeated lookups. ReadLocaleJson is also tested directly on text, without
 * files or cache.
 */
#include "core/common/localization_manager.hpp"

#include "core/framework/language_helper.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

using Vinesnap::Framework::Language;
using Vinesnap::Framework::LanguageHelper;
using Vinesnap::Helpers::LocalizationManager;
using Vinesnap::Helpers::StringTable;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::TemporaryContentFolder;

namespace {

// The cache and the current language are static and outlive a test, so both are reset here.
// Otherwise a table read from one test's folder could answer lookups in the next.
class LocalizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationManager::ClearCache(); }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the cache is emptied while
        // the temporary folder still exists.
        LocalizationManager::ClearCache();
        LanguageHelper::set_CurrentLanguage(Language::LANGEN);
    }

    TemporaryContentFolder content;
};

// Returns whatever strings were read, even when reading failed. The reason is handed over only if
// the caller asks for it, and an empty optional means success.
StringTable Read(std::string_view text, std::optional<std::string>* failure = nullptr) {
    StringTable table;
    const auto reason = LocalizationManager::ReadLocaleJson(text, table);
    if (failure != nullptr) {
        *failure = reason;
    }
    return table;
}

} // namespace

TEST_F(LocalizationManagerTest, MissingStringsFallBackToEnglishThenToTheKey) {
    content.Write("locales/en.json", R"({"PLAY": "Play", "ONLY_EN": "English only"})");
    content.Write("locales/ru.json", R"({"PLAY": "Играть"})");
    struct Case {
        const char* key;
        const char* code;
        std::string text;
    };
    // The three ru rows walk the whole chain: found in Russian, found only in English, found in
    // neither and so answered with the key. An empty key comes back empty by the same rule.
    const Case cases[] = {
        {"PLAY", "ru", "Играть"}, {"ONLY_EN", "ru", "English only"}, {"NOWHERE", "ru", "NOWHERE"},
        {"PLAY", "en", "Play"},   {"NOWHERE", "en", "NOWHERE"},      {"", "ru", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalizationManager::GetString(c.key, c.code), c.text) << c.key << " in " << c.code;
    }
}

TEST_F(LocalizationManagerTest, LocaleFileGivesTextMembersAndTheTextMembersOfItsGroups) {
    // Groups are flattened one level deep, and the group name does not become part of the key:
    // PLAY from menu stands beside TITLE. HIDDEN sits two levels down and is left out, as are
    // numbers, booleans, null and arrays at either level.
    const StringTable table = Read(R"({
        "menu": {"PLAY": "Play", "deeper": {"HIDDEN": "no"}, "COUNT": 5, "LIST": ["x"]},
        "TITLE": "x", "five": 5, "yes": true, "none": null, "list": ["a", "b"], "half": 0.5
    })");
    const StringTable expected = {{"PLAY", "Play"}, {"TITLE", "x"}};
    EXPECT_EQ(table, expected);
}

TEST_F(LocalizationManagerTest, LaterKeyInTheFileWins) {
    EXPECT_EQ(Read(R"({"K": "first", "K": "second"})").at("K"), "second");
    // Root and group members share one table, so position in the file decides and not depth: here
    // the group comes later and wins, in the next line the root does.
    EXPECT_EQ(Read(R"({"K": "root", "group": {"K": "group"}})").at("K"), "group");
    EXPECT_EQ(Read(R"({"group": {"K": "group"}, "K": "root"})").at("K"), "root");
}

TEST_F(LocalizationManagerTest, BrokenFileKeepsTheStringsBeforeTheFaultAndLogsOnce) {
    // The text stops where the value of C should begin. A and B are complete by then and are kept;
    // C has no English text either, so its key is shown.
    content.Write("locales/de.json", R"({"A": "eins", "g": {"B": "zwei"}, "C": )");
    LogCapture logs;
    EXPECT_EQ(LocalizationManager::GetString("A", "de"), "eins");
    EXPECT_EQ(LocalizationManager::GetString("B", "de"), "zwei");
    EXPECT_EQ(LocalizationManager::GetString("C", "de"), "C");
    const auto lines = logs.WithName("LoadFailed");
    // Three lookups but one line: the partial table stays in the cache, and the file is not parsed
    // again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Category, "Localization");
    EXPECT_EQ(lines[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(lines[0].Field("LanguageCode"), "de");
    EXPECT_FALSE(lines[0].Field("Reason").empty());
}

TEST_F(LocalizationManagerTest, TextThatIsNotALocaleObjectGivesNoStrings) {
    struct Case {
        const char* text;
        bool fails;
    };
    // The failing rows are a root that is not an object, text after the closing brace, and a byte
    // that is not valid UTF-8. The last row shows that a leading UTF-8 byte order mark is skipped
    // and is no failure.
    const Case cases[] = {
        {"[\"PLAY\", \"Play\"]", true},    {"\"PLAY\"", true},          {"42", true},
        {"{\"A\": \"x\"} trailing", true}, {"{\"A\": \"\xff\"}", true}, {"\xEF\xBB\xBF{\"A\": \"x\"}", false},
    };
    for (const Case& c : cases) {
        std::optional<std::string> failure;
        const StringTable table = Read(c.text, &failure);
        EXPECT_EQ(failure.has_value(), c.fails) << c.text;
        // The table is looked at only on success, since a failed read may keep strings from before
        // the fault.
        if (!c.fails) {
            EXPECT_EQ(table.at("A"), "x");
        }
    }
}

TEST_F(LocalizationManagerTest, MissingLanguageFileIsLoggedOnceAndFallsBackToEnglish) {
    content.Write("locales/en.json", R"({"PLAY": "Play"})");
    LogCapture logs;
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ko"), "Play");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ko"), "Play");
    EXPECT_EQ(LocalizationManager::GetString("OTHER", "ko"), "OTHER");
    const auto lines = logs.WithName("StringsUnavailable");
    // The absence is remembered like a table, so the second and third lookups do not try the file
    // again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Debug);
    EXPECT_EQ(lines[0].Message, "No localization file 'locales/ko.json'");
    EXPECT_FALSE(lines[0].Exception.empty());
}

// A folder where the English texts belong is a damaged install, not a language left out: every
// menu would show its raw keys, so it is a warning.
TEST_F(LocalizationManagerTest, AFolderInPlaceOfALocaleFileIsWarnedAboutAndItsKeysShown) {
    // create_directories makes en.json itself a folder, so the path exists but cannot be read as a
    // file.
    std::filesystem::create_directories(content.Path() / "locales" / "en.json");
    LogCapture logs;

    EXPECT_EQ(LocalizationManager::GetString("PLAY", "en"), "PLAY");

    const auto lines = logs.WithName("FileUnusable");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(lines[0].Message, "Cannot read the localization file 'locales/en.json'");
    EXPECT_NE(lines[0].Exception.find("is a folder"), std::string::npos) << lines[0].Exception;
    // That event is for a file that is not there; the two cases must not be logged as the same
    // thing.
    EXPECT_EQ(logs.Count("StringsUnavailable"), 0u);
}

TEST_F(LocalizationManagerTest, OnlyUiLanguageCodesReachALocaleFileName) {
    // Lies at locales/../secrets.json, the place the code "../secrets" would lead to if it were
    // put into the file name unchecked.
    content.Write("secrets.json", R"({"PLAY": "leaked"})");
    // Written before en.json on purpose of order: where the file system ignores case, both names
    // are one file, and the later write leaves the text expected below.
    content.Write("locales/EN.json", R"({"PLAY": "wrong case"})");
    content.Write("locales/en.json", R"({"PLAY": "Play"})");
    LogCapture logs;
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "../secrets"), "Play");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "EN"), "Play");
    // The explicit length keeps the zero byte and the x after it; built from the literal alone,
    // the string would end at "en", a valid code.
    EXPECT_TRUE(LocalizationManager::LoadLanguageFile(std::string("en\0x", 4)).empty());
    // One line for each refused code: "../secrets", "EN" and the one with the zero byte, which the
    // log shows escaped as \x00.
    EXPECT_EQ(logs.Count("LoadFailed"), 3u);
    EXPECT_EQ(logs.WithName("LoadFailed")[2].Field("LanguageCode"), "en\\x00x");
}

TEST_F(LocalizationManagerTest, TablesAreReadOnceUntilTheCacheIsCleared) {
    content.Write("locales/fr.json", R"({"PLAY": "Jouer"})");
    LanguageHelper::set_CurrentLanguage(Language::LANGFR);
    // Loads the table of the current language, French, so the rewrite of the file that follows
    // goes unseen until ClearCache.
    LocalizationManager::EnsureLoaded();
    content.Write("locales/fr.json", R"({"PLAY": "Jouer !"})");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "fr"), "Jouer");
    LocalizationManager::ClearCache();
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "fr"), "Jouer !");
}

TEST_F(LocalizationManagerTest, EmptyFileGivesAnEmptyTableSilently) {
    content.Write("locales/it.json", "");
    LogCapture logs;
    EXPECT_TRUE(LocalizationManager::GetLanguageStrings("it")->empty());
    // An empty file is no fault, unlike text that breaks off or is not an object.
    EXPECT_TRUE(logs.Entries().empty());
}

TEST_F(LocalizationManagerTest, LookupsFromManyThreadsAgree) {
    content.Write("locales/en.json", R"({"PLAY": "Play"})");
    content.Write("locales/es.json", R"({"PLAY": "Jugar"})");
    std::vector<std::thread> threads;
    // One counter per thread. Each thread writes only its own element and the vector is not
    // resized, so no lock is needed; the counters are read after all threads have joined.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                // Thread 0 empties the cache at i = 0, 50, 100 and 150 while the others look up,
                // so tables are dropped and read again in the middle of use.
                if (i % 50 == 0 && t == 0) {
                    LocalizationManager::ClearCache();
                }
                const bool spanish = (i + t) % 2 == 0;
                const std::string text = LocalizationManager::GetString("PLAY", spanish ? "es" : "en");
                wrong[static_cast<std::size_t>(t)] += text != (spanish ? "Jugar" : "Play");
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}
