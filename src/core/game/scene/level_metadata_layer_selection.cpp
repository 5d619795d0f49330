/*
 * Walks the root's children once and gathers the elements in order, with a flag that lets only the
 * first settings layer through.
 */
#include "core/game/scene/level_metadata_layer_selection.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

std::vector<pugi::xml_node> LevelMetadataLayerSelection::SelectLayers(const pugi::xml_node& root) {
    std::vector<pugi::xml_node> layers;
    bool settingsTaken = false;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        // In pugixml, comments and text are child nodes too; they carry no attributes.
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::string_view(child.name()) == "layer" && IsSettingsLayer(child)) {
            if (settingsTaken) {
                continue;
            }
            settingsTaken = true;
        }
        layers.push_back(child);
    }
    return layers;
}

bool LevelMetadataLayerSelection::IsSettingsLayer(const pugi::xml_node& element) {
    // A layer without a name attribute yields an empty text here and is kept as an ordinary layer.
    return Framework::Helpers::EqualsIgnoringCase(element.attribute("name").value(), "settings");
}

} // namespace Vinesnap::GameMain
