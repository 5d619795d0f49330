#pragma once

#include "core/framework/core/preference_store.hpp"

#include <cstdint>
#include <filesystem>

namespace Vinesnap::Framework::Core {

// The preference store over one folder of the file system.
//
// A write never destroys the last good file: the text goes to a temporary file in the same folder
// (".<name>.tmp", which the slot-file pattern does not match), is flushed to the disk, and only then
// renamed over the old file. A crash or a power cut at any point leaves either the old file or the
// new one, never a half-written one.
class FilePreferenceStore final : public IPreferenceStore {
public:
    explicit FilePreferenceStore(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }

    void Write(const std::string& fileName, const std::string& text) override;
    std::optional<std::string> Read(const std::string& fileName) override;
    std::vector<std::string> EnumerateBoxSlots() override;
    std::string KeepCorruptFile(const std::string& fileName, const std::string& timeStamp) override;
    std::optional<std::string> KeepCopy(const std::string& fileName, const std::string& label) override;
    void RetireFile(const std::string& fileName, const std::string& keptFileName) override;

    // The two halves of Write, apart so that a test can stop between them: the first creates the
    // folder and writes and syncs the temporary file, answering its path; the second renames it over
    // the target and syncs the folder entry.
    std::filesystem::path WriteTemporaryFile(const std::string& fileName, const std::string& text);
    void CommitTemporaryFile(const std::filesystem::path& temporaryPath, const std::string& fileName);

    // The temporary file name used while `fileName` is written.
    static std::string TemporaryFileName(const std::string& fileName);

    // True for "vynsave_slot*.json", ignoring ASCII letter case.
    static bool MatchesBoxSlotPattern(const std::string& fileName);

    // Files larger than this are not preference files; reading one fails instead of filling memory.
    static constexpr std::uintmax_t MaxFileBytes = 16u * 1024u * 1024u;

private:
    std::filesystem::path PathOf(const std::string& fileName) const;
    // `base`, or `base` with "-2", "-3", ... when a file of that name exists.
    std::string FreshName(const std::string& base) const;

    std::filesystem::path folder_;
};

} // namespace Vinesnap::Framework::Core
