/*
 * Keeps preference texts as files in one folder, where PathOf throws on a name that could lead out
 * of it. Saving runs in two steps, a synced temporary file and then a rename, and KeepCopy saves
 * through the same path. The Keep methods put a file's content under a fresh name before it is
 * replaced, and RetireFile removes an original whose content is kept elsewhere. A missing file or
 * folder reads as nothing, while failed writes throw.
 */
#include "core/framework/core/file_preference_store.hpp"

#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace Vinesnap::Framework::Core {

namespace {

namespace fs = std::filesystem;

// Reads errno at the throw, so a caller that cleans up first must save errno and put it back.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " '" + path.string() + "'");
}

// Only a plain name may reach the folder: no separators, no parent steps, no NUL.
void RequirePlainFileName(const std::string& fileName) {
    // A NUL inside the name would end the path early at the c_str() calls, and a different file
    // would be opened.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName.find('\0') != std::string::npos) {
        throw std::invalid_argument("Not a plain preference file name: '" + fileName + "'");
    }
}

void WriteAll(int fd, const std::string& text, const fs::path& path) {
    const char* data = text.data();
    std::size_t left = text.size();
    // One write may take fewer bytes than asked: of 10 bytes it may take 4, and the next pass
    // sends the other 6. An empty text skips the loop and leaves an empty file.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno("Cannot write", path);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the file's own data
// is already on the disk then, so that is not worth failing the save for.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

fs::path FilePreferenceStore::PathOf(const std::string& fileName) const {
    RequirePlainFileName(fileName);
    return folder_ / fileName;
}

std::string FilePreferenceStore::TemporaryFileName(const std::string& fileName) {
    return "." + fileName + ".tmp";
}

bool FilePreferenceStore::MatchesBoxSlotPattern(const std::string& fileName) {
    constexpr std::string_view prefix = Preferences::SlotFilePrefix;
    constexpr std::string_view suffix = Preferences::SlotFileSuffix;
    // Keeps the prefix and suffix from sharing characters in a short name, and the subtraction
    // below from wrapping around.
    if (fileName.size() < prefix.size() + suffix.size()) {
        return false;
    }
    const std::string_view name(fileName);
    return Helpers::EqualsIgnoringCase(name.substr(0, prefix.size()), prefix) &&
           Helpers::EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

fs::path FilePreferenceStore::WriteTemporaryFile(const std::string& fileName, const std::string& text) {
    // Throws on a bad name before the folder or a file is created.
    const fs::path target = PathOf(fileName);
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        throw std::system_error(ec, "Cannot create the save folder '" + folder_.string() + "'");
    }
    const fs::path temporary = folder_ / TemporaryFileName(fileName);
    // O_TRUNC empties a temporary file left over from an interrupted save, so no old tail remains
    // behind a shorter text.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ThrowErrno("Cannot create", temporary);
    }
    try {
        WriteAll(fd, text, temporary);
        // Must succeed before the rename, or a power cut could leave the new name pointing at data
        // that never reached the disk.
        if (::fsync(fd) != 0) {
            ThrowErrno("Cannot flush", temporary);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    // Some file systems report a failed write only at close, so this too must pass before the old
    // file is replaced. It stands outside the try block so that the descriptor is not closed
    // twice.
    if (::close(fd) != 0) {
        // The unlink may overwrite errno, and the message needs the error of the close.
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno("Cannot close", temporary);
    }
    return temporary;
}

void FilePreferenceStore::CommitTemporaryFile(const fs::path& temporaryPath, const std::string& fileName) {
    const fs::path target = PathOf(fileName);
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporaryPath.c_str());
        errno = saved;
        ThrowErrno("Cannot replace", target);
    }
    SyncFolder(folder_);
}

void FilePreferenceStore::Write(const std::string& fileName, const std::string& text) {
    CommitTemporaryFile(WriteTemporaryFile(fileName, text), fileName);
}

std::optional<std::string> FilePreferenceStore::Read(const std::string& fileName) {
    const fs::path path = PathOf(fileName);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A file not saved yet is a normal answer, not an error; a folder or device of that name
    // throws below.
    if (!fs::exists(status)) {
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        throw std::runtime_error("Not a regular file: '" + path.string() + "'");
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // The limit itself still passes: 16777216 bytes are read, 16777217 are refused.
    if (!ec && size > MaxFileBytes) {
        throw std::runtime_error("File too large for a preference file: '" + path.string() + "' (" +
                                 std::to_string(size) + " bytes)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ThrowErrno("Cannot open", path);
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ThrowErrno("Cannot read", path);
    }
    return text;
}

std::vector<std::string> FilePreferenceStore::EnumerateBoxSlots() {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec);
    // Before the first save the folder may not exist, which counts as having no slots.
    if (ec) {
        return names;
    }
    // Names come in directory order, unsorted. An error part way ends the listing and keeps the
    // names found so far.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            break;
        }
        std::string name = it->path().filename().string();
        if (MatchesBoxSlotPattern(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::string FilePreferenceStore::FreshName(const std::string& base) const {
    std::string name = base;
    std::error_code ec;
    // Counting starts at 2 because the bare name is the first: with "a" and "a-2" taken, the
    // answer is "a-3".
    for (int n = 2; fs::exists(folder_ / name, ec); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

std::string FilePreferenceStore::KeepCorruptFile(const std::string& fileName, const std::string& timeStamp) {
    const fs::path source = PathOf(fileName);
    // The ending after ".json" also keeps the file out of EnumerateBoxSlots, so a damaged slot is
    // not listed again.
    const std::string keptName = FreshName(fileName + ".corrupt-" + timeStamp);
    std::error_code ec;
    const fs::path kept = folder_ / keptName;
    // The rename frees the original name, whereas the copy below leaves the damaged file there as
    // well.
    if (::rename(source.c_str(), kept.c_str()) == 0) {
        SyncFolder(folder_);
        return keptName;
    }
    // A rename can fail where a copy succeeds (for example a read-only source entry); the copy still
    // keeps the player's data before the next save replaces the original.
    fs::copy_file(source, kept, ec);
    if (ec) {
        throw std::system_error(ec, "Cannot keep '" + source.string() + "' as '" + kept.string() + "'");
    }
    return keptName;
}

std::optional<std::string> FilePreferenceStore::KeepCopy(const std::string& fileName, const std::string& label) {
    const std::optional<std::string> text = Read(fileName);
    if (!text) {
        return std::nullopt;
    }
    // Written like any preference file, so that the copy is complete on the disk before the
    // original is replaced.
    const std::string keptName = FreshName(fileName + "." + label);
    // Write checks the finished name, so a label with a slash throws here.
    Write(keptName, *text);
    return keptName;
}

void FilePreferenceStore::RetireFile(const std::string& fileName, const std::string& keptFileName) {
    const fs::path path = PathOf(fileName);
    const fs::path kept = PathOf(keptFileName);
    std::error_code ec;
    // Two names can lead to one file, for example where the file system ignores letter case;
    // removing it would then destroy the kept data.
    if (fs::equivalent(path, kept, ec)) {
        return;
    }
    // A file that is already gone gives false without an error, so retiring it twice does no harm.
    if (!fs::remove(path, ec) && ec) {
        throw std::system_error(ec, "Cannot remove '" + path.string() + "'");
    }
    SyncFolder(folder_);
}

} // namespace Vinesnap::Framework::Core
