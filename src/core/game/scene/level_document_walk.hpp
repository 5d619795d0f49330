#pragma once

#include <pugixml.hpp>

namespace Vinesnap::GameMain {

// Visits every element below root (not root itself) in document order, at any depth, without
// recursion: a file nested a hundred thousand deep walks in constant stack.
template <class Visit> void ForEachDescendantElement(const pugi::xml_node& root, Visit&& visit) {
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_element) {
            visit(node);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            return;
        }
        node = node.next_sibling();
    }
}

} // namespace Vinesnap::GameMain
