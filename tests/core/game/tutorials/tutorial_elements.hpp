#pragma once

#include <pugixml.hpp>

#include <string_view>
#include <vector>

namespace Vinesnap::Testing {

// The tutorial elements of a level ("tutorialText", "tutorial01" to "tutorial11") in document
// order over all layers, as the scene hands them to the tutorial loader.
inline std::vector<pugi::xml_node> CollectTutorialElements(const pugi::xml_node& level) {
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node node = level.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::string_view name = node.name();
        const bool sign =
            name.size() == 10 && name.starts_with("tutorial") && name >= "tutorial01" && name <= "tutorial11";
        if (name == "tutorialText" || sign) {
            elements.push_back(node);
        }
        const std::vector<pugi::xml_node> inner = CollectTutorialElements(node);
        elements.insert(elements.end(), inner.begin(), inner.end());
    }
    return elements;
}

} // namespace Vinesnap::Testing
