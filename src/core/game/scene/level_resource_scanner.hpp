#pragma once

#include "core/game/mascot/mawbit_skin_definition.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// What a level scan reads besides the document: the selected mascot skin and the manifest skins,
// the menu theme, the date, the pack's mascot platform and its level files. Taken on the game
// thread, so that a scan on a pool thread reads nothing that may change under it.
struct LevelScanSnapshot {
    int pack = 0;
    // 0 the classic look, else 1-based into skins.
    int selectedSkin = 0;
    std::vector<MawbitSkinDefinition> skins;
    bool fizzworkTheme = false;
    LocalDateTime date;
    std::string supportResource;
    // The pack's level file names, blank ones included.
    std::vector<std::string> levelNames;

    static LevelScanSnapshot Take(int pack);
};

// The resources a level needs before it is shown, from its document alone: every element and a
// few attributes name resources, plus what every level needs and the night, water and Christmas
// variants. Names come once each, in the order they were first added, none blank. Keeps no state.
class LevelResourceScanner {
public:
    LevelResourceScanner() = delete;

    // The resources every level needs, in order.
    static const std::vector<std::string>& AlwaysLoadedLevelResources();

    // Empty for a missing root (no log); otherwise logs the scan at Debug.
    static std::vector<std::string> GetRequiredResources(const pugi::xml_node& root, int pack);
    static std::vector<std::string> GetRequiredResources(const pugi::xml_node& root, const LevelScanSnapshot& snapshot);
    // The union over the pack's level files (blank names skipped; each level logs its scan).
    static std::set<std::string> GetBoxResources(int pack);
    // The same from a snapshot: safe on a pool thread.
    static std::set<std::string> GetBoxResources(const LevelScanSnapshot& snapshot);
};

// What the level loader asks of a document before any object exists.
class NormalRopeLoad {
public:
    NormalRopeLoad() = delete;

    // A `lantern` anywhere below the root has `candyCaptured` true (flag rule).
    static bool CandyStartsInLantern(const pugi::xml_node& root);
};

} // namespace Vinesnap::GameMain
