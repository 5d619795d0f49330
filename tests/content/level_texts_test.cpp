/*
 * Reads the XML of each level file and checks the texts it asks for against the locale tables. One
 * recursive walker hands each element, with its file name, to a callback. The first test uses it
 * to gather text keys, then looks every key up in every locale; the second checks the locale
 * attribute of tutorial elements on the spot.
 */
#include "content/content_files.hpp"

#include "core/framework/language_helper.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;
using Vinesnap::Framework::LanguageHelper;

// Calls `visit` with every element of every level file, and the file's name.
void ForEachLevelElement(const std::function<void(const pugi::xml_node&, const std::string&)>& visit) {
    const std::filesystem::path maps = ContentRoot() / "maps";
    // With no maps folder nothing is visited, so both tests then pass without checking a level.
    if (!std::filesystem::is_directory(maps)) {
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(maps)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_file(entry.path().c_str());
        // A fatal assertion returns only from this helper: the remaining files go unvisited, while
        // the calling test carries on, already marked as failed.
        ASSERT_TRUE(parsed) << entry.path() << ": " << parsed.description();
        const std::string file = entry.path().filename().string();
        // The lambda calls itself, so it needs a named std::function type rather than auto.
        std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& node) {
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() == pugi::node_element) {
                    visit(child, file);
                    walk(child);
                }
            }
        };
        walk(document);
    }
}

TEST(LevelTextsTest, EveryLevelNameAndPromptTextIsTranslated) {
    struct Use {
        std::string key;
        std::string file;
    };
    std::vector<Use> uses;
    ForEachLevelElement([&](const pugi::xml_node& element, const std::string& file) {
        const std::string name = element.name();
        // pugixml gives an empty string for a missing attribute, so an element without one yields
        // an empty key and is skipped below.
        const std::string key = name == "map"            ? element.attribute("levelName").value()
                                : name == "tutorialText" ? element.attribute("text").value()
                                                         : "";
        if (!key.empty()) {
            uses.push_back({key, file});
        }
    });
    for (const std::string& code : LocaleCodes()) {
        const LocaleTable table = ReadLocale(code);
        for (const Use& use : uses) {
            EXPECT_TRUE(table.contains(use.key))
                << code << " lacks " << use.key << " (asked for by " << use.file << ")";
        }
    }
}

TEST(LevelTextsTest, EveryTutorialPromptNamesAUiLanguage) {
    // A prompt shows only in the language its locale names, so one without it never shows.
    ForEachLevelElement([](const pugi::xml_node& element, const std::string& file) {
        const std::string name = element.name();
        // "tutorial" has 8 letters, so the size of 10 admits names with two more characters, such
        // as "tutorial01"; "tutorialText" has 12 and is matched by name.
        if (name == "tutorialText" || (name.starts_with("tutorial") && name.size() == 10)) {
            const std::string locale = element.attribute("locale").value();
            EXPECT_TRUE(LanguageHelper::IsUiLanguageCode(locale))
                << file << ": " << name << " has locale \"" << locale << "\"";
        }
    });
}

} // namespace
