#pragma once

// The static state behind Preferences, shared by the files that implement it. Not for other users.

#include "core/framework/core/preference_store.hpp"
#include "core/framework/core/preference_value.hpp"
#include "core/framework/core/preferences.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Core::Detail {

struct PreferencesState {
    PreferenceTable global;
    // Index = save-slot number; only grows, never past Preferences::MaxSaveSlot + 1 entries.
    std::vector<PreferenceTable> slots;
    bool globalDirty = false;
    std::set<int> dirtySlots;
    bool saveRequested = false;
    int retryCount = 0;
    std::int64_t nextRetryTime = 0;
    // Old spellings of a slot's file name (vynsave_slot7.json beside vynsave_slot07.json), removed
    // once the slot's canonical file has been written with their data.
    std::map<int, std::vector<std::string>> retiredSlotFiles;

    bool saveDirectoryChosen = false;
    std::string saveDirectory;
    // The store made on first use when the service slot is empty; it is put into the slot.
    std::unique_ptr<IPreferenceStore> ownedStore;

    const IPackCatalogue* packs = nullptr;
    std::function<int()> currentPack;
    std::function<std::int64_t()> clock;
};

PreferencesState& State();

// The start-up notes have a lock of their own: they may be written from any thread.
struct StartupNotes {
    std::mutex lock;
    std::vector<StartupDiagnostic> notes;
};

StartupNotes& Notes();

// Moves the global file and the slot files of an older version from the executable's folder into
// the save folder, leaving any that already exist there; notes each move or failure.
void MigrateOldSaveFiles(const std::filesystem::path& executableFolder, const std::filesystem::path& saveFolder);

// Whether the game can save in a folder (create it, write a file in it and remove it), with the
// reason when it cannot.
using FolderTest = std::function<bool(const std::filesystem::path& folder, std::string& why)>;

// The save folder of an executable in that folder: beside it, else in the documents folder, else in
// the local application-data folder, else the working folder. A folder that holds progress but
// cannot be written is never passed over silently: its files are copied into the folder chosen, or,
// when no folder can be written, it is the folder chosen. Notes every choice but the first.
std::string ChooseSaveDirectory(const std::filesystem::path& executableFolder, const FolderTest& folderIsUsable);

// Forgets the store made on first use, and takes it out of the service slot if it is there.
void DropOwnedStore();

// Tells an installed rich-presence service that the player is in the menu (after a reset).
void AnnounceMenuPresence();

// Before a reset replaces the player's files on an implausible upgrade check: copies of the global
// file and of every slot file beside them, logged at Warning with the reason. False, with an error
// logged, when a copy could not be made; the reset must not go ahead then.
bool KeepCopiesBeforeReset(std::string_view reason);

// Reads one file's text into the two tables; nothing when its root is not an object, else whether
// a value was converted. Throws on malformed JSON, before any member is stored.
std::optional<bool> DeserializeObject(std::string_view text, PreferenceTable& globalTable, PreferenceTable& slotTable);

} // namespace Vinesnap::Framework::Core::Detail
