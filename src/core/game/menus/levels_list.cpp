/*
 * Builds a rectangular table of names once, under a lock, and hands out a reference to it from
 * then on.
 */
#include "core/game/menus/levels_list.hpp"

#include "core/game/menus/pack_config.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

namespace Vinesnap::GameMain {

namespace {

std::mutex tableLock;
std::unique_ptr<const std::vector<std::vector<std::string>>> table;

} // namespace

const std::vector<std::vector<std::string>>& LevelsList::LevelNames() {
    std::lock_guard guard(tableLock);
    if (!table) {
        const int packs = PackConfig::get_PacksCount();
        // At least one column, so that even a row without levels has a first cell to read, which
        // is empty.
        const int columns = std::max(1, PackConfig::get_MaxLevelsInPack());
        auto names = std::make_unique<std::vector<std::vector<std::string>>>(
            static_cast<std::size_t>(packs), std::vector<std::string>(static_cast<std::size_t>(columns)));
        for (int pack = 0; pack < packs; ++pack) {
            const int levels = PackConfig::GetLevelCount(pack);
            // The indexing is unchecked, so no pack may have more levels than get_MaxLevelsInPack
            // reports.
            for (int level = 0; level < levels; ++level) {
                (*names)[static_cast<std::size_t>(pack)][static_cast<std::size_t>(level)] =
                    std::to_string(pack + 1) + "_" + std::to_string(level + 1) + ".xml";
            }
        }
        table = std::move(names);
    }
    return *table;
}

// Destroys the table, so references obtained earlier from LevelNames must no longer be used.
void LevelsList::ResetForTesting() {
    std::lock_guard guard(tableLock);
    table.reset();
}

} // namespace Vinesnap::GameMain
