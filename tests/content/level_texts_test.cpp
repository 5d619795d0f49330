#include "content/content_files.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>

namespace {

using namespace Vinesnap::ContentTests;

// Keys the level files ask for: the map's display name and the texts of tutorial prompts.
void CollectTextKeys(const pugi::xml_node& node, const std::string& file,
                     std::set<std::pair<std::string, std::string>>& keys) {
    for (const pugi::xml_node& child : node.children()) {
        const std::string name = child.name();
        const char* key = name == "map"            ? child.attribute("levelName").value()
                          : name == "tutorialText" ? child.attribute("text").value()
                                                   : "";
        if (*key != '\0') {
            keys.emplace(key, file);
        }
        CollectTextKeys(child, file, keys);
    }
}

TEST(LevelTextsTest, EveryLevelTextKeyIsTranslated) {
    const std::filesystem::path maps = ContentRoot() / "maps";
    std::set<std::pair<std::string, std::string>> keys;
    if (std::filesystem::is_directory(maps)) {
        for (const auto& entry : std::filesystem::directory_iterator(maps)) {
            if (entry.path().extension() != ".xml") {
                continue;
            }
            pugi::xml_document document;
            ASSERT_TRUE(document.load_file(entry.path().c_str())) << entry.path();
            CollectTextKeys(document, entry.path().filename().string(), keys);
        }
    }
    for (const std::string& code : LocaleCodes()) {
        const LocaleTable table = ReadLocale(code);
        for (const auto& [key, file] : keys) {
            EXPECT_TRUE(table.contains(key)) << code << " lacks " << key << " (asked for by " << file << ")";
        }
    }
}

} // namespace
