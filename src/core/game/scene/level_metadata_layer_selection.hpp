#pragma once

#include <pugixml.hpp>

#include <vector>

namespace Vinesnap::GameMain {

// Which containers of a level document the settings are read from: every child of the root in
// document order, except that of the "settings" layers only the first counts.
class LevelMetadataLayerSelection {
public:
    LevelMetadataLayerSelection() = delete;

    static std::vector<pugi::xml_node> SelectLayers(const pugi::xml_node& root);
    // A `layer` whose `name` is "settings" in any letter case.
    static bool IsSettingsLayer(const pugi::xml_node& element);
};

} // namespace Vinesnap::GameMain
