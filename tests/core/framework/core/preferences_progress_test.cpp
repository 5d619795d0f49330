/*
 * Exercises Preferences on real files in a temporary folder: defaults at start, unlock states,
 * star and score totals, the reset and the check of old saves. Global settings live in one JSON
 * file and progress in one file per slot, while the pack catalogue says which pack uses which
 * slot. Constructing a Preferences object runs the start-up work on static state that the static
 * methods then read and change. Changes reach the disk when Update runs, so tests call it before
 * they read files back. The fixture clears the static state around each test.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preference_store.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "support/fixed_pack_catalogue.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::GameMain::UNLOCKEDSTATE;
using Vinesnap::Testing::FixedPackCatalogue;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::TemporaryFolder;
namespace Keys = Vinesnap::Framework::Core::PreferenceKeys;

// Counts the menu presence calls so that a test can tell that a reset refreshed the presence; the
// other calls are ignored.
class CountingPresence final : public Vinesnap::Framework::Platform::IRichPresence {
public:
    void Setup() override {}
    void MenuPresence() override { ++menuCalls; }
    void SetLevelPresence(int, int, int, bool, std::string_view, std::optional<int>, std::optional<int>) override {}
    int menuCalls = 0;
};

class PreferencesProgressTest : public ::testing::Test {
protected:
    // State left by an earlier test is dropped first, because ResetState would otherwise undo the
    // directory and catalogue set here. No Preferences object is constructed yet, so a test can
    // still write its own files for the start-up to find.
    void SetUp() override {
        Preferences::ResetState();
        Preferences::SetSaveDirectory(folder.Path().string());
        Preferences::SetPackCatalogue(&packs);
    }
    // Tests register presence and store objects that are local to their bodies and are gone by
    // now, so the static pointers must not keep pointing at them.
    void TearDown() override {
        Preferences::ResetState();
        PlatformServices::set_Presence(nullptr);
        PlatformServices::set_PreferenceStore(nullptr);
    }

    // Packs 0 and 1 share slot 0, pack 2 keeps its progress in slot 1.
    FixedPackCatalogue packs{{{3, 0}, {2, 0}, {4, 1}}};
    TemporaryFolder folder;
    LogCapture logs;
};

// Pack 0 opens slot 0 and pack 2 opens slot 1, so just UNLOCKED_0_0 and UNLOCKED_2_0 are written.
// Pack 1 shares slot 0 and stays locked.
TEST_F(PreferencesProgressTest, FirstStartUnlocksOnlyTheFirstLevelOfTheFirstPackOfEachSlot) {
    const Preferences startUp;
    Preferences::Update(false);

    EXPECT_TRUE(startUp.IsFirstStart());
    EXPECT_EQ(nlohmann::json::parse(folder.Read("vynsave_slot00.json")),
              nlohmann::json::parse(R"({"UNLOCKED_0_0": true})"));
    EXPECT_EQ(nlohmann::json::parse(folder.Read("vynsave_slot01.json")),
              nlohmann::json::parse(R"({"UNLOCKED_2_0": true})"));
    const auto global = nlohmann::json::parse(folder.Read("vyn_preferences.json"));
    for (const char* key : {"PREFS_EXIST", "SOUND_ON", "MUSIC_ON", "PREFS_FZW_VOICE_ON", "PREFS_RPC_ENABLED",
                            "PREFS_UPDATE_CHECK", "PREFS_GAME_CENTER_ENABLED"}) {
        EXPECT_EQ(global.value(key, false), true) << key;
    }
    EXPECT_EQ(global["PREFS_VERSION"], 2);
    EXPECT_EQ(global["PREFS_GAME_STARTS"], 0);
    // The key is left out entirely and not stored as false, unlike the switches above, which are
    // written as true.
    EXPECT_FALSE(global.contains("PREFS_CLICK_TO_CUT"));

    // The first start stored PREFS_EXIST, so a second start is no longer a first one.
    const Preferences nextStart;
    EXPECT_FALSE(nextStart.IsFirstStart());
}

// The boolean decides first: if it is false or missing, the level is locked whatever the text
// says. With it true, the text can only raise the state to one of the two values beyond UNLOCKED,
// by number or by exact name. Anything else, including LOCKED, 0, 7 or a name in different case,
// falls back to UNLOCKED.
TEST_F(PreferencesProgressTest, UnlockStateReadsOnlyDefinedStatesBeyondUnlocked) {
    struct Case {
        std::optional<bool> unlocked;
        const char* stateText;
        UNLOCKEDSTATE expected;
    };
    const Case cases[] = {
        {true, nullptr, UNLOCKEDSTATE::UNLOCKED},
        {true, "2", UNLOCKEDSTATE::JUSTUNLOCKED},
        {true, "JUSTUNLOCKED", UNLOCKEDSTATE::JUSTUNLOCKED},
        {true, "3", UNLOCKEDSTATE::JUSTUNLOCKEDWITHCHEAT},
        {true, "UNLOCKED", UNLOCKEDSTATE::UNLOCKED},
        {true, "LOCKED", UNLOCKEDSTATE::UNLOCKED},
        {true, "0", UNLOCKEDSTATE::UNLOCKED},
        {true, "Justunlocked", UNLOCKEDSTATE::UNLOCKED},
        {true, "7", UNLOCKEDSTATE::UNLOCKED},
        {true, "-1", UNLOCKEDSTATE::UNLOCKED},
        {true, "", UNLOCKEDSTATE::UNLOCKED},
        {false, "JUSTUNLOCKED", UNLOCKEDSTATE::LOCKED},
        {std::nullopt, "JUSTUNLOCKED", UNLOCKEDSTATE::LOCKED},
    };
    for (const Case& c : cases) {
        // Rows without a text or without a boolean depend on the key being absent, so nothing may
        // remain from the row before.
        Preferences::ClearAllBoxData();
        if (c.unlocked) {
            Preferences::SetBoxBoolForKey(0, "UNLOCKED_0_1", *c.unlocked);
        }
        if (c.stateText) {
            Preferences::SetBoxStringForKey(0, "UNLOCKED_STATE_0_1", c.stateText);
        }
        EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 1), c.expected)
            << (c.stateText ? c.stateText : "(no state)");
    }
}

TEST_F(PreferencesProgressTest, StoringAnUnlockStateKeepsTheStateTextOnlyBeyondUnlocked) {
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::JUSTUNLOCKED, 2, 1);
    EXPECT_TRUE(Preferences::get_GameSaveRequested());
    EXPECT_EQ(Preferences::GetBoxStringForKey(1, "UNLOCKED_STATE_2_1"), "JUSTUNLOCKED");
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 1), UNLOCKEDSTATE::JUSTUNLOCKED);

    // Going back to plain UNLOCKED must delete the state text, otherwise the level would read as
    // JUSTUNLOCKED again. The file comparison shows that the boolean is the one key left.
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::UNLOCKED, 2, 1);
    Preferences::Update(false);
    EXPECT_EQ(nlohmann::json::parse(folder.Read("vynsave_slot01.json")),
              nlohmann::json::parse(R"({"UNLOCKED_2_1": true})"));

    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::LOCKED, 2, 1);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 1), UNLOCKEDSTATE::LOCKED);

    // The earlier calls requested a save; clearing the flag lets the check below show that the
    // rejected value requests none.
    Preferences::set_GameSaveRequested(false);
    // No state has the number 9, so the call logs the problem and leaves the stored LOCKED as it
    // was.
    Preferences::SetUnlockedForPackLevel(1, static_cast<UNLOCKEDSTATE>(9), 2, 1);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 1), UNLOCKEDSTATE::LOCKED);
    EXPECT_FALSE(Preferences::get_GameSaveRequested());
    EXPECT_EQ(logs.Count("UndefinedUnlockState"), 1u);
}

// Pack 0 adds 3 + 2 = 5, since its three levels end at index 2. Slot 0 adds pack 1's single star
// for 6, and slot 1 counts pack 2 alone for 3. Slot 5 has no packs and gives 0.
TEST_F(PreferencesProgressTest, StarsAreTotalledPerPackAndPerSlotOverThePacksThatShareIt) {
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
    Preferences::SetBoxIntForKey(0, "STARS_0_2", 2);
    Preferences::SetBoxIntForKey(0, "STARS_0_3", 3); // beyond pack 0's three levels
    Preferences::SetBoxIntForKey(0, "STARS_1_1", 1);
    Preferences::SetBoxIntForKey(1, "STARS_2_0", 3);
    Preferences::SetBoxIntForKey(1, "STARS_0_0", 3); // pack 0 does not keep its stars in slot 1

    EXPECT_EQ(Preferences::GetTotalStarsInPack(0, 0), 5);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 6);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(1), 3);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(5), 0);
    EXPECT_EQ(Preferences::GetTotalStars(), 6) << "slot 0 without a current pack";

    int currentPack = 2;
    // With a current pack known, GetTotalStars uses that pack's slot: pack 2 lies in slot 1, hence
    // 3 in place of 6.
    Preferences::SetCurrentPackSource([&] { return currentPack; });
    EXPECT_EQ(Preferences::GetTotalStars(), 3);
}

// Two scores of 2147483647 add up to 4294967294, which would wrap to -2 in 32 bits; the sum must
// stay at the maximum.
TEST_F(PreferencesProgressTest, TotalsStopAtTheIntMaximumInsteadOfWrapping) {
    folder.Write("vynsave_slot00.json", R"({"SCORE_0_0": 2147483647, "SCORE_0_1": 2147483647,
                                           "STARS_0_0": 2147483647, "STARS_1_0": 5})");
    // The file was written after the fixture was set up, so it has to be loaded explicitly; no
    // Preferences object is constructed here.
    Preferences::LoadPreferences();

    EXPECT_EQ(Preferences::GetTotalScore(), std::numeric_limits<int>::max());
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), std::numeric_limits<int>::max());
}

// The sum is 100 + 20 + 3 = 123. The 5000 sits in slot 1 under pack 0, whose slot is 0, and is
// therefore not counted.
TEST_F(PreferencesProgressTest, TotalScoreReadsEachPackFromItsOwnSlot) {
    Preferences::SetBoxIntForKey(0, "SCORE_0_0", 100);
    Preferences::SetBoxIntForKey(0, "SCORE_1_1", 20);
    Preferences::SetBoxIntForKey(1, "SCORE_2_3", 3);
    Preferences::SetBoxIntForKey(1, "SCORE_0_0", 5000);

    EXPECT_EQ(Preferences::GetTotalScore(), 123);
}

TEST_F(PreferencesProgressTest, APackIsPerfectWhenEveryLevelHasThreeStars) {
    const FixedPackCatalogue small({{1, 0}, {0, 0}});
    // Replaces the fixture's catalogue by address, so small has to live until the last query
    // below.
    Preferences::SetPackCatalogue(&small);
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 2);
    EXPECT_FALSE(Preferences::IsPackPerfect(0, 0));
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
    EXPECT_TRUE(Preferences::IsPackPerfect(0, 0));
    EXPECT_TRUE(Preferences::IsPackPerfect(0, 1)) << "a pack without levels";
}

// With three packs the last box may be 0 to 3, so a value equal to the pack count is still
// accepted, while 4 and -1 fall back to 0. The last pack has just a lower bound: 7 is returned
// although no such pack exists.
TEST_F(PreferencesProgressTest, LastBoxMustLieWithinThePackCountAndLastPackIsNeverNegative) {
    const std::pair<int, int> lastBox[] = {{0, 0}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& [stored, expected] : lastBox) {
        Preferences::SetIntForKey(stored, Keys::PREFS_LAST_BOX, false);
        EXPECT_EQ(Preferences::GetLastBox(), expected) << stored;
    }
    const std::pair<int, int> lastPack[] = {{-5, 0}, {0, 0}, {7, 7}};
    for (const auto& [stored, expected] : lastPack) {
        Preferences::SetIntForKey(stored, Keys::PREFS_LAST_GAMEPACK, false);
        EXPECT_EQ(Preferences::GetLastGamePack(), expected) << stored;
    }
}

TEST_F(PreferencesProgressTest, ResetEmptiesEverySlotButKeepsSoundLanguageWindowAndLifetimeCounters) {
    CountingPresence presence;
    PlatformServices::set_Presence(&presence);
    Preferences::SetBoxIntForKey(0, "SCORE_0_0", 100);
    // Slot 3 and pack 9 are not in the catalogue; they show that the reset also clears slots no
    // current pack uses.
    Preferences::SetBoxIntForKey(3, "STARS_9_9", 3);
    Preferences::SetBooleanForKey(false, Keys::SOUND_ON, false);
    Preferences::SetBooleanForKey(false, Keys::MUSIC_ON, false);
    Preferences::SetStringForKey("ja", Keys::PREFS_LOCALE, false);
    Preferences::SetIntForKey(1280, Keys::PREFS_WINDOW_WIDTH, false);
    Preferences::SetIntForKey(9, Keys::PREFS_ROCKETS, false);
    Preferences::SetIntForKey(9, Keys::PREFS_ROPES_CUT, false);
    Preferences::SetIntForKey(2, Keys::PREFS_SELECTED_CANDY, false);
    Preferences::SetBooleanForKey(false, Keys::PREFS_RPC_ENABLED, false);

    // Progress is emptied and the entry levels are unlocked again. The values set above then show
    // which settings survive: the sound switches, the language, the window width and the rocket
    // counter keep theirs, while the rope counter and the candy return to 0 and the presence
    // switch to true.
    Preferences::ResetToDefaults();

    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0"), 0);
    EXPECT_EQ(Preferences::GetBoxIntForKey(3, "STARS_9_9"), 0);
    EXPECT_TRUE(Preferences::GetBoxBoolForKey(0, "UNLOCKED_0_0"));
    EXPECT_TRUE(Preferences::GetBoxBoolForKey(1, "UNLOCKED_2_0"));
    EXPECT_FALSE(Preferences::GetBoxBoolForKey(0, "UNLOCKED_1_0"));
    EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::SOUND_ON));
    EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::MUSIC_ON));
    EXPECT_EQ(Preferences::GetStringForKey(Keys::PREFS_LOCALE), "ja");
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_WINDOW_WIDTH), 1280);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_ROCKETS), 9);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_ROPES_CUT), 0);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_SELECTED_CANDY), 0);
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_RPC_ENABLED));
    // A SHA-256 digest written in hexadecimal has 64 characters; the reset stores a fresh score
    // hash.
    EXPECT_EQ(Preferences::GetStringForKey(Keys::PREFS_SCORE_HASH).size(), 64u);
    EXPECT_TRUE(Preferences::get_GameSaveRequested());
    EXPECT_EQ(presence.menuCalls, 1);

    // Every slot that exists is rewritten, so the old progress is gone from the disk too.
    Preferences::Update(false);
    // No pack starts in slot 3, so no entry level is unlocked there and its file becomes an empty
    // object.
    EXPECT_EQ(nlohmann::json::parse(folder.Read("vynsave_slot03.json")), nlohmann::json::object());
}

TEST_F(PreferencesProgressTest, EveryStartUnlocksLockedEntryPacksAndAddsMissingSwitchesOnly) {
    folder.Write("vyn_preferences.json",
                 R"({"PREFS_EXIST": true, "PREFS_VERSION": 2, "PREFS_FZW_VOICE_ON": false, "SOUND_ON": false})");
    folder.Write("vynsave_slot00.json", R"({"UNLOCKED_0_0": false, "UNLOCKED_STATE_0_0": "JUSTUNLOCKED"})");

    // The constructor reads the files written above, and since PREFS_EXIST is true it repairs what
    // is there in place of applying first-start defaults.
    const Preferences startUp;

    EXPECT_FALSE(startUp.IsFirstStart());
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 0), UNLOCKEDSTATE::UNLOCKED);
    // Unlocking the entry level again also removes its leftover state text, so it reads as
    // UNLOCKED and not as JUSTUNLOCKED.
    EXPECT_EQ(Preferences::GetBoxStringForKey(0, "UNLOCKED_STATE_0_0"), "");
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 0), UNLOCKEDSTATE::UNLOCKED);
    // Switches stored as false keep that value; the two checked below were absent from the file
    // and are added as true.
    EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON));
    EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::SOUND_ON));
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_RPC_ENABLED));
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_UPDATE_CHECK));
    EXPECT_TRUE(Preferences::get_GameSaveRequested());
}

// Version 0 makes the start-up check old data. A score of 4750 with three stars passes, but a
// score of 999999999 or a level with 12 stars causes a reset. In both outcomes the version becomes
// 2 and a score hash is stored, so the check does not repeat.
TEST_F(PreferencesProgressTest, OldDataWithImplausibleScoresIsResetAndPlausibleDataIsKept) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"SCORE_0_0": 4750, "STARS_0_0": 3, "UNLOCKED_0_0": true})", true},
        {R"({"SCORE_0_0": 999999999, "STARS_0_0": 3})", false},
        {R"({"SCORE_0_0": 100, "STARS_0_1": 12})", false},
    };
    for (const auto& [slot, kept] : cases) {
        // The rows share one test body, so the static state and its settings have to be set up
        // again for each simulated start.
        Preferences::ResetState();
        Preferences::SetSaveDirectory(folder.Path().string());
        Preferences::SetPackCatalogue(&packs);
        folder.Write("vyn_preferences.json", R"({"PREFS_EXIST": true, "PREFS_VERSION": 0, "SOUND_ON": false})");
        folder.Write("vynsave_slot00.json", slot);

        const Preferences startUp;

        EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0") != 0, kept) << slot;
        // The stored value is false, so true shows that this reset returns the sound switch to its
        // default, unlike ResetToDefaults, which keeps it.
        EXPECT_EQ(Preferences::GetBooleanForKey(Keys::SOUND_ON), !kept) << slot;
        EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_VERSION), 2);
        EXPECT_FALSE(Preferences::GetStringForKey(Keys::PREFS_SCORE_HASH).empty());
    }
}

// A save of the older layout that the upgrade check judges wrongly must not be lost: the reset
// keeps every file it replaces beside it, and says why.
TEST_F(PreferencesProgressTest, UpgradeResetKeepsTheFilesItReplacesBesideThemAndSaysWhy) {
    // There is no PREFS_VERSION here, which also counts as the older layout.
    const std::string global = R"({"PREFS_EXIST": true, "SOUND_ON": false, "PREFS_SELECTED_CANDY": 4})";
    // Three levels with three stars each surround one implausible score of 250000, so the test can
    // show that a single bad value resets the slot and that the copy still holds the good ones.
    std::string slot0 = R"({"SCORE_0_1": 250000)";
    for (int level = 0; level < 3; ++level) {
        slot0 += ", \"STARS_0_" + std::to_string(level) + "\": 3, \"UNLOCKED_0_" + std::to_string(level) + "\": true";
    }
    slot0 += "}";
    const std::string slot1 = R"({"SCORE_2_0": 4100, "STARS_2_0": 2, "UNLOCKED_2_0": true})";
    folder.Write("vyn_preferences.json", global);
    folder.Write("vynsave_slot00.json", slot0);
    folder.Write("vynsave_slot01.json", slot1);

    const Preferences startUp;
    // Writes the reset state over the old files, so the old contents can afterwards be found in
    // the copies alone.
    Preferences::Update(true);

    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_2"), 0) << "the slot was reset";
    std::map<std::string, std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".reset-") != std::string::npos) {
            // Cuts the name at the .reset- marker, so the map is keyed by the file each copy came
            // from, whatever follows the marker.
            kept[name.substr(0, name.find(".reset-"))] = folder.Read(name);
        }
    }
    ASSERT_EQ(kept.size(), 3u) << "the global file and both slot files";
    EXPECT_EQ(nlohmann::json::parse(kept["vyn_preferences.json"]), nlohmann::json::parse(global));
    EXPECT_EQ(nlohmann::json::parse(kept["vynsave_slot00.json"]), nlohmann::json::parse(slot0))
        << "every old key, the implausible score among them";
    EXPECT_EQ(nlohmann::json::parse(kept["vynsave_slot01.json"]), nlohmann::json::parse(slot1));

    const auto warnings = logs.WithName("ResetFilesKept");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
    // The reason names the offending key, its value and its slot, which lets a reader of the log
    // judge whether the reset was justified.
    EXPECT_EQ(warnings[0].Field("Reason"), "SCORE_0_1 = 250000 in save slot 0");
    EXPECT_NE(warnings[0].Field("KeptFiles").find("vynsave_slot00.json.reset-"), std::string::npos);

    const Preferences nextStart;
    EXPECT_EQ(logs.Count("ResetFilesKept"), 1u) << "the upgrade check runs once";
}

// A store that holds its files in memory and cannot make copies (a full disk).
class NoCopyStore final : public Vinesnap::Framework::Core::IPreferenceStore {
public:
    void Write(const std::string& name, const std::string& text) override { files[name] = text; }
    std::optional<std::string> Read(const std::string& name) override {
        const auto it = files.find(name);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Reports a single slot file, so loading has one slot to read whatever the files map contains.
    std::vector<std::string> EnumerateBoxSlots() override { return {"vynsave_slot00.json"}; }
    std::string KeepCorruptFile(const std::string& name, const std::string&) override { return name; }
    // Throwing here stands for a copy that fails; Preferences has to catch it, as the test below
    // constructs its object without expecting an exception.
    std::optional<std::string> KeepCopy(const std::string&, const std::string&) override {
        throw std::runtime_error("No space left on device");
    }
    void RetireFile(const std::string&, const std::string&) override {}

    std::map<std::string, std::string> files;
};

// A score of -5 would normally lead to a reset, but the old files could not be copied first.
// Keeping the progress then takes priority: the three stars remain and the log says why the reset
// was skipped.
TEST_F(PreferencesProgressTest, UpgradeResetThatCannotKeepTheFilesLeavesTheProgressAlone) {
    NoCopyStore store;
    store.files["vyn_preferences.json"] = R"({"PREFS_EXIST": true})";
    store.files["vynsave_slot00.json"] = R"({"SCORE_0_0": -5, "STARS_0_0": 3})";
    // Registered before the construction below, so the start-up reads from this store and not from
    // the save directory.
    PlatformServices::set_PreferenceStore(&store);

    const Preferences startUp;

    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
    ASSERT_EQ(logs.Count("ResetFilesNotKept"), 1u);
    EXPECT_EQ(logs.WithName("ResetFilesNotKept")[0].Field("Reason"), "SCORE_0_0 = -5 in save slot 0");
}

// Slots are known through the catalogue, so without one there are none to unlock, total or write.
// The global file does not depend on it and is still saved.
TEST_F(PreferencesProgressTest, WithNoPacksTheDefaultsAndTheResetTouchNoSlot) {
    Preferences::SetPackCatalogue(nullptr);

    const Preferences startUp;
    Preferences::ResetToDefaults();
    Preferences::Update(false);

    EXPECT_EQ(Preferences::BoxSlotCount(), 0);
    EXPECT_EQ(Preferences::GetTotalScore(), 0);
    EXPECT_EQ(Preferences::GetTotalStars(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "vyn_preferences.json"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "vynsave_slot00.json"));
}

// The prefixes already end in an underscore, so the key is prefix, pack, underscore and level,
// without padding the numbers.
TEST_F(PreferencesProgressTest, PerLevelKeysJoinPrefixPackAndLevel) {
    EXPECT_EQ(Preferences::GetPackLevelKey(Keys::SCORE_, 1, 12), "SCORE_1_12");
    EXPECT_EQ(Preferences::GetPackLevelKey(Keys::UNLOCKED_STATE_, 0, 0), "UNLOCKED_STATE_0_0");
}

} // namespace
