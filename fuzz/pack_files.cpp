// Feeds arbitrary text to the pack catalogue reader: the part before the first NUL byte is
// "packlist.json", the rest is every pack file it names. The reader must answer a catalogue or an
// InvalidDataError, never crash, and a catalogue it answers (possibly empty) stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/common/resources.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/game/menus/pack_config_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Vinesnap::GameMain::PackCatalogueContents;
    using Vinesnap::GameMain::PackConfigReader;
    using Vinesnap::GameMain::PackDefinition;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string manifest(input.substr(0, split));
    const std::string packFile(split == std::string_view::npos ? input : input.substr(split + 1));

    const PackConfigReader reader(
        [&](const std::string& path) {
            if (path == PackConfigReader::ManifestFileName) {
                if (split == std::string_view::npos) {
                    throw std::runtime_error("no manifest");
                }
                return manifest;
            }
            return packFile;
        },
        [](std::string_view name) { return Vinesnap::GameMain::Resources::IsValidResourceName(name); });
    try {
        const PackCatalogueContents contents = reader.Read();
        // A catalogue without packs is answered too (with a warning): the menu then offers none.
        if (contents.Packs.size() > static_cast<std::size_t>(PackConfigReader::MaxPacks)) {
            __builtin_trap();
        }
        for (const PackDefinition& pack : contents.Packs) {
            if (pack.LevelCount < 0 || pack.LevelCount > PackConfigReader::MaxLevelsPerPack || pack.SaveSlot < 0 ||
                pack.SaveSlot > PackConfigReader::MaxSaveSlot) {
                __builtin_trap();
            }
            for (const auto* names : {&pack.BoxBackgrounds, &pack.BoxCovers, &pack.MusicPack, &pack.MusicList}) {
                if (names->empty() || !names->back().empty()) {
                    __builtin_trap(); // every list ends with its terminator
                }
            }
        }
    } catch (const Vinesnap::Framework::Core::InvalidDataError&) {
    }
    return 0;
}
