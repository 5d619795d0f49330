#pragma once

#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// The level file names by pack and level: "<pack + 1>_<level + 1>.xml" in the content folder
// "maps" (the first level of the first pack is 1_1.xml).
class LevelsList {
public:
    // One row per playable pack, max(1, the longest pack) columns; cells beyond a pack's levels
    // are empty. Built from the pack catalogue on first use.
    static const std::vector<std::vector<std::string>>& LevelNames();

    // Tests: build the table again on next use (PackConfig::ResetForTesting calls this).
    static void ResetForTesting();
};

} // namespace Vinesnap::GameMain
