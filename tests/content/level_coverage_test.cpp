// The shipped levels are the game's widest test of its loaders: every object element, every
// variant of an object a level author can ask for, every level setting and every word of the
// prompt language must be played in at least one of them, so that a loader nobody uses cannot rot
// unnoticed.

#include "content/content_files.hpp"
#include "content/generated_content.hpp"

#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/mascot/chat_greeting.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/tutorials/fake_tutorial_world.hpp"
#include "core/game/tutorials/tutorial_data_error.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_elements.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vinesnap::ContentTests::ContentRoot;
using namespace Vinesnap::GameMain;

// Loads the map files once and asks, feature by feature, whether at least one shipped level uses
// it. ShippedLevelFiles() owns the parsed documents; ShippedLevels() and ShippedPrompts() are
// built from it on first use and point into it, so its list must not change afterwards. Object and
// level settings are looked up in the raw XML through ForEachElement, and prompts through
// AnyPrompt, after the game's own loader has parsed them. A failure therefore usually means that a
// level has to gain the named feature, or that a level was edited and lost its last use of it.
struct ShippedLevel {
    std::string name; // "1_1" for maps/1_1.xml
    // Held by pointer so that the document keeps its address when the vector grows; other lists
    // keep pointers and nodes that refer to it.
    std::unique_ptr<pugi::xml_document> document;
};

// The static is filled on the first call and then shared by all tests of the run.
// directory_iterator promises no order, so nothing may depend on which level comes first.
const std::vector<ShippedLevel>& ShippedLevelFiles() {
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<ShippedLevel> read;
        for (const auto& entry : std::filesystem::directory_iterator(ContentRoot() / "maps")) {
            if (entry.path().extension() != ".xml") {
                continue;
            }
            auto document = std::make_unique<pugi::xml_document>();
            const pugi::xml_parse_result parsed = document->load_file(entry.path().c_str());
            // A map that does not parse is reported in whichever test asks first. It still enters
            // the list, with whatever the parser kept of it.
            EXPECT_TRUE(parsed) << entry.path() << ": " << parsed.description();
            read.push_back({entry.path().stem().string(), std::move(document)});
        }
        return read;
    }();
    return levels;
}

// The same documents as plain pointers, for tests that do not need the level's name. They stay
// valid because the owning list is also static and constant.
const std::vector<const pugi::xml_document*>& ShippedLevels() {
    static const std::vector<const pugi::xml_document*> documents = [] {
        std::vector<const pugi::xml_document*> all;
        for (const ShippedLevel& level : ShippedLevelFiles()) {
            all.push_back(level.document.get());
        }
        return all;
    }();
    return documents;
}

// Calls `visit` with every element of every shipped level.
void ForEachElement(const std::function<void(const pugi::xml_node&)>& visit) {
    for (const auto& level : ShippedLevels()) {
        // The query selects elements at any depth, the root included, but no text or comments.
        for (const pugi::xpath_node& element : level->select_nodes("//*")) {
            visit(element.node());
        }
    }
}

// Accepts exactly "true" or "1". "True" is false here, and so is a missing attribute, whose value
// reads as "".
bool Truthy(const pugi::xml_node& element, const char* attribute) {
    const std::string_view value = element.attribute(attribute).value();
    return value == "true" || value == "1";
}

// Asks whether the attribute exists, not whether it has text: pugixml's empty() is true for an
// absent attribute, so path="" still counts as present.
bool Has(const pugi::xml_node& element, const char* attribute) {
    return !element.attribute(attribute).empty();
}

TEST(LevelCoverageTest, EveryObjectElementTheLoadersKnowIsInAShippedLevel) {
    ASSERT_GT(ShippedLevels().size(), 0u);
    // The transparent comparison lets contains() take a string_view without making a string.
    std::set<std::string, std::less<>> used;
    ForEachElement([&](const pugi::xml_node& element) { used.emplace(element.name()); });
    // The names come from the scene itself, so an element added there is demanded of the levels
    // with no change here.
    for (const std::string_view name : GameScene::ObjectElementNames()) {
        EXPECT_TRUE(used.contains(name)) << "no shipped level has a <" << name << "> element";
    }
}

TEST(LevelCoverageTest, EveryObjectVariantAndLevelSettingIsInAShippedLevel) {
    using Test = std::function<bool(const pugi::xml_node&)>;
    // Narrows a test to elements of one name. The name and the test are captured by value because
    // the returned function outlives this call.
    auto element = [](const char* name, Test test) {
        return [name, test](const pugi::xml_node& e) { return std::string_view(e.name()) == name && test(e); };
    };
    auto flag = [](const char* attribute) {
        return [attribute](const pugi::xml_node& e) { return Truthy(e, attribute); };
    };
    auto has = [](const char* attribute) { return [attribute](const pugi::xml_node& e) { return Has(e, attribute); }; };
    // Needs both attributes on the same element; a path without a moveSpeed does not count as
    // moving.
    auto moving = [](const pugi::xml_node& e) { return Has(e, "path") && Has(e, "moveSpeed"); };
    // Takes each element whose name starts with "spike", and "electro" as well, so any of them can
    // supply the variant.
    auto spike = [](Test test) {
        return [test](const pugi::xml_node& e) {
            const std::string_view name = e.name();
            return (name.starts_with("spike") || name == "electro") && test(e);
        };
    };
    // Each row pairs the words of the failure message with a test on a single element, so the
    // conditions of a row must meet in one element. Missing numbers read as 0, so a map without a
    // width or height cannot pass for a large one.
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
                                                   // A rope counts only when the attribute is spelled
                                                   // out as "false"; leaving it away does not.
                                                   return std::string_view(e.attribute("breakable").value()) == "false";
                                               })},
        {"a hook an axe chops", element("grab", flag("axed"))},
        {"a hook a bomb blasts", element("grab", flag("bombed"))},
        {"a reaching hook", element("grab",
                                    [](const pugi::xml_node& e) {
                                        // The radius must be written and differ from "-1". The
                                        // comparison is on text, so a hook with no radius
                                        // attribute does not count either.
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
             // One axis is enough, whatever its value.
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
        // Once found is true the test is no longer called, though the walk goes on to the end.
        ForEachElement([&](const pugi::xml_node& e) { found = found || variant.test(e); });
        EXPECT_TRUE(found) << "no shipped level has " << variant.what;
    }

    // Two mascots in one level, for the chat greeting.
    bool twoMascots = false;
    for (const auto& level : ShippedLevels()) {
        // Counted within each document, so two levels with one target each do not make a pair.
        twoMascots = twoMascots || level->select_nodes("//target").size() >= 2;
    }
    EXPECT_TRUE(twoMascots) << "no shipped level has two mascots";
}

// One prompt of a shipped level as the game's loader reads it.
struct ShippedPrompt {
    const ShippedLevel* level;
    // The XML is kept beside the parsed result because parsing loses how a value was written, such
    // as a colour in hexadecimal or a list of eases.
    pugi::xml_node element;
    TutorialPromptLoader::ParsedTutorial parsed;
};

// Parses the prompts once for all tests, with a fake world in place of a running game. Director,
// tints and factory serve all levels, while the loader is made anew for each one, as it takes the
// level's name and whether the candy is in two halves.
const std::vector<ShippedPrompt>& ShippedPrompts() {
    static const std::vector<ShippedPrompt> prompts = [] {
        std::vector<ShippedPrompt> all;
        Vinesnap::Testing::FakeTutorialWorld world;
        TutorialDirector director(&world);
        TutorialSignTints tints;
        TutorialVisualFactory factory(&tints);
        for (const ShippedLevel& level : ShippedLevelFiles()) {
            // A level without a gameDesign element or without the attribute gives "", which counts
            // as one whole candy. No null check is needed, because pugixml's empty nodes and
            // attributes can be asked for values.
            const std::string_view twoParts =
                level.document->select_node("//gameDesign").node().attribute("twoParts").value();
            const TutorialPromptLoader loader(&director, &factory, level.name, "en",
                                              Vinesnap::Framework::Helpers::EqualsIgnoringCase(twoParts, "true"),
                                              3.0f, 0.0f, 0.0f, 0, 0);
            for (const pugi::xml_node& element : Vinesnap::Testing::CollectTutorialElements(*level.document)) {
                try {
                    // Parse runs before anything is added, so a prompt that throws leaves no
                    // half-filled entry and the loop goes on with the next one.
                    all.push_back({&level, element, loader.Parse(element)});
                } catch (const TutorialDataError&) {
                    // TutorialElementsTest reports it; an invalid prompt teaches nothing here.
                }
            }
        }
        return all;
    }();
    return prompts;
}

// False for an empty list, so levels without any readable prompt fail the coverage tests instead
// of passing them.
bool AnyPrompt(const std::function<bool(const ShippedPrompt&)>& test) {
    const std::vector<ShippedPrompt>& prompts = ShippedPrompts();
    return std::any_of(prompts.begin(), prompts.end(), test);
}

TEST(LevelCoverageTest, EveryPromptEventStartsAPromptInAShippedLevel) {
    ASSERT_GT(ShippedPrompts().size(), 0u);
    // Walks the enumeration by number from 0 up to TutorialEventCount, so a new event inside that
    // range is demanded at once.
    for (int i = 0; i < TutorialEventCount; ++i) {
        const auto event = static_cast<TutorialEvent>(i);
        EXPECT_TRUE(AnyPrompt([&](const ShippedPrompt& p) { return p.parsed.Trigger.Event == event; }))
            << "no shipped prompt starts on showOn=\"" << TutorialEvents::Name(event) << "\"";
    }
}

// Checks both ways: what the prompts carry must be in the list, and what is in the list must be
// carried by some prompt. A new attribute therefore needs an entry here and a shipped level that
// uses it.
TEST(LevelCoverageTest, EveryPromptAttributeAndSignIsInAShippedLevel) {
    // What a prompt element may carry; "rotateSpeed" belongs to the classic mover of a path
    // without a motion. A shipped attribute outside this list is a typo that the loader ignores.
    const std::set<std::string, std::less<>> attributes = {
        "showOn",     "inArea", "subject", "delay",     "fadeIn",    "duration", "fadeOut",     "opacity",
        "color",      "angle",  "size",    "lineHeight", "repeat",   "moveDelay", "moveSpeed", "path",
        "ease",       "locale", "group",   "x",          "y",        "width",     "text",      "rotateSpeed",
    };
    std::set<std::string, std::less<>> used;
    for (const ShippedPrompt& prompt : ShippedPrompts()) {
        for (const pugi::xml_attribute& attribute : prompt.element.attributes()) {
            // Reads the element and not the parsed prompt, and names the level and the element so
            // that a misspelled attribute can be found.
            EXPECT_TRUE(attributes.contains(attribute.name()))
                << prompt.level->name << ": <" << prompt.element.name() << "> has an attribute no loader reads: "
                << attribute.name();
            used.emplace(attribute.name());
        }
    }
    for (const std::string& attribute : attributes) {
        EXPECT_TRUE(used.contains(attribute)) << "no shipped prompt has the attribute " << attribute;
    }
    // Quads count from 0 and the signs in the message from 1, with two digits: quad 8 is reported
    // as sign 09 and quad 9 as sign 10.
    for (int quad = 0; quad < 11; ++quad) {
        EXPECT_TRUE(AnyPrompt([&](const ShippedPrompt& p) { return p.parsed.Quad == quad; }))
            << "no shipped level shows the sign tutorial" << (quad < 9 ? "0" : "") << quad + 1;
    }
}

TEST(LevelCoverageTest, EveryWayAPromptPlaysIsInAShippedLevel) {
    using Test = std::function<bool(const ShippedPrompt&)>;
    auto subject = [](TutorialSubject s) { return [s](const ShippedPrompt& p) { return p.parsed.Trigger.Subject == s; }; };
    auto ease = [](TutorialEase e) {
        // A prompt without a motion is turned away before its eases are read. One leg with the
        // wanted ease is enough.
        return [e](const ShippedPrompt& p) {
            return p.parsed.Motion && std::ranges::find(p.parsed.Motion->Eases, e) != p.parsed.Motion->Eases.end();
        };
    };
    // Tests the attribute as written. A missing attribute fails first; otherwise prompts with no
    // colour at all would count as "written as channels", because "" does not start with '#'.
    auto text = [](std::string_view attribute, auto test) {
        return [attribute, test](const ShippedPrompt& p) {
            // Copied into a string because a string_view need not end in a null character, which
            // pugixml's lookup requires.
            const pugi::xml_attribute value = p.element.attribute(std::string(attribute).c_str());
            return !value.empty() && test(std::string_view(value.value()));
        };
    };
    // All conditions of a row must hold for the same prompt. Rows that use the text helper or the
    // element look at the XML; the others look at what the loader made of it, so a default the
    // loader fills in can satisfy them too.
    const struct {
        const char* what;
        Test test;
    } variants[] = {
        {"a prompt for any candy", subject(TutorialSubject::Any)},
        {"a prompt for the first candy", subject(TutorialSubject::Primary)},
        {"a prompt for the left half of a candy", subject(TutorialSubject::Left)},
        {"a prompt for the right half of a candy", subject(TutorialSubject::Right)},
        {"a prompt that an event starts only in an area",
         [](const ShippedPrompt& p) {
             // Prompts started by CandyMoved do not count even with an area, so some other event
             // has to be tied to one.
             return p.parsed.Trigger.Area && p.parsed.Trigger.Event != TutorialEvent::CandyMoved;
         }},
        {"a prompt that waits before it shows", [](const ShippedPrompt& p) { return p.parsed.Delay > 0.0f; }},
        {"a prompt that shows at once", [](const ShippedPrompt& p) { return p.parsed.FadeIn == 0.0f; }},
        {"a prompt that stays once shown", [](const ShippedPrompt& p) { return p.parsed.Hold == -1.0f; }},
        {"a prompt that plays several times", [](const ShippedPrompt& p) { return p.parsed.Repeat > 1; }},
        {"a prompt that plays endlessly", [](const ShippedPrompt& p) { return p.parsed.Repeat == -1; }},
        {"a half-transparent prompt", [](const ShippedPrompt& p) { return p.parsed.Opacity < 1.0f; }},
        {"a tinted sign", [](const ShippedPrompt& p) { return !p.parsed.IsText && p.parsed.Color; }},
        {"a tinted text", [](const ShippedPrompt& p) { return p.parsed.IsText && p.parsed.Color; }},
        {"a colour written in hexadecimal", text("color", [](std::string_view v) { return v.starts_with('#'); })},
        {"a colour written as channels", text("color", [](std::string_view v) { return !v.starts_with('#'); })},
        {"a turned prompt", [](const ShippedPrompt& p) { return p.parsed.Angle != 0.0f; }},
        {"a text drawn larger or smaller", [](const ShippedPrompt& p) { return p.parsed.SizeScale != 1.0f; }},
        {"a text with other line spacing", [](const ShippedPrompt& p) { return p.parsed.LineHeightScale != 1.0f; }},
        {"a motion path of several legs",
         [](const ShippedPrompt& p) { return p.parsed.Motion && p.parsed.Motion->Offsets.size() >= 2; }},
        {"a motion that rests before it moves",
         [](const ShippedPrompt& p) { return p.parsed.Motion && p.parsed.Motion->MoveDelay > 0.0f; }},
        {"a motion leg without easing", ease(TutorialEase::None)},
        {"a motion leg easing in", ease(TutorialEase::In)},
        {"a motion leg easing out", ease(TutorialEase::Out)},
        {"an ease for each leg", text("ease", [](std::string_view v) { return v.find(',') != v.npos; })},
        {"a prompt on the classic mover",
         [](const ShippedPrompt& p) { return !p.parsed.Motion && !p.element.attribute("path").empty(); }},
    };
    for (const auto& variant : variants) {
        EXPECT_TRUE(AnyPrompt(variant.test)) << "no shipped level has " << variant.what;
    }

    // A group only teaches when one of its prompts can stand in for another of the same language.
    std::map<std::string, int> groupSizes;
    for (const ShippedPrompt& prompt : ShippedPrompts()) {
        // Counts one language only. Otherwise a single prompt with an English and a German text
        // would look like a group of two.
        if (prompt.parsed.Group && prompt.parsed.Locale == "en") {
            // The level's name is part of the key because equal group names in different levels
            // are different groups: group "a" of level 1_1 is counted under "1_1/a".
            ++groupSizes[prompt.level->name + "/" + *prompt.parsed.Group];
        }
    }
    EXPECT_TRUE(std::ranges::any_of(groupSizes, [](const auto& group) { return group.second >= 2; }))
        << "no shipped level has a group of prompts that exclude each other";
}

TEST(LevelCoverageTest, EveryPacksFirstLevelShowsTheGestureWithAMovingSign) {
    std::set<std::string> packs;
    for (const ShippedLevel& level : ShippedLevelFiles()) {
        // The pack is what stands before the first underscore, so "1_1" and "1_10" both give "1".
        // A name without an underscore is taken whole, and a level of that name followed by "_1"
        // is then demanded.
        packs.insert(level.name.substr(0, level.name.find('_')));
    }
    ASSERT_FALSE(packs.empty());
    for (const std::string& pack : packs) {
        // One prompt has to meet all four conditions: in the pack's first level, a sign and not a
        // text, with a motion, and for English. A still sign next to a moving text is not enough.
        EXPECT_TRUE(AnyPrompt([&](const ShippedPrompt& p) {
            return p.level->name == pack + "_1" && !p.parsed.IsText && p.parsed.Motion && p.parsed.Locale == "en";
        })) << "level " << pack << "-1 shows no sign moving along the gesture";
    }
}

TEST(LevelCoverageTest, AShippedLevelForcesAMascotSkin) {
    std::vector<MawbitSkinDefinition> skins;
    // Reads the manifest with the game's own reader, so the number of skins follows the generated
    // content instead of being fixed here.
    ASSERT_NO_THROW(MawbitSkinRegistry::ReadManifest(
        Vinesnap::ContentTests::ReadFile(Vinesnap::ContentTests::GeneratedRoot() / "images" / "animations" /
                                         "mawbit_skins.json"),
        skins));
    ASSERT_FALSE(skins.empty());
    // 1 forces the classic look; 2 .. skins + 1 force a skin of the manifest.
    bool forced = false;
    for (const pugi::xml_document* level : ShippedLevels()) {
        for (const pugi::xpath_node& target : level->select_nodes("//target")) {
            // A target without the attribute, or with one that is not a number, reads as 0 and
            // forces nothing.
            const int type = target.node().attribute("targetType").as_int();
            // With three skins in the manifest the types 2, 3 and 4 count, while 1 and 5 do not.
            forced = forced || (type >= 2 && type <= static_cast<int>(skins.size()) + 1);
        }
    }
    EXPECT_TRUE(forced) << "no shipped level forces a skin of the manifest with targetType";
}

TEST(LevelCoverageTest, AShippedLevelHasTwoMascotsOneAboveTheOther) {
    bool upAndDown = false;
    for (const pugi::xml_document* level : ShippedLevels()) {
        const pugi::xpath_node_set targets = level->select_nodes("//target");
        // Looks only at levels with exactly two targets, as the greeting is worked out from two
        // positions.
        if (targets.size() != 2) {
            continue;
        }
        const pugi::xml_node a = targets[0].node();
        const pugi::xml_node b = targets[1].node();
        // The game's own rule decides from the two positions, so this test holds no distances or
        // angles that would have to follow a change there.
        const ChatGreetingStates states =
            ChatGreeting::ResolveStates(a.attribute("x").as_float(), a.attribute("y").as_float(),
                                        b.attribute("x").as_float(), b.attribute("y").as_float());
        // Valid is checked before the state is used. Either direction will do, since which target
        // comes first in the file decides whether the first one greets up or down; a sideways
        // greeting does not count.
        upAndDown = upAndDown || (states.Valid && (states.First == TargetAnimationState::GreetUp ||
                                                   states.First == TargetAnimationState::GreetDown));
    }
    EXPECT_TRUE(upAndDown) << "no shipped level has two mascots that greet each other up and down";
}

} // namespace
