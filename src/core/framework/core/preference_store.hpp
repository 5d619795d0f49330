#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Core {

// The folder that holds the preference and save-slot files, as the preferences see it. The desktop
// build uses FilePreferenceStore; tests install one over a temporary folder or an in-memory fake.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    // Creates the folder if missing and replaces the named file with the text (UTF-8, no byte-order
    // mark). A failed write leaves the previous file as it was. Throws on failure.
    virtual void Write(const std::string& fileName, const std::string& text) = 0;

    // The whole file, or nothing when it does not exist. Throws when it exists but cannot be read.
    virtual std::optional<std::string> Read(const std::string& fileName) = 0;

    // Names (no folder) of the files that match "vynsave_slot*.json" in the top folder, in the
    // order the file system lists them; empty when the folder does not exist.
    virtual std::vector<std::string> EnumerateBoxSlots() = 0;

    // Moves an unreadable file out of the way under a name that no reader picks up again and
    // answers that name. Throws when the file cannot be kept.
    virtual std::string KeepCorruptFile(const std::string& fileName, const std::string& timeStamp) = 0;

    // Copies a file that is about to be replaced to a name that no reader picks up again
    // ("<name>.<label>", made unique) and answers that name, or none when there is no such file;
    // the file itself stays. Throws when the copy cannot be made.
    virtual std::optional<std::string> KeepCopy(const std::string& fileName, const std::string& label) = 0;

    // Removes a file whose data now lives in `keptFileName`, unless both names are the same file
    // (a file system that ignores letter case). Throws on failure.
    virtual void RetireFile(const std::string& fileName, const std::string& keptFileName) = 0;
};

} // namespace Vinesnap::Framework::Core
