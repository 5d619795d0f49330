/*
 * Holds the game's settings and per-slot progress in memory and mirrors them to JSON files through
 * the preference store. Setters change a table and mark it dirty; a separate save request makes
 * Update write the dirty tables, retrying with growing delays when a write fails. LoadPreferences
 * fills the tables from the global file and the slot files, merges older layouts and writes the
 * merged form back. All of this works on one shared state object, reached through State(), which
 * these functions use without locking.
 */
#include "core/framework/core/preferences.hpp"

#include "core/framework/core/preference_store.hpp"
#include "core/framework/core/preferences_log.hpp"
#include "core/framework/core/preferences_state.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace Vinesnap::Framework::Core {

namespace Detail {

// Built on first use, so it can be called whatever the order in which other static objects are
// initialised.
PreferencesState& State() {
    static PreferencesState state;
    return state;
}

StartupNotes& Notes() {
    static StartupNotes notes;
    return notes;
}

void AnnounceMenuPresence() {
    if (auto* presence = Platform::PlatformServices::get_Presence()) {
        presence->MenuPresence();
    }
}

} // namespace Detail

namespace {

using Detail::State;
using Diagnostics::Log;

Diagnostics::Logger Logger() {
    return Log::For(PreferencesLog::Category);
}

bool SlotInRange(int slot) {
    return slot >= 0 && slot <= Preferences::MaxSaveSlot;
}

// The pointer leads into the live table and must not be kept across a load or reset. Null means
// the key is absent, which the As... readers below turn into 0, false or an empty string.
const PreferenceValue* FindGlobal(std::string_view key) {
    const auto& global = State().global;
    const auto it = global.find(key);
    return it == global.end() ? nullptr : &it->second;
}

const PreferenceValue* FindInSlot(int slot, std::string_view key) {
    const auto& slots = State().slots;
    // A slot beyond the list reads as having no keys; unlike a write, a read does not grow the
    // list.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) {
        return nullptr;
    }
    const auto& table = slots[static_cast<std::size_t>(slot)];
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

std::int32_t AsInt(const PreferenceValue* value) {
    if (value == nullptr) {
        return 0;
    }
    if (const auto* i = std::get_if<std::int32_t>(value)) {
        return *i;
    }
    if (const auto* l = std::get_if<std::int64_t>(value)) {
        // Keeps the low 32 bits of a long, so 4294967297 (2^32 + 1) reads as 1. Going through
        // unsigned types makes the cut explicit.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*l)));
    }
    return 0;
}

bool AsBool(const PreferenceValue* value) {
    // Only a stored bool counts: an int 1 under the same key reads as false.
    const auto* b = value == nullptr ? nullptr : std::get_if<bool>(value);
    return b != nullptr && *b;
}

std::string AsString(const PreferenceValue* value) {
    const auto* s = value == nullptr ? nullptr : std::get_if<std::string>(value);
    return s == nullptr ? std::string() : *s;
}

void SetGlobal(std::string_view key, PreferenceValue value, bool commit) {
    auto& state = State();
    state.global.insert_or_assign(std::string(key), std::move(value));
    // Marked even without commit, so an uncommitted change still goes out with whichever save
    // comes next.
    state.globalDirty = true;
    if (commit) {
        state.saveRequested = true;
    }
}

PreferenceTable* WritableSlot(int slot) {
    PreferenceTable* table = Preferences::EnsureBoxData(slot);
    // A null table means the slot number was refused; the write is logged and dropped rather than
    // thrown back at the caller.
    if (table == nullptr) {
        Logger().Write(PreferencesLog::SlotOutOfRange, slot, Preferences::MaxSaveSlot);
    }
    return table;
}

void SetInSlot(int slot, std::string_view key, PreferenceValue value) {
    if (PreferenceTable* table = WritableSlot(slot)) {
        table->insert_or_assign(std::string(key), std::move(value));
        // Marks the slot but requests no save; that is left to the callers.
        State().dirtySlots.insert(slot);
    }
}

std::int64_t NowMilliseconds() {
    auto& state = State();
    if (state.clock) {
        return state.clock();
    }
    // The steady clock does not jump when the system time is changed, so the retry delays in
    // Update keep their length. Its values mean something only relative to each other.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A name part for a kept file: the UTC time to the second.
std::string FileTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // The stamp has no colons or other separators, so it can be part of a file name; it takes 16
    // characters and a terminator.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Sets a file that could not be loaded aside (malformed, not an object, or failing to read) so
// that the next save cannot overwrite what may still be a player's progress.
void KeepCorruptFile(IPreferenceStore& store, const std::string& fileName) {
    try {
        const std::string kept = store.KeepCorruptFile(fileName, FileTimeStamp());
        Logger().Write(PreferencesLog::CorruptFileKept, fileName, kept);
    } catch (const std::exception& error) {
        // Failing to set the file aside is only logged, so loading goes on with the remaining
        // files.
        Logger().Write(PreferencesLog::CorruptFileNotKept, error, fileName);
    }
}

// Converted means the file was read but its contents call for a rewrite. Corrupt covers text that
// does not parse to an object, Unreadable a read that threw.
enum class FileOutcome { Missing, Read, Converted, Corrupt, Unreadable };

// Reads one file into the two tables. Only a file that parses as a JSON object contributes:
// malformed JSON (error set) and any other root (error empty) leave the tables untouched.
FileOutcome ReadFile(IPreferenceStore& store, const std::string& fileName, PreferenceTable& global,
                     PreferenceTable& slot, std::exception_ptr& error) {
    std::optional<std::string> text;
    try {
        text = store.Read(fileName);
    } catch (...) {
        // The exception is handed back instead of thrown, so one bad file does not stop the others
        // from loading.
        error = std::current_exception();
        return FileOutcome::Unreadable;
    }
    if (!text) {
        return FileOutcome::Missing;
    }
    // The whole text is parsed before any member is stored, so a file that fails contributes nothing.
    std::optional<bool> converted;
    try {
        converted = Detail::DeserializeObject(*text, global, slot);
    } catch (...) {
        error = std::current_exception();
        return FileOutcome::Corrupt;
    }
    if (!converted) {
        return FileOutcome::Corrupt;
    }
    return *converted ? FileOutcome::Converted : FileOutcome::Read;
}

template <class Message, class... Args>
void LogWithError(const Message& message, const std::exception_ptr& error, const Args&... args) {
    if (!error) {
        Logger().Write(message, args...);
        return;
    }
    try {
        // Rethrowing is the way to get at the exception inside the pointer; one not derived from
        // std::exception is logged without its details.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Logger().Write(message, e, args...);
    } catch (...) {
        Logger().Write(message, args...);
    }
}

} // namespace

// Copies the global file and every file whose name parses as a slot, including slots above
// MaxSaveSlot that loading would ignore. The first copy that throws ends the work with false,
// which tells the caller that the old data is not fully kept.
bool Detail::KeepCopiesBeforeReset(std::string_view reason) {
    IPreferenceStore& store = Preferences::get_Store();
    std::vector<std::string> names{std::string(Preferences::GlobalFileName)};
    for (std::string& name : store.EnumerateBoxSlots()) {
        int slot = 0;
        if (Preferences::TryParseBoxSlotFromFileName(name, slot)) {
            names.push_back(std::move(name));
        }
    }
    // One label for the whole run, so copies from the same reset can be recognised as a set.
    const std::string label = "reset-" + FileTimeStamp();
    std::string kept;
    try {
        for (const std::string& name : names) {
            // A file that does not exist yields no name and is skipped, so an empty list of kept
            // names still counts as success.
            if (const std::optional<std::string> copy = store.KeepCopy(name, label)) {
                kept += kept.empty() ? "" : ", ";
                kept += *copy;
            }
        }
    } catch (const std::exception& error) {
        Logger().Write(PreferencesLog::ResetFilesNotKept, error, reason);
        return false;
    }
    Logger().Write(PreferencesLog::ResetFilesKept, reason, kept);
    return true;
}

Preferences::Preferences() {
    // Loading must come first: it clears the tables and would wipe out any defaults set before it.
    LoadPreferences();
    firstStart_ = InitializeGameDefaults();
}

std::int32_t Preferences::GetIntForKey(std::string_view key) {
    return AsInt(FindGlobal(key));
}
bool Preferences::GetBooleanForKey(std::string_view key) {
    return AsBool(FindGlobal(key));
}
std::string Preferences::GetStringForKey(std::string_view key) {
    return AsString(FindGlobal(key));
}
bool Preferences::HasKey(std::string_view key) {
    return FindGlobal(key) != nullptr;
}

void Preferences::SetIntForKey(std::int32_t value, std::string_view key, bool commit) {
    SetGlobal(key, value, commit);
}
void Preferences::SetBooleanForKey(bool value, std::string_view key, bool commit) {
    SetGlobal(key, value, commit);
}
void Preferences::SetStringForKey(std::string value, std::string_view key, bool commit) {
    SetGlobal(key, std::move(value), commit);
}

std::int32_t Preferences::IncrementIntForKey(std::string_view key) {
    const std::int32_t current = GetIntForKey(key);
    // Stops at the largest int, since adding one there would be signed overflow. A missing key
    // reads as 0, so the first call stores 1.
    const std::int32_t next = current == std::numeric_limits<std::int32_t>::max() ? current : current + 1;
    SetIntForKey(next, key, false);
    return next;
}

std::int32_t Preferences::GetBoxIntForKey(int slot, std::string_view key) {
    return AsInt(FindInSlot(slot, key));
}
bool Preferences::GetBoxBoolForKey(int slot, std::string_view key) {
    return AsBool(FindInSlot(slot, key));
}
std::string Preferences::GetBoxStringForKey(int slot, std::string_view key) {
    return AsString(FindInSlot(slot, key));
}

void Preferences::SetBoxIntForKey(int slot, std::string_view key, std::int32_t value) {
    SetInSlot(slot, key, value);
    // The int setter requests the save itself. After the bool and string setters below, the caller
    // has to see to that, or the change waits in memory for a later request.
    State().saveRequested = true;
}

void Preferences::SetBoxBoolForKey(int slot, std::string_view key, bool value) {
    SetInSlot(slot, key, value);
}

void Preferences::SetBoxStringForKey(int slot, std::string_view key, std::string value) {
    SetInSlot(slot, key, std::move(value));
}

bool Preferences::RemoveBoxKey(int slot, std::string_view key) {
    auto& state = State();
    if (slot < 0 || slot >= static_cast<int>(state.slots.size())) {
        return false;
    }
    auto& table = state.slots[static_cast<std::size_t>(slot)];
    const auto it = table.find(key);
    if (it == table.end()) {
        return false;
    }
    table.erase(it);
    // Only a key that was really there marks the slot, so removing an absent key causes no write.
    // No save is requested here.
    state.dirtySlots.insert(slot);
    return true;
}

PreferenceTable* Preferences::EnsureBoxData(int slot) {
    if (!SlotInRange(slot)) {
        return nullptr;
    }
    auto& slots = State().slots;
    if (slot >= static_cast<int>(slots.size())) {
        // Slots are indexes into the list, so the gap is filled with empty tables: asking for slot
        // 3 when only slot 0 exists adds 1, 2 and 3. Growing may move the tables, so do not hold
        // an earlier pointer across this call.
        slots.resize(static_cast<std::size_t>(slot) + 1);
    }
    return &slots[static_cast<std::size_t>(slot)];
}

int Preferences::BoxSlotCount() {
    return static_cast<int>(State().slots.size());
}

void Preferences::ClearAllBoxData() {
    for (auto& table : State().slots) {
        // The tables are emptied but stay in the list. MarkAllDirty can then reach them, and the
        // next save overwrites their files; dropping them would leave the old files to be loaded
        // again.
        table.clear();
    }
    MarkAllDirty();
}

// Marks the global table and every slot in the list for writing, but does not request the save.
void Preferences::MarkAllDirty() {
    auto& state = State();
    state.globalDirty = true;
    for (int slot = 0; slot < static_cast<int>(state.slots.size()); ++slot) {
        state.dirtySlots.insert(slot);
    }
}

void Preferences::RequestSave() {
    State().saveRequested = true;
}
bool Preferences::get_GameSaveRequested() {
    return State().saveRequested;
}
void Preferences::set_GameSaveRequested(bool value) {
    State().saveRequested = value;
}

std::string Preferences::GetBoxSaveFileName(int slot) {
    std::string digits = std::to_string(slot);
    // Slot 7 becomes "07" and slot 12 stays "12"; a negative number is left unpadded.
    if (slot >= 0 && digits.size() < 2) {
        digits.insert(0, 1, '0');
    }
    return std::string(SlotFilePrefix) + digits + std::string(SlotFileSuffix);
}

// Accepts any letter case in the prefix and suffix and any number of leading zeros, so "7", "07"
// and "007" all name slot 7. The slot argument is written only on success, and its upper limit is
// for the caller to check.
bool Preferences::TryParseBoxSlotFromFileName(std::string_view name, int& slot) {
    constexpr std::string_view prefix = SlotFilePrefix;
    constexpr std::string_view suffix = SlotFileSuffix;
    using Helpers::EqualsIgnoringCase;
    // The extra 1 demands at least one digit and keeps the prefix and suffix from overlapping in a
    // short name.
    if (name.size() < prefix.size() + suffix.size() + 1 || !EqualsIgnoringCase(name.substr(0, prefix.size()), prefix) ||
        !EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix)) {
        return false;
    }
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    std::int64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
        // Checked after each digit, so the 64-bit number cannot overflow however long the name is.
        if (number > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
    }
    slot = static_cast<int>(number);
    return true;
}

// Replaces everything in memory with what the files hold. The global file is read first, then the
// slot files, and anything found in an older form leads to one rewrite of all tables at the end.
void Preferences::LoadPreferences() {
    auto& state = State();
    state.global.clear();
    for (auto& table : state.slots) {
        table.clear();
    }
    state.globalDirty = false;
    state.dirtySlots.clear();
    state.retiredSlotFiles.clear();

    IPreferenceStore& store = get_Store();
    bool rewrite = false;

    {
        const std::string fileName(GlobalFileName);
        PreferenceTable oldSingleFileSlot;
        std::exception_ptr error;
        const FileOutcome outcome = ReadFile(store, fileName, state.global, oldSingleFileSlot, error);
        if (outcome == FileOutcome::Corrupt || outcome == FileOutcome::Unreadable) {
            if (error) {
                LogWithError(PreferencesLog::GlobalLoadFailed, error);
            }
            // Set aside before anything can be saved, because the now empty global table would
            // otherwise replace the file.
            KeepCorruptFile(store, fileName);
        } else {
            rewrite = outcome == FileOutcome::Converted;
            // Game data in the global file is the old single-file form: it belongs to slot 0.
            if (!oldSingleFileSlot.empty()) {
                PreferenceTable& slot0 = *EnsureBoxData(0);
                for (auto& [key, value] : oldSingleFileSlot) {
                    slot0.insert_or_assign(key, std::move(value));
                }
                // The rewrite stores these keys in slot 0's own file and the global file without
                // them, so the move is not repeated on the next start.
                rewrite = true;
            }
        }
    }

    // Other spellings of a slot's name first, the canonical two-digit name last, so that the
    // canonical file wins where both hold a key.
    std::vector<std::pair<int, std::string>> slotFiles;
    std::vector<std::pair<int, std::string>> canonicalFiles;
    for (std::string& name : store.EnumerateBoxSlots()) {
        int slot = 0;
        if (!TryParseBoxSlotFromFileName(name, slot)) {
            continue;
        }
        // A file with a slot number that is too high is logged and left on disk, unread.
        if (!SlotInRange(slot)) {
            Logger().Write(PreferencesLog::SlotFileIgnored, name, MaxSaveSlot);
            continue;
        }
        (name == GetBoxSaveFileName(slot) ? canonicalFiles : slotFiles).emplace_back(slot, std::move(name));
    }
    slotFiles.insert(slotFiles.end(), std::make_move_iterator(canonicalFiles.begin()),
                     std::make_move_iterator(canonicalFiles.end()));

    for (const auto& [slot, name] : slotFiles) {
        PreferenceTable& table = *EnsureBoxData(slot);
        std::exception_ptr error;
        // A slot file may also carry global keys, which is why the global table is passed along.
        const FileOutcome outcome = ReadFile(store, name, state.global, table, error);
        switch (outcome) {
        case FileOutcome::Missing:
            continue;
        case FileOutcome::Corrupt:
        case FileOutcome::Unreadable:
            if (error) {
                LogWithError(PreferencesLog::SlotLoadFailed, error, name);
            }
            KeepCorruptFile(store, name);
            // The slot keeps whatever other files gave it, and no rewrite is asked for on account
            // of the bad file.
            continue;
        case FileOutcome::Converted:
            rewrite = true;
            break;
        case FileOutcome::Read:
            break;
        }
        if (name != GetBoxSaveFileName(slot)) {
            // The old file is only noted here. WritePreferenceFiles removes it once the canonical
            // file holds its data, so a failed write does not lose progress.
            state.retiredSlotFiles[slot].push_back(name);
            rewrite = true;
        }
    }

    if (rewrite) {
        // Keys may have moved between any of the tables, so all of them are written, not just
        // those whose file was old.
        MarkAllDirty();
        try {
            WritePreferenceFiles();
        } catch (const std::exception& error) {
            Logger().Write(PreferencesLog::MigratedWriteFailed, error);
            // The dirty marks of the unwritten tables and the noted old files are still in place,
            // so a later Update can finish the job.
            RequestSave();
        }
    }
}

// Writes the dirty tables and lets a failed write throw. Each mark is cleared only after its own
// write, so a retry resumes with the table that failed and skips those already stored.
void Preferences::WritePreferenceFiles() {
    auto& state = State();
    IPreferenceStore& store = get_Store();
    if (state.globalDirty) {
        store.Write(std::string(GlobalFileName), SerializeToJson(state.global));
        state.globalDirty = false;
    }
    // A copy, because the loop erases from the set it would otherwise be walking.
    const std::vector<int> dirty(state.dirtySlots.begin(), state.dirtySlots.end());
    for (int slot : dirty) {
        // A marked slot without a table has nothing to write, so only its mark is dropped.
        if (slot >= static_cast<int>(state.slots.size())) {
            state.dirtySlots.erase(slot);
            continue;
        }
        const std::string fileName = GetBoxSaveFileName(slot);
        store.Write(fileName, SerializeToJson(state.slots[static_cast<std::size_t>(slot)]));
        state.dirtySlots.erase(slot);

        const auto retired = state.retiredSlotFiles.find(slot);
        if (retired == state.retiredSlotFiles.end()) {
            continue;
        }
        for (const std::string& oldName : retired->second) {
            try {
                // Runs only after the write above has succeeded, since until then the old file may
                // be the only place that holds the data.
                store.RetireFile(oldName, fileName);
                Logger().Write(PreferencesLog::SlotFileMerged, oldName, fileName);
            } catch (const std::exception& error) {
                // A file that cannot be removed does not fail the save; it is merged again on the
                // next load.
                Logger().Write(PreferencesLog::SlotFileNotRetired, error, oldName);
            }
        }
        state.retiredSlotFiles.erase(retired);
    }
}

// Does nothing until a save is requested, so it can be called often. With force it skips the wait
// between retries, but not the need for a request.
void Preferences::Update(bool force) {
    auto& state = State();
    if (!state.saveRequested) {
        return;
    }
    const std::int64_t now = NowMilliseconds();
    if (!force && state.retryCount > 0 && now < state.nextRetryTime) {
        return;
    }
    try {
        WritePreferenceFiles();
        state.saveRequested = false;
        state.retryCount = 0;
    } catch (const std::exception& error) {
        ++state.retryCount;
        if (state.retryCount < MaxSaveAttempts) {
            // The delay doubles with each failure: 250 ms after the first, 500 after the second,
            // 1000 after the third, as far as MaxSaveAttempts allows.
            state.nextRetryTime = now + (std::int64_t{250} << (state.retryCount - 1));
            Logger().Write(PreferencesLog::SaveRetrying, error, state.retryCount, MaxSaveAttempts);
        } else {
            Logger().Write(PreferencesLog::SaveGaveUp, error, state.retryCount);
            // Giving up drops the request but not the dirty marks, so the next requested save
            // tries the same tables again with a fresh count.
            state.saveRequested = false;
            state.retryCount = 0;
        }
    }
}

void Preferences::SetPackCatalogue(const IPackCatalogue* catalogue) {
    // Only the pointer is kept, so the catalogue must outlive its use here or be replaced first.
    State().packs = catalogue;
}
void Preferences::SetCurrentPackSource(std::function<int()> currentPack) {
    State().currentPack = std::move(currentPack);
}
void Preferences::SetMonotonicClock(std::function<std::int64_t()> milliseconds) {
    // An empty function brings back the steady clock in NowMilliseconds.
    State().clock = std::move(milliseconds);
}

void Preferences::ResetState() {
    Detail::DropOwnedStore();
    // Assigning a fresh object also forgets the pack catalogue, the pack source and the clock, so
    // they must be installed again after a reset. Unsaved changes are lost.
    Detail::State() = Detail::PreferencesState();
    auto& notes = Detail::Notes();
    // The notes live outside the state object and have a lock of their own, so they are cleared
    // separately while holding it.
    std::lock_guard guard(notes.lock);
    notes.notes.clear();
}

} // namespace Vinesnap::Framework::Core
