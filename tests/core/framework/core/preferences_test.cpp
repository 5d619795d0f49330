/*
 * Checks how the static Preferences store loads, routes, saves and recovers player data, mostly by
 * writing real files to a temporary folder and reading them back. The usual path is to put files
 * in place, call LoadPreferences, change values through the setters, call Update to flush them,
 * then compare the files, the getters and the captured log entries. Because the state is static
 * and shared between tests, it is reset around them, and a save directory has to be set before
 * anything is loaded from it. Later tests call the JSON and file-name helpers directly, and the
 * last ones cover how the save folder is chosen and filled from older locations.
 */
#include "core/framework/core/preferences.hpp"

#include "core/framework/core/file_preference_store.hpp"
#include "core/framework/core/preferences_state.hpp"
#include "support/fixed_pack_catalogue.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_environment.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Vinesnap::Framework::Core::FilePreferenceStore;
using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Core::PreferenceTable;
using Vinesnap::Framework::Core::PreferenceValue;
using Vinesnap::Framework::Core::StartupDiagnostic;
using Vinesnap::Framework::Diagnostics::LogLevel;
using Vinesnap::Testing::FixedPackCatalogue;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::TemporaryFolder;

namespace fs = std::filesystem;

// Gives each test an empty save folder, a log capture and a clock that moves when the test changes
// it. Preferences is used through static calls, so without the resets one test's values, save
// directory and pending saves would reach the next.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the directory and clock set below are applied to a fresh
        // state rather than wiped by it.
        Preferences::ResetState();
        Preferences::SetSaveDirectory(folder.Path().string());
        // The lambda captures the fixture and reads the field at each call, so a test moves time
        // forward simply by assigning to it, with no sleeping.
        Preferences::SetMonotonicClock([this] { return now; });
    }
    void TearDown() override { Preferences::ResetState(); }

    // Comparing parsed JSON instead of text makes the checks independent of key order and
    // indentation. A missing or half-written file makes the parse throw, which fails the test.
    nlohmann::json FileJson(std::string_view name) const { return nlohmann::json::parse(folder.Read(name)); }

    // Names in the save folder that start with the given text.
    std::vector<std::string> FilesStartingWith(std::string_view prefix) const {
        // Directory iteration has no defined order, so callers check the number of names before
        // they use the first one.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) {
                names.push_back(name);
            }
        }
        return names;
    }

    TemporaryFolder folder;
    LogCapture logs;
    // Milliseconds, as the retry test counts them. The start is not zero, so that test measures
    // elapsed time from a saved start value.
    std::int64_t now = 1000;
};

// Slots 0 and 3 do not exist yet and -1 can never exist, yet all three reads give a neutral value
// without logging anything.
TEST_F(PreferencesTest, WithNoFilesEveryGetterAnswersItsNeutralValue) {
    Preferences::LoadPreferences();

    EXPECT_EQ(Preferences::GetIntForKey("SOUND_ON"), 0);
    EXPECT_FALSE(Preferences::GetBooleanForKey("SOUND_ON"));
    EXPECT_EQ(Preferences::GetStringForKey("PREFS_LOCALE"), "");
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0"), 0);
    EXPECT_FALSE(Preferences::GetBoxBoolForKey(3, "UNLOCKED_0_0"));
    EXPECT_EQ(Preferences::GetBoxStringForKey(-1, "UNLOCKED_STATE_0_0"), "");
    EXPECT_EQ(Preferences::BoxSlotCount(), 0) << "reads must not create slots";
    EXPECT_FALSE(Preferences::get_GameSaveRequested());
    EXPECT_THAT(logs.Entries(), IsEmpty());
}

TEST_F(PreferencesTest, GettersOfAnotherKindAnswerTheNeutralValueAndIntsNarrowLongs) {
    // 4294967297 is 2^32 + 1, so it is stored as a 64-bit value, and narrowing it to 32 bits keeps
    // the low part, which is 1. The text "7" is not parsed as a number, and the flag does not
    // count as 1.
    folder.Write("vyn_preferences.json", R"({"BIG": 4294967297, "TEXT": "7", "FLAG": true})");
    Preferences::LoadPreferences();

    EXPECT_EQ(Preferences::GetIntForKey("BIG"), 1);
    EXPECT_EQ(Preferences::GetIntForKey("TEXT"), 0);
    EXPECT_EQ(Preferences::GetIntForKey("FLAG"), 0);
    EXPECT_FALSE(Preferences::GetBooleanForKey("BIG"));
    EXPECT_EQ(Preferences::GetStringForKey("FLAG"), "");
    EXPECT_EQ(Preferences::GetStringForKey("TEXT"), "7");
}

// One JSON value read under a given key. An empty expected value means the reader must refuse it;
// the converted flag says whether the stored kind differs from the one in the file, which is what
// makes a load rewrite that file.
struct JsonValueCase {
    const char* key;
    const char* json;
    std::optional<PreferenceValue> expected;
    bool converted;
};

// The key decides whether a number becomes a boolean. Under UNLOCKED_ keys 2 turns into true,
// while SOUND_ON converts 1 but keeps 7 as an integer. Other integers take the smallest fitting
// kind: 2147483648 is one past the 32-bit maximum and becomes 64-bit, and 9223372036854775808 is
// one past the 64-bit maximum and is refused. Even 1.0 is refused, because JSON parsing yields a
// floating-point number for it.
TEST(PreferencesJsonTest, ReadsEachJsonValueIntoItsStoredForm) {
    const JsonValueCase cases[] = {
        {"NAME", R"("text")", std::string("text"), false},
        {"FLAG", "true", true, false},
        {"UNLOCKED_0_3", "2", true, true},
        {"UNLOCKED_0_4", "0", false, true},
        {"UNLOCKED_STATE_0_1", "2", true, true},
        {"SOUND_ON", "1", true, true},
        {"PREFS_EXIST", "0", false, true},
        {"SOUND_ON", "7", std::int32_t{7}, false},
        {"SCORE_0_0", "-2147483648", std::int32_t{std::numeric_limits<std::int32_t>::min()}, false},
        {"SCORE_0_0", "2147483648", std::int64_t{2147483648LL}, false},
        {"SCORE_0_0", "9223372036854775807", std::numeric_limits<std::int64_t>::max(), false},
        {"SCORE_0_0", "9223372036854775808", std::nullopt, false},
        {"SCORE_0_0", "3.5", std::nullopt, false},
        {"UNLOCKED_0_0", "1.0", std::nullopt, false},
        {"SCORE_0_0", "null", std::nullopt, false},
        {"SCORE_0_0", "[1]", std::nullopt, false},
        {"SCORE_0_0", R"({"a": 1})", std::nullopt, false},
    };
    for (const JsonValueCase& c : cases) {
        PreferenceValue value;
        bool converted = false;
        const bool read = Preferences::TryReadJsonValue(c.key, nlohmann::json::parse(c.json), value, converted);
        // This has to be an ASSERT: once it passes, a successful read guarantees that the expected
        // value dereferenced below is present.
        ASSERT_EQ(read, c.expected.has_value()) << c.key << " = " << c.json;
        if (read) {
            EXPECT_EQ(value, *c.expected) << c.key << " = " << c.json;
            EXPECT_EQ(converted, c.converted) << c.key << " = " << c.json;
        }
    }
}

TEST(PreferencesJsonTest, RoutesGameDataKeysToTheSlotTableAndSkipsUnreadableMembers) {
    PreferenceTable global;
    PreferenceTable slot;
    // STARS_0_0 appears twice and the later value, 2, wins. HALF and LIST have no stored form, so
    // they are dropped without stopping the members around them from loading. The result is false
    // because no value changed kind; skipping a member does not count as a conversion.
    const bool converted = Preferences::DeserializeFromJsonRouted(
        R"({"SCORE_0_0": 4150, "STARS_0_0": 3, "UNLOCKED_0_1": true, "SOUND_ON": true, "HALF": 3.5,
            "LIST": [], "PREFS_LOCALE": "fr", "STARS_0_0": 2})",
        global, slot);

    EXPECT_FALSE(converted);
    EXPECT_EQ(slot, (PreferenceTable{
                        {"SCORE_0_0", std::int32_t{4150}}, {"STARS_0_0", std::int32_t{2}}, {"UNLOCKED_0_1", true}}));
    EXPECT_EQ(global, (PreferenceTable{{"PREFS_LOCALE", std::string("fr")}, {"SOUND_ON", true}}));

    PreferenceTable untouched;
    // Valid JSON that is not an object is reported by a plain false, whereas malformed text
    // throws. Callers therefore have to handle the two cases separately. The same table is passed
    // for both targets, so one emptiness check covers both.
    EXPECT_FALSE(Preferences::DeserializeFromJsonRouted("[1, 2]", untouched, untouched));
    EXPECT_TRUE(untouched.empty());
    // The parser is strict: empty text, an unclosed brace, a trailing comma, a comment after the
    // object and single quotes all throw.
    for (const char* malformed : {"", "{", R"({"A": 1,})", "{\"A\": 1} // note", "{'A': 1}"}) {
        EXPECT_THROW(Preferences::DeserializeFromJsonRouted(malformed, untouched, untouched), nlohmann::json::exception)
            << malformed;
    }
}

TEST(PreferencesJsonTest, WritesSortedIndentedAsciiJsonThatReadsBackTheSame) {
    const PreferenceTable table{{"b", std::int32_t{-5}},
                                {"B", std::int64_t{5000000000LL}},
                                {"a", std::string("caf\xC3\xA9 \"q\"")},
                                {"UNLOCKED_0_0", true}};

    const std::string text = Preferences::SerializeToJson(table);

    EXPECT_EQ(text, "{\n  \"B\": 5000000000,\n  \"UNLOCKED_0_0\": true,\n  \"a\": \"caf\\u00e9 \\\"q\\\"\",\n"
                    "  \"b\": -5\n}");
    // Reading back splits the table again, with UNLOCKED_0_0 going to the slot side, so the halves
    // are merged before the comparison. Equality also covers the value kinds: 5000000000 must
    // return as 64-bit and -5 as 32-bit.
    PreferenceTable global;
    PreferenceTable slot;
    Preferences::DeserializeFromJsonRouted(text, global, slot);
    global.merge(slot);
    EXPECT_EQ(global, table);
    EXPECT_EQ(Preferences::SerializeToJson({}), "{}");
}

// Leading zeros are accepted, so 7 and 007 name the same slot, and 2147483647 is the largest
// number that parses. Signs, spaces, missing digits and trailing suffixes are refused. Parsing
// does not apply the slot cap; loading does that later.
TEST(PreferencesFileNameTest, SlotFileNamesParseIgnoringCaseAndLeadingZeros) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"vynsave_slot03.json", 3},
        {"VYNSAVE_SLOT02.JSON", 2},
        {"vynsave_slot7.json", 7},
        {"vynsave_slot007.json", 7},
        {"vynsave_slot2147483647.json", 2147483647},
        {"vynsave_slot2147483648.json", std::nullopt},
        {"vynsave_slot.json", std::nullopt},
        {"vynsave_slot-1.json", std::nullopt},
        {"vynsave_slot+1.json", std::nullopt},
        {"vynsave_slot 1.json", std::nullopt},
        {"vynsave_slot1.json.tmp", std::nullopt},
        {"", std::nullopt},
        {"                  ", std::nullopt},
    };
    for (const auto& [name, slot] : cases) {
        int parsed = -1;
        const bool ok = Preferences::TryParseBoxSlotFromFileName(name, parsed);
        EXPECT_EQ(ok, slot.has_value()) << name;
        if (ok && slot) {
            EXPECT_EQ(parsed, *slot) << name;
        }
    }
    // Numbers are padded to at least two digits. This is the canonical spelling that other
    // spellings of the same slot are merged into.
    EXPECT_EQ(Preferences::GetBoxSaveFileName(3), "vynsave_slot03.json");
    EXPECT_EQ(Preferences::GetBoxSaveFileName(12), "vynsave_slot12.json");
    EXPECT_EQ(Preferences::GetBoxSaveFileName(0), "vynsave_slot00.json");
}

// No Update call follows the load: the files are already rewritten when LoadPreferences returns.
// The key must also be gone from the global table, or it would be moved again on the next load.
TEST_F(PreferencesTest, GameDataInTheGlobalFileMovesToSlotZeroAndBothFilesAreRewrittenAtOnce) {
    folder.Write("vyn_preferences.json", R"({"SCORE_1_2": 300, "SOUND_ON": true})");

    Preferences::LoadPreferences();

    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_1_2"), 300);
    EXPECT_EQ(Preferences::GetIntForKey("SCORE_1_2"), 0);
    EXPECT_EQ(FileJson("vyn_preferences.json"), nlohmann::json::parse(R"({"SOUND_ON": true})"));
    EXPECT_EQ(FileJson("vynsave_slot00.json"), nlohmann::json::parse(R"({"SCORE_1_2": 300})"));
}

TEST_F(PreferencesTest, AConvertedValueIsRewrittenInItsNewForm) {
    // Neither value was changed by a setter. The conversions alone, 1 to true and 2 to true, are
    // enough for the load to rewrite both files.
    folder.Write("vyn_preferences.json", R"({"SOUND_ON": 1})");
    folder.Write("vynsave_slot00.json", R"({"UNLOCKED_0_3": 2})");

    Preferences::LoadPreferences();

    EXPECT_TRUE(Preferences::GetBoxBoolForKey(0, "UNLOCKED_0_3"));
    EXPECT_EQ(FileJson("vynsave_slot00.json"), nlohmann::json::parse(R"({"UNLOCKED_0_3": true})"));
    EXPECT_EQ(FileJson("vyn_preferences.json"), nlohmann::json::parse(R"({"SOUND_ON": true})"));
}

TEST_F(PreferencesTest, TwoSpellingsOfOneSlotAreMergedCanonicalLastAndTheOldNameIsRetired) {
    // SCORE_0_0 is in two of the files, and the canonical slot07 is applied last, so 5000 replaces
    // 10. The star values exist in one file each and must survive the merge.
    folder.Write("vynsave_slot07.json", R"({"SCORE_0_0": 5000})");
    folder.Write("vynsave_slot7.json", R"({"SCORE_0_0": 10, "STARS_0_1": 2})");
    folder.Write("vynsave_slot007.json", R"({"STARS_0_2": 1})");

    Preferences::LoadPreferences();

    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "SCORE_0_0"), 5000);
    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "STARS_0_1"), 2);
    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "STARS_0_2"), 1);
    // The canonical name has a 0 after "slot", so it does not match this prefix. A retired file
    // that was merely renamed with a suffix would match and fail the check.
    EXPECT_THAT(FilesStartingWith("vynsave_slot7"), IsEmpty());
    EXPECT_THAT(FilesStartingWith("vynsave_slot007"), IsEmpty());
    EXPECT_EQ(FileJson("vynsave_slot07.json"),
              nlohmann::json::parse(R"({"SCORE_0_0": 5000, "STARS_0_1": 2, "STARS_0_2": 1})"));
    // One entry for each non-canonical spelling, slot7 and slot007; the canonical file is not
    // counted.
    EXPECT_EQ(logs.Count("SlotFileMerged"), 2u);

    // Read again: nothing left to merge, nothing rewritten.
    logs.Clear();
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "STARS_0_2"), 1);
    EXPECT_THAT(logs.Entries(), IsEmpty());
}

TEST_F(PreferencesTest, SlotNumbersAboveTheCapCreateNoSlots) {
    // This number fits an int and so parses as a slot. The cap is what stops a single stray file
    // name from making the store create slots up to two billion.
    folder.Write("vynsave_slot2000000000.json", R"({"SCORE_0_0": 1})");
    folder.Write("vynsave_slot100.json", R"({"SCORE_0_0": 1})");

    Preferences::LoadPreferences();
    Preferences::SetBoxIntForKey(Preferences::MaxSaveSlot + 1, "SCORE_0_0", 1);
    Preferences::SetBoxBoolForKey(-1, "UNLOCKED_0_0", true);

    EXPECT_EQ(Preferences::BoxSlotCount(), 0);
    EXPECT_EQ(Preferences::EnsureBoxData(Preferences::MaxSaveSlot + 1), nullptr);
    EXPECT_EQ(logs.Count("SlotFileIgnored"), 2u);
    EXPECT_EQ(logs.Count("SlotOutOfRange"), 2u);
    ASSERT_NE(Preferences::EnsureBoxData(Preferences::MaxSaveSlot), nullptr);
    // Slots are dense: asking for the highest one also creates those below it. They run from 0 to
    // MaxSaveSlot, so the count is one more than the cap.
    EXPECT_EQ(Preferences::BoxSlotCount(), Preferences::MaxSaveSlot + 1);
}

// Contents that cannot be loaded. The flag is false for valid JSON that is not an object: parsing
// does not throw there, so no load failure is logged, although the file is still set aside.
struct CorruptCase {
    const char* name;
    const char* text;
    bool logsLoadFailure;
};

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideBeforeAnythingOverwritesIt) {
    const CorruptCase cases[] = {
        {"malformed", R"({"SCORE_0_0": 41)", true},
        {"empty", "", true},
        {"not an object", "[1, 2]", false},
        {"invalid UTF-8", "{\"A\": \"\xFF\"}", true},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string file : {"vyn_preferences.json", "vynsave_slot00.json"}) {
            SCOPED_TRACE(file);
            // The rounds share one folder. Without clearing it, a kept file from an earlier round
            // would break the check for exactly one.
            fs::remove_all(folder.Path());
            fs::create_directories(folder.Path());
            logs.Clear();
            folder.Write(file, c.text);

            Preferences::LoadPreferences();
            // Changing both a slot value and a global value makes both files dirty, so the forced
            // save overwrites whichever one was broken in this round.
            Preferences::SetBoxIntForKey(0, "SCORE_0_0", 10);
            Preferences::SetIntForKey(1, "X", true);
            Preferences::Update(true);

            const auto kept = FilesStartingWith(file + ".corrupt-");
            ASSERT_EQ(kept.size(), 1u);
            // The kept file must be byte for byte what was found, including the invalid byte, so
            // the player's data can still be recovered by hand.
            EXPECT_EQ(folder.Read(kept[0]), c.text);
            EXPECT_EQ(logs.Count("CorruptFileKept"), 1u);
            const char* failure = file == "vyn_preferences.json" ? "GlobalLoadFailed" : "SlotLoadFailed";
            EXPECT_EQ(logs.Count(failure), c.logsLoadFailure ? 1u : 0u);
            EXPECT_EQ(FileJson(file).is_object(), true);
        }
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsSetAsideTooRatherThanOverwritten) {
    // A folder where the slot file should be: listed by its name, but not readable as a file.
    folder.Write("vynsave_slot00.json/inside.txt", "player data");

    Preferences::LoadPreferences();
    Preferences::SetBoxIntForKey(0, "SCORE_0_0", 10);
    Preferences::Update(true);

    EXPECT_EQ(logs.Count("SlotLoadFailed"), 1u);
    const auto kept = FilesStartingWith("vynsave_slot00.json.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    // The whole folder is moved aside with its contents, which frees the name for the new slot
    // file.
    EXPECT_EQ(folder.Read(kept[0] + "/inside.txt"), "player data");
    EXPECT_EQ(FileJson("vynsave_slot00.json"), nlohmann::json::parse(R"({"SCORE_0_0": 10})"));
}

// A lost or broken global file looks like a first start, but the slots hold the player's progress.
TEST_F(PreferencesTest, ACorruptGlobalFileLeavesTheSaveSlotsIntact) {
    const FixedPackCatalogue packs({{5, 0}, {5, 1}});
    Preferences::SetPackCatalogue(&packs);
    // The text is cut off in the middle of a value, like an interrupted write, so the parse throws
    // and no global value is loaded.
    folder.Write("vyn_preferences.json", "{\"SOUND_ON\": fal");
    const std::string slot0 = R"({"SCORE_0_0": 4150, "STARS_0_0": 3, "UNLOCKED_0_0": true, "UNLOCKED_0_1": true})";
    folder.Write("vynsave_slot00.json", slot0);
    folder.Write("vynsave_slot01.json", R"({"STARS_1_0": 2, "UNLOCKED_1_0": true})");

    // Constructing the object runs the start-up load. With no global values this counts as a first
    // start, which fills in defaults but must leave slots that already hold data alone.
    const Preferences startUp;
    // Writes the defaults to disk. PREFS_EXIST has to be in the file by then, because the second
    // construction below reads it and must no longer report a first start.
    Preferences::Update(true);

    EXPECT_TRUE(startUp.IsFirstStart());
    EXPECT_EQ(logs.Count("GlobalLoadFailed"), 1u);
    EXPECT_EQ(logs.Count("SlotsKeptAtFirstStart"), 1u);
    EXPECT_EQ(FilesStartingWith("vyn_preferences.json.corrupt-").size(), 1u);
    EXPECT_EQ(FileJson("vynsave_slot00.json"), nlohmann::json::parse(slot0));
    EXPECT_EQ(FileJson("vynsave_slot01.json"), nlohmann::json::parse(R"({"STARS_1_0": 2, "UNLOCKED_1_0": true})"));
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 3);
    EXPECT_TRUE(Preferences::GetBooleanForKey("PREFS_EXIST"));
    // This true is a first-start default; the broken file held only the beginning of a false.
    EXPECT_TRUE(Preferences::GetBooleanForKey("SOUND_ON"));

    // The start-up sequence loads more than once; the kept file is not picked up again.
    const Preferences secondLoad;
    EXPECT_FALSE(secondLoad.IsFirstStart());
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0"), 4150);
}

TEST_F(PreferencesTest, LoadingAgainDiscardsUnsavedChanges) {
    folder.Write("vyn_preferences.json", R"({"PREFS_LOCALE": "de"})");
    Preferences::LoadPreferences();
    // The global setters take the value first and then the key, while the slot setters take slot,
    // key, value. With two strings, swapping them would still compile.
    Preferences::SetStringForKey("fr", "PREFS_LOCALE", false);
    Preferences::SetBoxIntForKey(2, "SCORE_0_0", 1);

    Preferences::LoadPreferences();

    EXPECT_EQ(Preferences::GetStringForKey("PREFS_LOCALE"), "de");
    EXPECT_EQ(Preferences::GetBoxIntForKey(2, "SCORE_0_0"), 0);
}

TEST_F(PreferencesTest, UpdateWritesOnlyWhenASaveIsRequestedAndOnlyTheDirtyFiles) {
    Preferences::LoadPreferences();
    Preferences::SetIntForKey(3, "PREFS_ROPES_CUT", false);
    Preferences::Update(false);
    EXPECT_FALSE(fs::exists(folder.Path() / "vyn_preferences.json")) << "a change without commit requests no save";

    // Slot setters request a save without a commit argument. That save also writes the global
    // change left dirty above, since Update writes whatever is dirty and not just what triggered
    // the request.
    Preferences::SetBoxIntForKey(1, "SCORE_1_0", 100);
    Preferences::Update(false);
    EXPECT_EQ(FileJson("vyn_preferences.json"), nlohmann::json::parse(R"({"PREFS_ROPES_CUT": 3})"));
    EXPECT_EQ(FileJson("vynsave_slot01.json"), nlohmann::json::parse(R"({"SCORE_1_0": 100})"));
    // Slot 0 came into being when slot 1 was created, but it holds no change and so gets no file.
    EXPECT_FALSE(fs::exists(folder.Path() / "vynsave_slot00.json")) << "slot 0 exists but was never changed";
    EXPECT_FALSE(Preferences::get_GameSaveRequested());

    // With the file deleted, a needless rewrite of the clean slot would show up as the file
    // reappearing.
    fs::remove(folder.Path() / "vynsave_slot01.json");
    Preferences::SetBooleanForKey(true, "SOUND_ON", true);
    Preferences::Update(false);
    EXPECT_FALSE(fs::exists(folder.Path() / "vynsave_slot01.json")) << "a clean slot is not rewritten";
}

TEST_F(PreferencesTest, FailedSavesRetryAfterGrowingDelaysAndTheCountResetsOnSuccess) {
    // A file where the save folder should be makes every write fail.
    const fs::path blocked = folder.Path() / "blocked";
    folder.Write("blocked", "");
    Preferences::SetSaveDirectory(blocked.string());
    Preferences::LoadPreferences();
    Preferences::SetBoxIntForKey(0, "SCORE_0_0", 1);

    // Each pair is the elapsed milliseconds and the total of retries logged by then. The waits
    // double: the first failure at 0 waits 250, the next at 250 waits 500 until 750, and the third
    // at 750 waits 1000 until 1750. The entries one millisecond earlier prove that no attempt is
    // made too soon.
    const std::pair<std::int64_t, std::size_t> attempts[] = {
        {0, 1}, {249, 1}, {250, 2}, {749, 2}, {750, 3}, {1749, 3},
    };
    const std::int64_t start = now;
    for (const auto& [elapsed, expectedRetries] : attempts) {
        now = start + elapsed;
        Preferences::Update(false);
        EXPECT_EQ(logs.Count("SaveRetrying"), expectedRetries) << "at " << elapsed << " ms";
    }
    EXPECT_EQ(logs.WithName("SaveRetrying").back().Field("Attempt"), "3");
    EXPECT_EQ(logs.WithName("SaveRetrying").back().Field("MaxAttempts"), "5");
    EXPECT_THAT(logs.WithName("SaveRetrying").back().Exception, HasSubstr("blocked"));

    // With the file gone, the save can create the folder of that name itself. The fourth attempt
    // falls due at 1750 and succeeds.
    fs::remove(blocked);
    now = start + 1750;
    Preferences::Update(false);
    EXPECT_FALSE(Preferences::get_GameSaveRequested());
    EXPECT_EQ(FileJson("blocked/vynsave_slot00.json"), nlohmann::json::parse(R"({"SCORE_0_0": 1})"));

    // Back to a first attempt: the next failure waits 250 ms again.
    fs::remove_all(blocked);
    folder.Write("blocked", "");
    Preferences::SetSaveDirectory(blocked.string());
    Preferences::SetBoxIntForKey(0, "SCORE_0_0", 2);
    Preferences::Update(false);
    EXPECT_EQ(logs.WithName("SaveRetrying").back().Field("Attempt"), "1");
}

TEST_F(PreferencesTest, FiveFailuresInARowGiveUpUntilTheNextRequestAndForceIgnoresTheWait) {
    const fs::path blocked = folder.Path() / "blocked";
    folder.Write("blocked", "");
    Preferences::SetSaveDirectory(blocked.string());
    Preferences::LoadPreferences();
    Preferences::SetIntForKey(1, "X", true);

    // The clock stands still throughout, so the attempts after the first happen only because force
    // skips the wait. Four failures schedule a retry and the fifth gives up.
    for (int i = 0; i < Preferences::MaxSaveAttempts; ++i) {
        Preferences::Update(true);
    }

    EXPECT_EQ(logs.Count("SaveRetrying"), 4u);
    ASSERT_EQ(logs.Count("SaveGaveUp"), 1u);
    EXPECT_EQ(logs.WithName("SaveGaveUp")[0].Field("Attempts"), "5");
    // Giving up drops the request, so later unforced updates do not try again until something asks
    // for a save.
    EXPECT_FALSE(Preferences::get_GameSaveRequested());

    // The changes stay dirty: the next requested save writes them.
    fs::remove(blocked);
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_EQ(FileJson("blocked/vyn_preferences.json"), nlohmann::json::parse(R"({"X": 1})"));
}

TEST_F(PreferencesTest, IncrementingAStatisticStopsAtTheIntMaximumAndRequestsNoSave) {
    // Starting one below the maximum, the first increment reaches it and the second must stay
    // there instead of wrapping to a negative number. A key that does not exist counts up from 0.
    Preferences::SetIntForKey(std::numeric_limits<std::int32_t>::max() - 1, "PREFS_ROPES_CUT", false);

    EXPECT_EQ(Preferences::IncrementIntForKey("PREFS_ROPES_CUT"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Preferences::IncrementIntForKey("PREFS_ROPES_CUT"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Preferences::IncrementIntForKey("PREFS_BUBBLES_POPPED"), 1);
    EXPECT_FALSE(Preferences::get_GameSaveRequested());
}

TEST_F(PreferencesTest, StartupNotesAreDrainedOnceInOrderFromAnyThread) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads add 100 notes each, and a lost update would make the total fall short of
        // 401. The order between threads is not fixed, so their notes are identical and only the
        // one added after the joins has a known place.
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                Preferences::NoteStartup(LogLevel::Information, "note");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    Preferences::NoteStartup(LogLevel::Warning, "last");

    const auto notes = Preferences::DrainStartupDiagnostics();
    ASSERT_EQ(notes.size(), 401u);
    EXPECT_EQ(notes.back(), (StartupDiagnostic{LogLevel::Warning, "last"}));
    EXPECT_THAT(Preferences::DrainStartupDiagnostics(), IsEmpty());
}

} // namespace

namespace {

using Vinesnap::Framework::Core::Detail::MigrateOldSaveFiles;

// Files are moved under the name they already have, so slot3 keeps its non-canonical spelling
// here; merging spellings is left to loading. A file already in the save folder wins, and the
// older copy stays where it was.
TEST(PreferencesSaveFolderTest, OldSaveFilesBesideTheExecutableMoveIntoTheSaveFolderUnlessAlreadyThere) {
    Preferences::ResetState();
    TemporaryFolder exe;
    exe.Write("vyn_preferences.json", "old global");
    exe.Write("vynsave_slot3.json", "old slot");
    exe.Write("vynsave_slot01.json", "stale copy");
    exe.Write("vynsave_slotX.json", "not a slot");
    exe.Write("Vinesnap_SaveData/vynsave_slot01.json", "current");

    MigrateOldSaveFiles(exe.Path(), exe.Path() / "Vinesnap_SaveData");

    EXPECT_EQ(exe.Read("Vinesnap_SaveData/vyn_preferences.json"), "old global");
    EXPECT_EQ(exe.Read("Vinesnap_SaveData/vynsave_slot3.json"), "old slot");
    EXPECT_EQ(exe.Read("Vinesnap_SaveData/vynsave_slot01.json"), "current");
    EXPECT_FALSE(fs::exists(exe.Path() / "vyn_preferences.json"));
    EXPECT_TRUE(fs::exists(exe.Path() / "vynsave_slot01.json"));
    EXPECT_TRUE(fs::exists(exe.Path() / "vynsave_slotX.json"));
    const auto notes = Preferences::DrainStartupDiagnostics();
    // One note for each file moved; the skipped slot01 and the unrecognised slotX leave none.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0],
              (StartupDiagnostic{LogLevel::Information, "Migrated vyn_preferences.json to new save directory"}));
    Preferences::ResetState();
}

// The save folder beside the executable holds the player's progress but cannot be written (a
// read-only install, a full disk), told apart by the folder test as the file system would.
class StrandedSaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::ResetState();
        exe.Write("Vinesnap_SaveData/vyn_preferences.json", R"({"PREFS_EXIST": true})");
        exe.Write("Vinesnap_SaveData/vynsave_slot00.json", R"({"STARS_0_0": 3})");
    }
    void TearDown() override { Preferences::ResetState(); }

    std::string Choose(bool documentsUsable) const {
        return Vinesnap::Framework::Core::Detail::ChooseSaveDirectory(
            exe.Path(), [&](const fs::path& folder, std::string& why) {
                if (folder == Stranded() || !documentsUsable) {
                    why = "Read-only file system";
                    return false;
                }
                fs::create_directories(folder);
                return true;
            });
    }
    fs::path Stranded() const { return exe.Path() / "Vinesnap_SaveData"; }

    TemporaryFolder exe;
    // Must be declared before the environment override below, whose initialiser uses its path;
    // members are initialised in declaration order and destroyed in reverse.
    TemporaryFolder home;
    // Points the XDG documents and data locations into the temporary home, so the test does not
    // pick or write to the real user's folders.
    Vinesnap::Testing::ScopedEnvironment places{{"XDG_DOCUMENTS_DIR", (home.Path() / "Documents").string()},
                                                {"XDG_DATA_HOME", (home.Path() / "data").string()}};
};

TEST_F(StrandedSaveFolderTest, ProgressIsCopiedIntoTheFolderTheGameSavesToWithAWarning) {
    const fs::path documents = home.Path() / "Documents" / "Vinesnap_SaveData";

    EXPECT_EQ(Choose(true), documents.string());

    EXPECT_EQ(home.Read("Documents/Vinesnap_SaveData/vynsave_slot00.json"), R"({"STARS_0_0": 3})");
    EXPECT_EQ(home.Read("Documents/Vinesnap_SaveData/vyn_preferences.json"), R"({"PREFS_EXIST": true})");
    EXPECT_EQ(exe.Read("Vinesnap_SaveData/vynsave_slot00.json"), R"({"STARS_0_0": 3})") << "the original stays";
    const auto notes = Preferences::DrainStartupDiagnostics();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Level, LogLevel::Warning);
    EXPECT_EQ(notes[0].Message, "The save folder '" + Stranded().string() +
                                    "' (Read-only file system) cannot be written; its progress is copied to '" +
                                    documents.string() + "' and saved there");

    // The next start finds its own copy and keeps it, newer progress and all.
    home.Write("Documents/Vinesnap_SaveData/vynsave_slot00.json", R"({"STARS_0_0": 3, "STARS_0_1": 2})");
    EXPECT_EQ(Choose(true), documents.string());
    EXPECT_EQ(home.Read("Documents/Vinesnap_SaveData/vynsave_slot00.json"), R"({"STARS_0_0": 3, "STARS_0_1": 2})");
    ASSERT_EQ(Preferences::DrainStartupDiagnostics().size(), 1u) << "warned again: the folder is still stranded";
}

TEST_F(StrandedSaveFolderTest, WithNoWritableFolderTheProgressIsReadWhereItIs) {
    // Reading is still possible there, so the player at least sees the existing progress even
    // though nothing new can be stored.
    EXPECT_EQ(Choose(false), Stranded().string()) << "not the working folder, which holds no progress";

    const auto notes = Preferences::DrainStartupDiagnostics();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Level, LogLevel::Warning);
    EXPECT_EQ(notes[0].Message, "No save folder can be written; the progress is read from '" + Stranded().string() +
                                    "' (Read-only file system), and what is played now cannot be saved");
}

} // namespace
