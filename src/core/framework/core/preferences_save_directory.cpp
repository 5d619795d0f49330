#include "core/common/content_paths.hpp"
#include "core/framework/core/file_preference_store.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/preferences_state.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

namespace Vinesnap::Framework::Core {

namespace {

namespace fs = std::filesystem;
using Diagnostics::LogLevel;
using Vinesnap::Helpers::ContentPaths;

std::string RandomHex32() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i) {
        text.push_back(digits[generator() & 15u]);
    }
    return text;
}

// The folder can be created and a file written in it and removed again.
bool FolderIsUsable(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        return false;
    }
    const fs::path probe = folder / (".write_test_" + RandomHex32());
    {
        std::ofstream out(probe, std::ios::binary);
        out << "test";
        out.close();
        if (!out) {
            fs::remove(probe, ec);
            return false;
        }
    }
    return fs::remove(probe, ec) && !ec;
}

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
    std::vector<std::string> candidates{std::string(Preferences::GlobalFileName)};
    std::error_code ec;
    for (fs::directory_iterator it(executableFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        int slot = 0;
        if (FilePreferenceStore::MatchesBoxSlotPattern(name) && Preferences::TryParseBoxSlotFromFileName(name, slot)) {
            candidates.push_back(name);
        }
    }
    for (const std::string& name : candidates) {
        const fs::path from = executableFolder / name;
        const fs::path to = saveFolder / name;
        if (!fs::exists(from, ec) || fs::exists(to, ec)) {
            continue;
        }
        try {
            MoveFile(from, to);
            Preferences::NoteStartup(LogLevel::Information, "Migrated " + name + " to new save directory");
        } catch (const std::exception& error) {
            Preferences::NoteStartup(LogLevel::Warning, "Failed to migrate " + name + ": " + error.what());
        }
    }
}

namespace {

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path();
}

fs::path DocumentsFolder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents != nullptr && *documents != '\0') {
        return documents;
    }
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / "Documents";
}

fs::path LocalApplicationDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return data;
    }
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".local" / "share";
}

std::string ChooseSaveDirectory() {
    const fs::path executableFolder = ContentPaths::GetExecutableFolder();
    if (!executableFolder.empty() && !ContentPaths::FindApplicationBundleContents(executableFolder)) {
        const fs::path beside = executableFolder / Preferences::SaveFolderName;
        if (FolderIsUsable(beside)) {
            Detail::MigrateOldSaveFiles(executableFolder, beside);
            return beside.string();
        }
    }
    for (const fs::path& base : {DocumentsFolder(), LocalApplicationDataFolder()}) {
        if (base.empty()) {
            continue;
        }
        const fs::path candidate = base / Preferences::SaveFolderName;
        if (FolderIsUsable(candidate)) {
            return candidate.string();
        }
    }
    Preferences::NoteStartup(LogLevel::Warning, "All save directory options failed, using current directory");
    return ".";
}

} // namespace

const std::string& Preferences::get_SaveDirectory() {
    auto& state = Detail::State();
    if (!state.saveDirectoryChosen) {
        state.saveDirectory = ChooseSaveDirectory();
        state.saveDirectoryChosen = true;
        NoteStartup(LogLevel::Information, "Using save directory: " + state.saveDirectory);
    }
    return state.saveDirectory;
}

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
    state.ownedStore = std::make_unique<FilePreferenceStore>(get_SaveDirectory());
    PlatformServices::set_PreferenceStore(state.ownedStore.get());
    return *state.ownedStore;
}

void Detail::DropOwnedStore() {
    using Platform::PlatformServices;
    auto& state = State();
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
    return std::exchange(notes.notes, {});
}

} // namespace Vinesnap::Framework::Core
