/*
 * Runs the game's own tutorial loader over the tutorial elements of each .xml file directly in the
 * maps folder, so that bad level data fails here rather than in play. One fake world, one director
 * and one factory serve all levels, while a loader is built per file from the level's name and
 * two-part flag. A rejected element is recorded and the walk goes on, whereas unreadable XML ends
 * the test.
 */
#include "content/content_files.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/tutorials/fake_tutorial_world.hpp"
#include "core/game/tutorials/tutorial_data_error.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_elements.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_values.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>

namespace {

using namespace Vinesnap::ContentTests;
using namespace Vinesnap::GameMain;

TEST(TutorialElementsTest, EveryShippedTutorialElementIsValid) {
    const std::filesystem::path maps = ContentRoot() / "maps";
    ASSERT_TRUE(std::filesystem::is_directory(maps)) << maps;
    Vinesnap::Testing::FakeTutorialWorld world;
    TutorialDirector director(&world);
    TutorialSignTints tints;
    TutorialVisualFactory factory(&tints);
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(maps)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        ++levels;
        pugi::xml_document level;
        const pugi::xml_parse_result parsed = level.load_file(entry.path().c_str());
        ASSERT_TRUE(parsed) << entry.path() << ": " << parsed.description();
        const std::string file = entry.path().filename().string();
        // pugixml answers an empty handle for a missing node or attribute, so a level without the
        // flag gives an empty value and counts as not two-part.
        const std::string_view twoParts = level.select_node("//gameDesign").node().attribute("twoParts").value();
        const TutorialPromptLoader loader(&director, &factory, file, "en",
                                          Vinesnap::Framework::Helpers::EqualsIgnoringCase(twoParts, "true"), 3.0f,
                                          0.0f, 0.0f, 0, 0);
        for (const pugi::xml_node& element : Vinesnap::Testing::CollectTutorialElements(level)) {
            try {
                loader.Parse(element);
            } catch (const TutorialDataError& error) {
                ADD_FAILURE() << TutorialValues::InElement(error, element).what();
            }
        }
    }
    // Keeps an empty folder, or one without .xml files, from passing with nothing parsed.
    EXPECT_GT(levels, 0) << "no level in " << maps;
}

} // namespace
