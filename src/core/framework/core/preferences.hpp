#pragma once

#include "core/common/unlocked_state.hpp"
#include "core/framework/core/preference_value.hpp"
#include "core/framework/diagnostics/log_level.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Core {

class IPackCatalogue;
class IPreferenceStore;

// A message about the save folder, noted before logging exists and logged once it does.
struct StartupDiagnostic {
    Diagnostics::LogLevel Level = Diagnostics::LogLevel::Information;
    std::string Message;

    bool operator==(const StartupDiagnostic&) const = default;
};

// The one store of settings and progress: typed values under text keys, in the global table
// ("vyn_preferences.json") or in the table of a save slot ("vynsave_slotNN.json"). Keys that begin
// with "STARS_", "SCORE_" or "UNLOCKED_" are game data and live in a slot; all others are global.
//
// Changes are made in memory and reach the disk when a save was requested and `Update` runs (the
// host calls it at most once a second and forces it at shutdown). All state is static; an instance
// only runs the start-up sequence. Everything runs on the game thread except the start-up notes.
class Preferences {
public:
    // Loads the files, then runs the start-up defaults.
    Preferences();

    // True when the defaults found no preferences (the first start).
    bool IsFirstStart() const { return firstStart_; }

    static constexpr std::string_view GlobalFileName = "vyn_preferences.json";
    // A slot file's name is SlotFilePrefix + its slot number + SlotFileSuffix.
    static constexpr std::string_view SlotFilePrefix = "vynsave_slot";
    static constexpr std::string_view SlotFileSuffix = ".json";
    static constexpr std::string_view SaveFolderName = "Vinesnap_SaveData";
    // Slot numbers above this are never used: neither a file name nor a caller can make the slot
    // list longer than this plus one.
    static constexpr int MaxSaveSlot = 99;
    static constexpr int MaxSaveAttempts = 5;

    // Global table. Getters answer 0, false or empty text when the key is absent or holds another
    // kind; the int getter narrows a long to its low 32 bits.
    static std::int32_t GetIntForKey(std::string_view key);
    static bool GetBooleanForKey(std::string_view key);
    static std::string GetStringForKey(std::string_view key);
    static bool HasKey(std::string_view key);
    // Each marks the global file dirty; `commit` also requests a save.
    static void SetIntForKey(std::int32_t value, std::string_view key, bool commit);
    static void SetBooleanForKey(bool value, std::string_view key, bool commit);
    static void SetStringForKey(std::string value, std::string_view key, bool commit);
    // Raises an int statistic by one without requesting a save; stops at the int maximum instead
    // of wrapping. Answers the new value.
    static std::int32_t IncrementIntForKey(std::string_view key);

    // Save-slot tables. Reads never create a slot; a slot outside 0..MaxSaveSlot reads as empty and
    // ignores writes (with a log line).
    static std::int32_t GetBoxIntForKey(int slot, std::string_view key);
    static bool GetBoxBoolForKey(int slot, std::string_view key);
    static std::string GetBoxStringForKey(int slot, std::string_view key);
    // Marks the slot dirty and requests a save.
    static void SetBoxIntForKey(int slot, std::string_view key, std::int32_t value);
    // Mark the slot dirty only; the caller requests the save.
    static void SetBoxBoolForKey(int slot, std::string_view key, bool value);
    static void SetBoxStringForKey(int slot, std::string_view key, std::string value);
    // True when something was removed (the slot is then dirty).
    static bool RemoveBoxKey(int slot, std::string_view key);
    // The slot's table, creating empty tables up to it; null for a slot outside 0..MaxSaveSlot.
    static PreferenceTable* EnsureBoxData(int slot);
    // Number of slot tables that exist (the list only grows).
    static int BoxSlotCount();
    static void ClearAllBoxData();
    static void MarkAllDirty();

    static void RequestSave();
    static bool get_GameSaveRequested();
    static void set_GameSaveRequested(bool value);

    // Discards everything in memory and reads the files anew. Never throws: unreadable files are
    // logged, kept aside as "<name>.corrupt-<time>" and read as empty.
    static void LoadPreferences();
    // Writes the dirty files when a save is requested; failures retry after 250, 500, 1000 and
    // 2000 ms and are given up after five attempts. `force` ignores the wait.
    static void Update(bool force);
    // Writes the global file if dirty, then every dirty slot file. Throws on the first failure;
    // what was written stays written and what was not stays dirty.
    static void WritePreferenceFiles();

    // The file text of one table: an indented JSON object sorted by key, ASCII only.
    static std::string SerializeToJson(const PreferenceTable& table);
    // Reads one file's text, sending game-data keys to `slotTable` and the rest to `globalTable`.
    // Throws on malformed JSON (nothing is read then). Answers true when a stored value was
    // converted to its newer form.
    static bool DeserializeFromJsonRouted(std::string_view text, PreferenceTable& globalTable,
                                          PreferenceTable& slotTable);
    static bool TryReadJsonValue(std::string_view key, const nlohmann::json& element, PreferenceValue& value,
                                 bool& converted);
    static bool IsGameDataKey(std::string_view key);
    // "vynsave_slot" + the slot with at least two digits + ".json".
    static std::string GetBoxSaveFileName(int slot);
    // The inverse, ignoring letter case; any count of leading zeros is accepted.
    static bool TryParseBoxSlotFromFileName(std::string_view name, int& slot);

    // The save folder, chosen on first use and then kept.
    static const std::string& get_SaveDirectory();
    // The store in the platform service slot; a FilePreferenceStore on the save folder when empty.
    static IPreferenceStore& get_Store();

    static void NoteStartup(Diagnostics::LogLevel level, std::string message);
    static std::vector<StartupDiagnostic> DrainStartupDiagnostics();

    // Game progress over the pack catalogue.
    static std::string GetPackLevelKey(std::string_view prefix, int pack, int level);
    static int GetPacksCount();
    static int GetLevelsInPackCount(int pack);
    static GameMain::UNLOCKEDSTATE GetUnlockedForPackLevel(int slot, int pack, int level);
    static void SetUnlockedForPackLevel(int slot, GameMain::UNLOCKEDSTATE state, int pack, int level);
    static bool IsSlotEntryPack(int pack);
    static void EnsureSlotEntryPacksUnlocked();
    static int GetTotalStarsInPack(int slot, int pack);
    static int GetTotalStarsInBox(int slot);
    static int GetTotalStars();
    static bool IsPackPerfect(int slot, int pack);
    static int GetTotalScore();
    static int GetLastBox();
    static int GetLastGamePack();
    static bool InitializeGameDefaults();
    static void ResetToDefaults();
    static void ResetMusicSound();
    static void EnsureVoicePreference();
    static void SetRpcPreferenceInJson();
    static void SetUpdateCheckPreferenceInJson();
    static void SetScoreHash();

    // Seams, set by the start-up code and by tests.
    // The pack catalogue (none: no packs).
    static void SetPackCatalogue(const IPackCatalogue* catalogue);
    // The pack the game flow is in, for GetTotalStars (none: slot 0 is totalled).
    static void SetCurrentPackSource(std::function<int()> currentPack);
    // Milliseconds of a monotonic clock, for the retry wait (default: the steady clock).
    static void SetMonotonicClock(std::function<std::int64_t()> milliseconds);
    // Uses this folder as the save folder without searching or moving old files.
    static void SetSaveDirectory(std::string folder);
    // Forgets every table, flag, note, seam and the chosen folder; for tests and repeated runs.
    static void ResetState();

private:
    bool firstStart_ = false;
};

} // namespace Vinesnap::Framework::Core
