#include "content/content_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;

// Every key the code looks up by a fixed name. A key missing from a locale falls back to English,
// and one missing from English shows the key itself on screen.
const std::vector<std::string> kFixedKeys = {
    // main menu
    "PLAY", "OPTIONS", "QUIT_BUTTON", "QUIT", "YES", "NO", "OK", "FACEBOOK_BUTTON",
    // options and reset
    "LANGUAGE", "RESET", "RESET_TEXT", "CREDITS", "DRAG_TO_CUT", "CLICK_TO_CUT",
    // loading and start-up
    "LOADING", "STARTUP_LEGAL_DISCLAIMER", "START",
    // level and HUD
    "LEVEL", "BEST_SCORE",
    // pause
    "CONTINUE", "SKIP_LEVEL", "LEVEL_SELECT", "MAIN_MENU",
    // results
    "REPLAY", "NEXT", "MENU", "LEVEL_CLEARED1", "LEVEL_CLEARED2", "LEVEL_CLEARED3", "LEVEL_CLEARED4", "STAR_BONUS",
    "TIME", "FINAL_SCORE",
    // popups
    "CANT_UNLOCK_TEXT1", "CANT_UNLOCK_TEXT2", "CANT_UNLOCK_TEXT3", "GAME_FINISHED_TEXT", "GAME_FINISHED_THANKS",
    "UPDATE_AVAILABLE_TITLE", "UPDATE_AVAILABLE_TEXT", "UPDATE_AVAILABLE_DOWNLOAD_BUTTON",
    "UPDATE_AVAILABLE_LATER_BUTTON", "PRERELEASE_TITLE", "PRERELEASE_TEXT", "OUTDATED_WINDOWS_TITLE",
    "OUTDATED_WINDOWS_TEXT",
    // about screen
    "ABOUT_FANWORK_MAIN", "ABOUT_FANWORK_PROJECT_WEBSITE", "ABOUT_FANWORK_PROJECT_NOTE", "ABOUT_FANWORK_VYNH_WEBSITE",
    "ABOUT_FANWORK_LEAD", "ABOUT_FANWORK_TEAM", "ABOUT_FANWORK_MEMBERS", "ABOUT_TEXT", "ABOUT_SPECIAL_THANKS",
    // pack screens
    "TOTAL_STARS", "UNLOCK_HINT", "BOX_SOON_LABEL",
    // skin window tabs
    "CANDIES_BTN", "ROPE_SKINS_BTN", "MAWBIT_BTN", "TRACES_BTN"};

// Keys whose empty text is meaningful: no social buttons, and no project pages to link to.
const std::set<std::string> kMayBeEmpty = {"FACEBOOK_BUTTON", "ABOUT_FANWORK_PROJECT_WEBSITE",
                                           "ABOUT_FANWORK_VYNH_WEBSITE"};

// Placeholders the code replaces ("%d", "%versionNo%", ...), in order of appearance.
std::multiset<std::string> Placeholders(const std::string& text) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::multiset<std::string> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == 'd') {
            found.insert("%d");
            i += 2;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && isLetter(text[end])) {
            ++end;
        }
        if (end > i + 1 && end < text.size() && text[end] == '%') {
            found.insert(text.substr(i, end - i + 1));
            i = end + 1;
        } else {
            ++i;
        }
    }
    return found;
}

std::string Fill(std::string text) {
    for (const auto& [token, value] : {std::pair{std::string("%versionNo%"), std::string("1.2.3")},
                                       {"%currentVersion%", "1.2.3"},
                                       {"%latestVersion%", "1.3.0"},
                                       {"%d", "205"}}) {
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
            text.replace(at, token.size(), value);
        }
    }
    return text;
}

class LocaleFileTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        root_ = ReadJsonFile(ContentRoot() / "locales" / (GetParam() + ".json"));
        table_ = ReadLocale(GetParam());
    }

    nlohmann::json root_;
    LocaleTable table_;
};

TEST_P(LocaleFileTest, HoldsOnlyTextsInAtMostOneLevelOfGroups) {
    // The game's reader silently skips anything else and lets a repeated key replace the first,
    // so a misplaced entry is a missing or a wrong text.
    ASSERT_TRUE(root_.is_object());
    std::set<std::string> seen;
    auto record = [&](const std::string& key) { EXPECT_TRUE(seen.insert(key).second) << "duplicate key " << key; };
    for (const auto& [name, value] : root_.items()) {
        if (value.is_string()) {
            record(name);
            continue;
        }
        ASSERT_TRUE(value.is_object()) << name << " is neither a text nor a group";
        for (const auto& [key, text] : value.items()) {
            EXPECT_TRUE(text.is_string()) << name << "." << key << " is not a text";
            record(key);
        }
    }
}

TEST_P(LocaleFileTest, HoldsEveryFixedKeyWithText) {
    for (const std::string& key : kFixedKeys) {
        const auto it = table_.find(key);
        ASSERT_NE(it, table_.end()) << "missing " << key;
        if (!kMayBeEmpty.contains(key)) {
            EXPECT_FALSE(it->second.empty()) << key << " is empty";
        }
    }
}

TEST_P(LocaleFileTest, LeavesTheSocialButtonTextEmpty) {
    // Any text here makes the main menu show the social buttons.
    ASSERT_TRUE(table_.contains("FACEBOOK_BUTTON"));
    EXPECT_EQ(table_.at("FACEBOOK_BUTTON"), "");
}

TEST_P(LocaleFileTest, TranslatesExactlyTheEnglishKeys) {
    const LocaleTable english = ReadLocale("en");
    for (const auto& [key, text] : english) {
        EXPECT_TRUE(table_.contains(key)) << "untranslated " << key;
    }
    for (const auto& [key, text] : table_) {
        EXPECT_TRUE(english.contains(key)) << key << " is unknown to English, so nothing asks for it";
    }
}

TEST_P(LocaleFileTest, KeepsThePlaceholdersOfEnglish) {
    for (const auto& [key, text] : ReadLocale("en")) {
        const auto it = table_.find(key);
        if (it != table_.end()) {
            EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << key << ": " << it->second;
        }
    }
}

TEST_P(LocaleFileTest, EndsTheStarTotalWithItsCount) {
    // The pack screen drops "%d" and appends the number, so anything after it would precede the number.
    ASSERT_TRUE(table_.contains("TOTAL_STARS"));
    EXPECT_TRUE(table_.at("TOTAL_STARS").ends_with("%d")) << table_.at("TOTAL_STARS");
}

TEST_P(LocaleFileTest, LeavesNoUnbreakableRunTooWideToWrap) {
    // Lines break only at spaces, line feeds and "*", so a sentence without them (Chinese and
    // Japanese have no spaces) would run off the popup. Wide characters count one em, others half.
    constexpr double kMaxRunEm = 12.0;
    for (const auto& [key, text] : table_) {
        std::vector<char32_t> points = DecodeUtf8(Fill(text));
        points.push_back(U' ');
        double run = 0;
        for (const char32_t cp : points) {
            if (cp == U' ' || cp == U'\n' || cp == U'*') {
                EXPECT_LE(run, kMaxRunEm) << key << " has a run of " << run << " em without a break point";
                run = 0;
                continue;
            }
            const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                              (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                              (cp >= 0xFF00 && cp <= 0xFF60);
            run += wide ? 1.0 : 0.5;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LocaleFileTest, testing::ValuesIn(LocaleCodes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
