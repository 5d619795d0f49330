// The shipped levels are the game's widest test of its loaders: every object element, every
// variant of an object a level author can ask for and every level setting must be played in at
// least one of them, so that a loader nobody uses cannot rot unnoticed.

#include "content/content_files.hpp"

#include "core/game/scene/game_scene.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vinesnap::ContentTests::ContentRoot;
using Vinesnap::GameMain::GameScene;

const std::vector<std::unique_ptr<pugi::xml_document>>& ShippedLevels() {
    static const std::vector<std::unique_ptr<pugi::xml_document>> levels = [] {
        std::vector<std::unique_ptr<pugi::xml_document>> read;
        for (const auto& entry : std::filesystem::directory_iterator(ContentRoot() / "maps")) {
            if (entry.path().extension() != ".xml") {
                continue;
            }
            auto document = std::make_unique<pugi::xml_document>();
            const pugi::xml_parse_result parsed = document->load_file(entry.path().c_str());
            EXPECT_TRUE(parsed) << entry.path() << ": " << parsed.description();
            read.push_back(std::move(document));
        }
        return read;
    }();
    return levels;
}

// Calls `visit` with every element of every shipped level.
void ForEachElement(const std::function<void(const pugi::xml_node&)>& visit) {
    for (const auto& level : ShippedLevels()) {
        for (const pugi::xpath_node& element : level->select_nodes("//*")) {
            visit(element.node());
        }
    }
}

bool Truthy(const pugi::xml_node& element, const char* attribute) {
    const std::string_view value = element.attribute(attribute).value();
    return value == "true" || value == "1";
}

bool Has(const pugi::xml_node& element, const char* attribute) {
    return !element.attribute(attribute).empty();
}

TEST(LevelCoverageTest, EveryObjectElementTheLoadersKnowIsInAShippedLevel) {
    ASSERT_GT(ShippedLevels().size(), 0u);
    std::set<std::string, std::less<>> used;
    ForEachElement([&](const pugi::xml_node& element) { used.emplace(element.name()); });
    for (const std::string_view name : GameScene::ObjectElementNames()) {
        EXPECT_TRUE(used.contains(name)) << "no shipped level has a <" << name << "> element";
    }
}

TEST(LevelCoverageTest, EveryObjectVariantAndLevelSettingIsInAShippedLevel) {
    using Test = std::function<bool(const pugi::xml_node&)>;
    auto element = [](const char* name, Test test) {
        return [name, test](const pugi::xml_node& e) { return std::string_view(e.name()) == name && test(e); };
    };
    auto flag = [](const char* attribute) {
        return [attribute](const pugi::xml_node& e) { return Truthy(e, attribute); };
    };
    auto has = [](const char* attribute) { return [attribute](const pugi::xml_node& e) { return Has(e, attribute); }; };
    auto moving = [](const pugi::xml_node& e) { return Has(e, "path") && Has(e, "moveSpeed"); };
    auto spike = [](Test test) {
        return [test](const pugi::xml_node& e) {
            const std::string_view name = e.name();
            return (name.starts_with("spike") || name == "electro") && test(e);
        };
    };
    const struct {
        const char* what;
        Test test;
    } variants[] = {
        {"a hook with a wheel", element("grab", flag("wheel"))},
        {"a hook on a suction cup", element("grab", flag("kickable"))},
        {"a hook on a rail", element("grab", has("moveLength"))},
        {"a hook a bee carries along a path", element("grab", moving)},
        {"a hook with a spider", element("grab", flag("spider"))},
        {"a rope launcher", element("grab", flag("gun"))},
        {"an invisible hook", element("grab", flag("invisible"))},
        {"a rope that does not break", element("grab",
                                               [](const pugi::xml_node& e) {
                                                   return std::string_view(e.attribute("breakable").value()) == "false";
                                               })},
        {"a hook an axe chops", element("grab", flag("axed"))},
        {"a hook a bomb blasts", element("grab", flag("bombed"))},
        {"a reaching hook", element("grab",
                                    [](const pugi::xml_node& e) {
                                        return Has(e, "radius") &&
                                               std::string_view(e.attribute("radius").value()) != "-1";
                                    })},
        {"a timed star", element("star", has("timeout"))},
        {"a moving star", element("star", moving)},
        {"spikes a button turns", spike(has("toggled"))},
        {"moving spikes", spike(moving)},
        {"a ghost that turns into a bubble", element("ghost", flag("bubble"))},
        {"a ghost that turns into a pad", element("ghost", flag("bouncer"))},
        {"a ghost that turns into a hook", element("ghost", flag("grab"))},
        {"a turnable rocket", element("rocket", flag("isRotatable"))},
        {"a lantern on a path", element("lantern", moving)},
        {"a night level", element("gameDesign", flag("nightLevel"))},
        {"a level with water", element("gameDesign", has("water"))},
        {"a candy in two halves", element("gameDesign", flag("twoParts"))},
        {"connected candies", element("gameDesign", flag("candiesConnected"))},
        {"the mobile physics model", element("gameDesign", flag("useMobilePhysics"))},
        {"the rocket physics model", element("gameDesign", flag("useChronohopRocketPhysics"))},
        {"a custom gravity",
         [](const pugi::xml_node& e) {
             return std::string_view(e.name()) == "gameDesign" &&
                    (Has(e, "globalGravityX") || Has(e, "globalGravityY"));
         }},
        {"a driven candy", element("candy", flag("isDriven"))},
        {"a map wider than the screen",
         element("map", [](const pugi::xml_node& e) { return e.attribute("width").as_float() > 853.0f; })},
        {"a map taller than the screen",
         element("map", [](const pugi::xml_node& e) { return e.attribute("height").as_float() > 480.0f; })},
    };
    for (const auto& variant : variants) {
        bool found = false;
        ForEachElement([&](const pugi::xml_node& e) { found = found || variant.test(e); });
        EXPECT_TRUE(found) << "no shipped level has " << variant.what;
    }

    // Two mascots in one level, for the chat greeting.
    bool twoMascots = false;
    for (const auto& level : ShippedLevels()) {
        twoMascots = twoMascots || level->select_nodes("//target").size() >= 2;
    }
    EXPECT_TRUE(twoMascots) << "no shipped level has two mascots";
}

} // namespace
