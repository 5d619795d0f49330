/*
 * Decides where preferences are saved, brings older files there and supplies the store that reads
 * and writes them. The first get_SaveDirectory call runs ChooseSaveDirectory with FolderIsUsable
 * as its test and keeps the answer in the shared state, so later calls neither probe nor migrate
 * again. get_Store builds a file store on that answer and registers it in the platform services.
 * Choices and failures on the way are queued by NoteStartup until DrainStartupDiagnostics takes
 * them.
 */
#include "core/common/content_paths.hpp"
#include "core/framework/core/file_preference_store.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/preferences_state.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

namespace Vinesnap::Framework::Core {

namespace {

namespace fs = std::filesystem;
using Diagnostics::LogLevel;
using Vinesnap::Helpers::ContentPaths;

// Gives the probe file a name that will not meet an existing file, which the probe would otherwise
// truncate and then delete.
std::string RandomHex32() {
    std::random_device device;
    // Two device draws fill the upper and lower half of the seed. The cast has to precede the
    // shift, since shifting a 32-bit value by 32 is undefined.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i) {
        // The low four bits pick the digit: an output ending in binary 1010 gives index 10, the
        // letter a.
        text.push_back(digits[generator() & 15u]);
    }
    return text;
}

// The folder can be created and a file written in it and removed again; otherwise why not.
bool FolderIsUsable(const fs::path& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error code is tested, not the return value: create_directories also returns false when
    // the folder already exists.
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        why = "it is not a folder";
        return false;
    }
    const fs::path probe = folder / (".write_test_" + RandomHex32());
    {
        // The stream reports only that it failed, so the cause is read from errno; clearing it
        // first keeps an older error from being named.
        errno = 0;
        std::ofstream out(probe, std::ios::binary);
        out << "test";
        // The few bytes sit in the stream's buffer until the close, so a full disk may show only
        // here. The stream must be tested after it.
        out.close();
        if (!out) {
            why = errno != 0 ? std::generic_category().message(errno) : "a file cannot be written in it";
            // Clears away a probe that was created but not filled. The result is ignored because
            // the write error is what gets reported.
            fs::remove(probe, ec);
            return false;
        }
    }
    // remove returns false without an error when the file is already gone, so both signs are
    // needed.
    if (!fs::remove(probe, ec) || ec) {
        why = ec ? ec.message() : "a file written in it cannot be removed";
        return false;
    }
    return true;
}

// The names of the preference files in the folder: the global file and the slot files.
std::vector<std::string> ProgressFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a missing folder or file simply counts as no global file instead of
    // throwing.
    if (fs::is_regular_file(folder / Preferences::GlobalFileName, ec)) {
        names.emplace_back(Preferences::GlobalFileName);
    }
    // A folder that cannot be opened ends the loop at once, and an error midway ends it with the
    // names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        int slot = 0;
        // The name must fit the pattern and also yield a slot number; the number itself is not
        // used here.
        if (FilePreferenceStore::MatchesBoxSlotPattern(name) && Preferences::TryParseBoxSlotFromFileName(name, slot)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// A save folder that holds the player's progress but cannot be written (a read-only folder, a
// full disk): the game must not start as if there were none.
struct StrandedProgress {
    fs::path folder;
    // The reason given by the folder test, quoted in the start-up notes.
    std::string why;
};

// Copies the progress into the folder the game will save to, unless that folder has its own.
// False when a file could not be copied.
bool CopyStrandedProgress(const StrandedProgress& stranded, const fs::path& saveFolder) {
    const std::string from = "'" + stranded.folder.string() + "' (" + stranded.why + ")";
    // A single preference file in the target is enough to stop the copy, so two sets of progress
    // are not mixed.
    if (!ProgressFiles(saveFolder).empty()) {
        Preferences::NoteStartup(LogLevel::Warning, "The save folder " + from +
                                                        " cannot be written; the progress is kept in '" +
                                                        saveFolder.string() + "'");
        // True tells the caller to use saveFolder, not that anything was copied.
        return true;
    }
    for (const std::string& name : ProgressFiles(stranded.folder)) {
        std::error_code ec;
        fs::copy_file(stranded.folder / name, saveFolder / name, fs::copy_options::skip_existing, ec);
        if (ec) {
            Preferences::NoteStartup(LogLevel::Warning,
                                     "Failed to copy " + name + " from " + from + ": " + ec.message());
            // The first failure ends the copying, and ChooseSaveDirectory then falls back to the
            // stranded folder.
            return false;
        }
    }
    Preferences::NoteStartup(LogLevel::Warning, "The save folder " + from +
                                                    " cannot be written; its progress is copied to '" +
                                                    saveFolder.string() + "' and saved there");
    return true;
}

// On POSIX systems rename replaces an existing target, so the caller has to check for one first.
// The copy and remove after it use the throwing overloads: a failed copy skips the removal and
// reaches the caller's catch.
void MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) {
        return;
    }
    // Another device: copy, then remove the original only once the copy is complete.
    fs::copy_file(from, to, fs::copy_options::none);
    fs::remove(from);
}

} // namespace

void Detail::MigrateOldSaveFiles(const fs::path& executableFolder, const fs::path& saveFolder) {
    std::error_code ec;
    for (const std::string& name : ProgressFiles(executableFolder)) {
        const fs::path from = executableFolder / name;
        const fs::path to = saveFolder / name;
        // A file already in the save folder wins and the old one stays where it is. If the global
        // file exists there but a slot file does not, only the slot file moves.
        if (!fs::exists(from, ec) || fs::exists(to, ec)) {
            continue;
        }
        // The try is inside the loop so that one file that cannot be moved does not hold back the
        // others.
        try {
            MoveFile(from, to);
            Preferences::NoteStartup(LogLevel::Information, "Migrated " + name + " to new save directory");
        } catch (const std::exception& error) {
            Preferences::NoteStartup(LogLevel::Warning, "Failed to migrate " + name + ": " + error.what());
        }
    }
}

namespace {

// An empty HOME counts as unset; both give an empty path, which callers must test for.
fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path();
}

fs::path DocumentsFolder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents != nullptr && *documents != '\0') {
        return documents;
    }
    const fs::path home = HomeFolder();
    // Appending to an empty path would give a Documents folder relative to the working folder, so
    // the empty path is passed on and the candidate is skipped.
    return home.empty() ? fs::path() : home / "Documents";
}

fs::path LocalApplicationDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return data;
    }
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".local" / "share";
}

} // namespace

// Tries the candidates in order and returns the first that passes the test. The test may create
// folders and files, so this is more than a query.
std::string Detail::ChooseSaveDirectory(const fs::path& executableFolder, const FolderTest& folderIsUsable) {
    std::optional<StrandedProgress> stranded;
    // Whether the game can save in the candidate; the first that cannot but holds progress is kept.
    const auto usable = [&](const fs::path& candidate) {
        std::string why;
        if (folderIsUsable(candidate, why)) {
            return true;
        }
        // why is still the reason for this candidate, and the earliest folder with progress is
        // kept when several fail.
        if (!stranded && !ProgressFiles(candidate).empty()) {
            stranded = StrandedProgress{candidate, why};
        }
        return false;
    };
    // Inside an application bundle, or with no known executable folder, the place beside the
    // executable is not tried and nothing is migrated.
    if (!executableFolder.empty() && !ContentPaths::FindApplicationBundleContents(executableFolder)) {
        const fs::path beside = executableFolder / Preferences::SaveFolderName;
        if (usable(beside)) {
            // Migration waits for the test to pass, because FolderIsUsable is also what creates
            // the folder.
            Detail::MigrateOldSaveFiles(executableFolder, beside);
            return beside.string();
        }
    }
    // With HOME set to /home/player and no XDG variables, the bases are /home/player/Documents and
    // then /home/player/.local/share.
    for (const fs::path& base : {DocumentsFolder(), LocalApplicationDataFolder()}) {
        if (base.empty()) {
            continue;
        }
        const fs::path candidate = base / Preferences::SaveFolderName;
        if (!usable(candidate)) {
            continue;
        }
        // The stranded folder may be the one beside the executable or the one in the documents
        // folder. A failed copy ends the search instead of trying the next base.
        if (stranded && !CopyStrandedProgress(*stranded, candidate)) {
            break; // read the progress where it is
        }
        return candidate.string();
    }
    if (stranded) {
        // Better the player's progress that cannot be saved than a fresh start that can.
        Preferences::NoteStartup(LogLevel::Warning, "No save folder can be written; the progress is read from '" +
                                                        stranded->folder.string() + "' (" + stranded->why +
                                                        "), and what is played now cannot be saved");
        return stranded->folder.string();
    }
    // Reached only when no candidate passed and none held progress.
    Preferences::NoteStartup(LogLevel::Warning, "All save directory options failed, using current directory");
    return ".";
}

// The flag, not an empty string, marks the choice as made. The reference points into the shared
// state, so a later SetSaveDirectory changes what it reads.
const std::string& Preferences::get_SaveDirectory() {
    auto& state = Detail::State();
    if (!state.saveDirectoryChosen) {
        state.saveDirectory = Detail::ChooseSaveDirectory(ContentPaths::GetExecutableFolder(), &FolderIsUsable);
        state.saveDirectoryChosen = true;
        NoteStartup(LogLevel::Information, "Using save directory: " + state.saveDirectory);
    }
    return state.saveDirectory;
}

// Setting the flag keeps get_SaveDirectory from choosing over this folder. Dropping the owned
// store makes the next get_Store build one here, unless a store installed by others fills the
// slot.
void Preferences::SetSaveDirectory(std::string folder) {
    auto& state = Detail::State();
    state.saveDirectory = std::move(folder);
    state.saveDirectoryChosen = true;
    Detail::DropOwnedStore();
}

IPreferenceStore& Preferences::get_Store() {
    using Platform::PlatformServices;
    if (IPreferenceStore* installed = PlatformServices::get_PreferenceStore()) {
        return *installed;
    }
    auto& state = Detail::State();
    // Assigning destroys an earlier owned store, which is no longer in the slot at this point.
    state.ownedStore = std::make_unique<FilePreferenceStore>(get_SaveDirectory());
    // The slot gets a plain pointer while the state keeps ownership, so the slot must be emptied
    // before the store is destroyed.
    PlatformServices::set_PreferenceStore(state.ownedStore.get());
    return *state.ownedStore;
}

void Detail::DropOwnedStore() {
    using Platform::PlatformServices;
    auto& state = State();
    // Only our own store is taken out of the slot, and before the reset, so the slot does not keep
    // a dangling pointer. A store installed by others stays.
    if (state.ownedStore && PlatformServices::get_PreferenceStore() == state.ownedStore.get()) {
        PlatformServices::set_PreferenceStore(nullptr);
    }
    state.ownedStore.reset();
}

void Preferences::NoteStartup(LogLevel level, std::string message) {
    auto& notes = Detail::Notes();
    std::lock_guard guard(notes.lock);
    notes.notes.push_back(StartupDiagnostic{level, std::move(message)});
}

std::vector<StartupDiagnostic> Preferences::DrainStartupDiagnostics() {
    auto& notes = Detail::Notes();
    std::lock_guard guard(notes.lock);
    // The exchange leaves an empty list behind under the lock, so each note is handed out once.
    return std::exchange(notes.notes, {});
}

} // namespace Vinesnap::Framework::Core
