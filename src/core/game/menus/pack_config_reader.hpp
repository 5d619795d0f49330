#pragma once

#include "core/game/menus/pack_definition.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

// Everything the pack catalogue reads from the manifest "packlist.json" and its pack files.
struct PackCatalogueContents {
    std::vector<PackDefinition> Packs;
    std::optional<std::string> IntroVideo;
    std::optional<std::string> OutroVideo;
};

// Reads the manifest and the pack files it names into the catalogue's contents.
//
// Files are strict JSON. A missing or unreadable manifest falls back to the one default pack file;
// everything else that is wrong (a missing pack file, a malformed entry or property, an absurd
// count, a catalogue without any pack) throws Framework::Core::InvalidDataError with a
// message that names the file and the fault.
class PackConfigReader {
public:
    // The bytes of a content file; throws when it cannot be read.
    using OpenFileFunction = std::function<std::string(const std::string& relativePath)>;
    using ResourceNameTest = std::function<bool(std::string_view name)>;

    PackConfigReader(OpenFileFunction openFile, ResourceNameTest isValidResourceName);

    PackCatalogueContents Read() const;

    // After Read() threw: the file it was reading, and why that file could not be opened or parsed
    // (empty when it was read and what it holds is at fault).
    const std::string& FailedFile() const { return failedFile_; }
    const std::string& FailedFileCause() const { return failedFileCause_; }

    static constexpr std::string_view ManifestFileName = "packlist.json";
    static constexpr std::string_view DefaultPackFileName = "vynoriginal_packs.json";

    // Bounds that no real catalogue comes near; a number beyond them is a broken file, and no
    // table is sized by it.
    static constexpr int MaxPacks = 256;
    static constexpr int MaxManifestEntries = 256;
    static constexpr int MaxLevelsPerPack = 1000;
    static constexpr int MaxSaveSlot = 99;

    struct PackListEntry {
        std::string ConfigFileName;
        std::int32_t SaveSlot = 0;
        bool ShowBoxNumber = true;

        bool operator==(const PackListEntry&) const = default;
    };

private:
    OpenFileFunction openFile_;
    ResourceNameTest isValidResourceName_;
    mutable std::string failedFile_;
    mutable std::string failedFileCause_;
};

} // namespace Vinesnap::GameMain
