/*
 * Checks how level XML becomes tutorial prompts, from the parsing of one element to the behaviour
 * of the loaded prompts under a director. The fixture turns XML fragments into nodes and builds
 * loaders that share one director and one visual factory; Parse is used alone for the rules of
 * single elements, and LoadAll for filtering by language, adding to the director and completing
 * the load. Invalid elements are either logged and skipped or thrown, depending on LoadAll's
 * second argument. Some tests then step the director against a fake world to see prompts trigger
 * and move.
 */
#include "core/game/tutorials/tutorial_prompt_loader.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/language_helper.hpp"
#include "core/game/tutorials/fake_tutorial_world.hpp"
#include "core/game/tutorials/tutorial_data_error.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"
#include "core/game/tutorials/tutorial_runtime.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_text.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::RGBAColor;
using Framework::Diagnostics::LogLevel;

// Refusal messages begin with this level name, so Refused puts it in front of the expected text.
constexpr const char* Source = "2_5.xml";
// The scale and the four offsets are nonzero and differ from one another, so leaving one out or
// swapping two changes the expected positions.
constexpr float Scale = 3.0f;
constexpr float OffsetX = 100.0f;
constexpr float OffsetY = 4.0f;
constexpr int MapOffsetX = 7;
constexpr int MapOffsetY = 11;
constexpr float Step = 0.016f;

// Level to design units: scale, then the offset, then the map offset. For example DesignX(10) = 10
// * 3 + 100 + 7 = 137.
float DesignX(float levelX) {
    return (levelX * Scale + OffsetX) + static_cast<float>(MapOffsetX);
}
// The same for the vertical axis, with its own offsets: DesignY(-2) = -6 + 4 + 11 = 9.
float DesignY(float levelY) {
    return (levelY * Scale + OffsetY) + static_cast<float>(MapOffsetY);
}

class TutorialPromptLoaderTest : public ::testing::Test {
protected:
    // The elements of a level fragment, in document order.
    std::vector<pugi::xml_node> Elements(const std::string& xml) {
        // A pugixml node is a handle into its document, so the document has to outlive the
        // returned nodes. Holding it by unique_ptr keeps its address fixed when the vector grows,
        // and nodes from earlier calls stay valid.
        documents.push_back(std::make_unique<pugi::xml_document>());
        // The wrapping layer gives the fragment a single root, whose children are then the
        // elements in the order written.
        EXPECT_TRUE(documents.back()->load_string(("<layer>" + xml + "</layer>").c_str())) << xml;
        std::vector<pugi::xml_node> elements;
        for (const pugi::xml_node& child : documents.back()->first_child().children()) {
            elements.push_back(child);
        }
        return elements;
    }
    // The fragment must hold at least one element, since front() on an empty vector is undefined.
    // The temporary vector may go away because the fixture keeps the document.
    pugi::xml_node Element(const std::string& xml) { return Elements(xml).front(); }

    // Builds a fresh loader on each call, while director and factory are the fixture's. Loading
    // twice through two such loaders therefore meets the same director state.
    TutorialPromptLoader Loader(std::string locale = "en", bool twoParts = false) {
        return TutorialPromptLoader(&director, &factory, Source, std::move(locale), twoParts, Scale, OffsetX, OffsetY,
                                    MapOffsetX, MapOffsetY);
    }

    // The message of the error Parse throws for the element; none when it is valid.
    std::optional<std::string> ParseError(const std::string& xml, bool twoParts = false) {
        // Only a TutorialDataError counts as a refusal; an exception of another type leaves the
        // helper and fails the test.
        try {
            Loader("en", twoParts).Parse(Element(xml));
        } catch (const TutorialDataError& error) {
            return std::string(error.what());
        }
        return std::nullopt;
    }

    void Run(float seconds) {
        // The margin keeps rounding in t from adding an update at the end. Run(0.016f) makes
        // exactly one update, and Run(0.1f) makes seven, at t = 0 to 0.096, which covers 0.112 s.
        for (float t = 0.0f; t < seconds - 1e-4f; t += Step) {
            director.Update(Step);
        }
    }

    // Members are built in this order and destroyed in reverse. The factory receives the address
    // of tints and the director that of world, so tints and world must stay declared before them.
    Testing::LogCapture logs;
    Testing::TutorialRuntime runtime;
    Testing::FakeTutorialWorld world;
    TutorialSignTints tints;
    TutorialVisualFactory factory{&tints};
    TutorialDirector director{&world};
    std::vector<std::unique_ptr<pugi::xml_document>> documents;
};

// Builds the full expected message, for example: 2_5.xml: invalid tutorial repeat="0". Comparing
// whole messages proves which attribute was refused, not merely that one was.
std::string Refused(std::string_view attribute, std::string_view value) {
    return std::string(Source) + ": invalid tutorial " + std::string(attribute) + "=\"" + std::string(value) + "\"";
}

TEST_F(TutorialPromptLoaderTest, EachElementReportsTheFirstAttributeThatBreaksItsRule) {
    std::string longPath;
    // Gives 65 well-formed points "1,0" joined by commas. The table below expects this path to be
    // refused when repeat makes it a motion and accepted when it stands alone.
    for (int i = 0; i < 65; ++i) {
        longPath += (i == 0 ? "" : ",") + std::string("1,0");
    }
    struct Case {
        std::string xml;
        std::optional<std::string> error; // none: valid
    };
    // Many rows pair a refused value with an accepted neighbour, such as repeat 101 and 100. In
    // the travel row the path 300,400 is 500 units long and takes 5 s at the default speed of 100
    // units per second, while the pass lasts 1 s fade-in + 3 s duration + 0.5 s fade-out = 4.5 s.
    // An unknown ease is refused with a path but ignored without one. Rows with two bad attributes
    // fix the order of the checks, because the first one broken is the one reported.
    const Case cases[] = {
        {R"(<tutorialText/>)", std::nullopt},
        {R"(<tutorial01/>)", std::nullopt},
        {R"(<tutorial11/>)", std::nullopt},
        {R"(<tutorial12/>)", Refused("element", "tutorial12")},
        {R"(<tutorial00/>)", Refused("element", "tutorial00")},
        {R"(<tutorialXY/>)", Refused("element", "tutorialXY")},
        {R"(<tutorial1/>)", Refused("element", "tutorial1")},
        {R"(<tutorial09 color="#FF0000"/>)", std::nullopt},
        {R"(<tutorial10 color="#FF0000"/>)", Refused("color", "#FF0000")},
        {R"(<tutorial11 color="1,2,3"/>)", Refused("color", "1,2,3")},
        {R"(<tutorial10 color="nope"/>)", Refused("color", "nope")},
        {R"(<tutorialText color="0,128,255"/>)", std::nullopt},
        {R"(<tutorialText duration="-1" repeat="2"/>)", Refused("repeat", "2")},
        {R"(<tutorialText duration="-1" repeat="1"/>)", std::nullopt},
        {R"(<tutorialText duration="-1"/>)", std::nullopt},
        {R"(<tutorialText duration="-1" repeat="-1"/>)", Refused("repeat", "-1")},
        {R"(<tutorial02 size="2"/>)", Refused("size", "2")},
        {R"(<tutorial02 size="0"/>)", Refused("size", "0")},
        {R"(<tutorial02 lineHeight="1"/>)", Refused("lineHeight", "1")},
        {R"(<tutorialText size="0"/>)", Refused("size", "0")},
        {R"(<tutorialText size="2" lineHeight="-1"/>)", Refused("lineHeight", "-1")},
        {R"(<tutorialText anim=""/>)", Refused("anim", "")},
        {R"(<tutorial03 anim="bounce"/>)", Refused("anim", "bounce")},
        {R"(<tutorialText opacity="1.5"/>)", Refused("opacity", "1.5")},
        {R"(<tutorialText opacity="1"/>)", std::nullopt},
        {R"(<tutorialText moveSpeed="0"/>)", Refused("moveSpeed", "0")},
        {R"(<tutorialText repeat="101"/>)", Refused("repeat", "101")},
        {R"(<tutorialText repeat="100"/>)", std::nullopt},
        {R"(<tutorialText repeat="2" path=")" + longPath + R"("/>)", Refused("path", longPath)},
        {R"(<tutorialText path=")" + longPath + R"("/>)", std::nullopt}, // the classic mover's path
        {R"(<tutorialText path="1,2,3"/>)", std::nullopt},
        {R"(<tutorialText repeat="1" path="1,2,3"/>)", Refused("path", "1,2,3")},
        {R"(<tutorialText ease="in" path="300,400" duration="3"/>)",
         Refused("path", "travel of 5s exceeds the 4.5s pass")},
        {R"(<tutorialText ease="sideways" path="30,40"/>)", Refused("ease", "sideways")},
        {R"(<tutorialText ease="sideways"/>)", std::nullopt},
        {R"(<tutorialText angle="abc"/>)", Refused("angle", "abc")},
        {R"(<tutorialText angle="-45.5"/>)", std::nullopt},
        {R"(<tutorialText x="abc" width="wide"/>)", std::nullopt},
        {R"(<tutorialText showOn="candyMoved"/>)", Refused("inArea", "")},
        {R"(<tutorialText subject="left"/>)", Refused("subject", "left")},
        // The checks run in order: element, trigger, times, colour, angle, sizes, anim, repeat, move.
        {R"(<tutorial12 showOn="nope"/>)", Refused("element", "tutorial12")},
        {R"(<tutorialText showOn="nope" delay="-1"/>)", Refused("showOn", "nope")},
        {R"(<tutorialText delay="-1" color="nope"/>)", Refused("delay", "-1")},
        {R"(<tutorialText fadeOut="x" opacity="2"/>)", Refused("fadeOut", "x")},
        {R"(<tutorialText color="nope" angle="x"/>)", Refused("color", "nope")},
        {R"(<tutorialText angle="x" size="0"/>)", Refused("angle", "x")},
        {R"(<tutorial04 size="-1" anim="a"/>)", Refused("size", "-1")},
        {R"(<tutorialText anim="a" repeat="0"/>)", Refused("anim", "a")},
        {R"(<tutorialText repeat="0" moveSpeed="0"/>)", Refused("repeat", "0")},
        {R"(<tutorialText moveDelay="-1" path="x"/>)", Refused("moveDelay", "-1")},
    };
    // Each row is parsed on its own in a level without two parts; the XML is printed on failure,
    // since the table has no row names.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseError(c.xml), c.error) << c.xml;
    }
    // The same element is refused in the table above, so the two-part flag alone decides whether a
    // side may be named.
    EXPECT_EQ(ParseError(R"(<tutorialText subject="left"/>)", true), std::nullopt) << "a two-part level";
    // Names no level file can hold, but the two digits are read as an integer with blanks and sign.
    EXPECT_EQ(Loader().ParseTutorialQuad("tutorial+5"), 4);
    // The quad index counts from zero, one less than the number in the name: 9 gives 8.
    EXPECT_EQ(Loader().ParseTutorialQuad("tutorial 9"), 8);
    // The prefix is matched with case, so a capital T is refused even though the digits are valid.
    EXPECT_THROW(Loader().ParseTutorialQuad("Tutorial05"), TutorialDataError);
}

TEST_F(TutorialPromptLoaderTest, AbsentAttributesTakeTheirDefaults) {
    const TutorialPromptLoader loader = Loader();
    const TutorialPromptLoader::ParsedTutorial text = loader.Parse(Element(R"(<tutorialText/>)"));
    EXPECT_TRUE(text.IsText);
    // A text has no sign picture; -1 marks that, since 0 is already the quad of tutorial01.
    EXPECT_EQ(text.Quad, -1);
    EXPECT_EQ(text.Trigger, TutorialTrigger{});
    EXPECT_EQ(text.Delay, 0.0f);
    EXPECT_EQ(text.FadeIn, 1.0f);
    // Texts and signs differ in their default hold: 5.0 s here, 5.2 s for the sign below.
    EXPECT_EQ(text.Hold, 5.0f);
    EXPECT_EQ(text.FadeOut, 0.5f);
    EXPECT_EQ(text.Opacity, 1.0f);
    EXPECT_EQ(text.Repeat, 1);
    EXPECT_FALSE(text.Color);
    EXPECT_FALSE(text.Motion);
    EXPECT_EQ(text.Angle, 0.0f);
    EXPECT_EQ(text.SizeScale, 1.0f);
    EXPECT_EQ(text.LineHeightScale, 1.0f);
    EXPECT_EQ(text.Locale, "");
    // An absent group is no value at all, which differs from the empty but present group of the
    // sign below.
    EXPECT_FALSE(text.Group);

    const TutorialPromptLoader::ParsedTutorial sign =
        loader.Parse(Element(R"(<tutorial05 group="" locale="de" path="30,40" moveDelay="0.5"/>)"));
    EXPECT_FALSE(sign.IsText);
    EXPECT_EQ(sign.Quad, 4);
    EXPECT_EQ(sign.Hold, 5.2f);
    // The attribute is present and empty, so the group holds an empty string instead of being
    // unset.
    EXPECT_EQ(sign.Group, std::string());
    EXPECT_EQ(sign.Locale, "de");
    ASSERT_TRUE(sign.Motion) << "a move delay makes the path a motion";
    EXPECT_EQ(sign.Motion->MoveDelay, 0.5f);
    // The pass lasts 1.0 fade-in + 5.2 hold + 0.5 fade-out = 6.7 s. The move uses 0.5 s of delay
    // and 0.5 s of travel (50 units at 100 per second), which leaves 5.7 s of rest on the last
    // point.
    EXPECT_FLOAT_EQ(sign.Motion->RemainingHold, 5.2f + 1.0f + 0.5f - 1.0f);
}

TEST_F(TutorialPromptLoaderTest, AnInvalidElementIsLoggedWithItsXmlAndTheOthersLoad) {
    // One valid element and two invalid ones; the last also belongs to another language, which
    // shows that validation comes before the language filter.
    const auto elements = Elements(R"(<tutorialText locale="en" text="TUT_CUT_ROPE"/>)"
                                   R"(<tutorialText locale="en" repeat="0"/>)"
                                   R"(<tutorial10 locale="de" color="#FF0000"/>)");

    const std::vector<TutorialPrompt*> added = Loader().LoadAll(elements, true);

    ASSERT_EQ(added.size(), 1u);
    // What LoadAll returns is exactly what the director now holds, in the same order.
    EXPECT_EQ(director.Prompts(), added);
    const auto invalid = logs.WithName("InvalidPrompt");
    ASSERT_EQ(invalid.size(), 2u) << "an element of another language is validated too";
    EXPECT_EQ(invalid[0].EventId, 245711014);
    EXPECT_EQ(invalid[0].Level, LogLevel::Error);
    EXPECT_EQ(invalid[0].Category, "Content.Packs");
    // The first line is the refusal itself; the element's XML follows on an indented line, so a
    // log reader can find the element in the level.
    EXPECT_TRUE(invalid[0].Message.starts_with(Refused("repeat", "0") + "\r\n  in <tutorialText"))
        << invalid[0].Message;
    EXPECT_NE(invalid[0].Message.find(R"(repeat="0")"), std::string::npos) << invalid[0].Message;
    EXPECT_TRUE(invalid[1].Message.starts_with(Refused("color", "#FF0000"))) << invalid[1].Message;
}

TEST_F(TutorialPromptLoaderTest, ATextWithoutItsFontIsLoggedAndLeftOutAndTheSignsStillLoad) {
    // A content folder without "small_font": the level must still load and play.
    Framework::Visual::Text::SetFontSource([](std::string_view) { return nullptr; });
    const auto elements = Elements(R"(<tutorialText locale="en" text="TUT_CUT_ROPE"/>)"
                                   R"(<tutorial03 locale="en"/>)");

    const std::vector<TutorialPrompt*> added = Loader().LoadAll(elements, true);
    // The font source is set without an object, so it would outlast this test. It is put back
    // before the first ASSERT, because a failing ASSERT returns early and would leave later tests
    // without fonts.
    Framework::Visual::Text::SetFontSource(&Framework::Core::Application::GetFont);

    ASSERT_EQ(added.size(), 1u);
    // The prompt that remains is the sign, which needs no font.
    EXPECT_FALSE(added[0]->IsText);
    // A prompt left out for its font does not hold up the load; the director still completes it.
    EXPECT_TRUE(director.LoadComplete());
    const auto missing = logs.WithName("MissingPromptFont");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].Level, LogLevel::Error);
    EXPECT_EQ(missing[0].Message,
              R"(2_5.xml: the text prompt "TUT_CUT_ROPE" is left out: the font "small_font" is not loaded)");
}

TEST_F(TutorialPromptLoaderTest, WithoutSkippingTheFirstInvalidElementStopsTheLoadBeforeAnythingIsAdded) {
    // The valid element comes first on purpose: if prompts were added while parsing, it would
    // already be in the director when the second one is refused.
    const auto elements = Elements(R"(<tutorialText locale="en"/>)"
                                   R"(<tutorial03 locale="en" showOn="Start"/>)"
                                   R"(<tutorialText locale="en" repeat="0"/>)");
    try {
        Loader().LoadAll(elements, false);
        // Reached when LoadAll returns normally; FAIL records the failure and leaves the test, so
        // the checks below are not run on a wrong state.
        FAIL() << "an invalid element was accepted";
    } catch (const TutorialDataError& error) {
        const std::string message = error.what();
        // The text before the first line break must be the refusal of the second element. The
        // third is invalid as well, but the load has stopped before reporting it.
        EXPECT_EQ(message.substr(0, message.find("\r\n")), Refused("showOn", "Start"));
        EXPECT_NE(message.find("\r\n  in <tutorial03"), std::string::npos) << message;
        // The error thrown by LoadAll carries the XML context and keeps an inner error beside it.
        ASSERT_TRUE(error.InnerError());
    }
    // Even the valid first element is absent, so a refused load leaves the director as it was and
    // it can still be loaded.
    EXPECT_TRUE(director.Prompts().empty());
    EXPECT_FALSE(director.LoadComplete());
    // With skipping off the problem goes to the caller as an exception and is not logged as well.
    EXPECT_EQ(logs.Count("InvalidPrompt"), 0u);
}

TEST_F(TutorialPromptLoaderTest, OnlyThePromptsOfTheUiLanguageAreShownWithoutFallback) {
    // Elements with no locale or an empty one are shown in no language, so of the five only the
    // last two are German prompts.
    const auto elements = Elements(R"(<tutorialText text="TUT_CUT_ROPE"/>)"
                                   R"(<tutorialText locale="" text="TUT_CUT_ROPE"/>)"
                                   R"(<tutorialText locale="en" text="TUT_CUT_ROPE"/>)"
                                   R"(<tutorial02 locale="de"/>)"
                                   R"(<tutorialText locale="de" text="TUT_CUT_ROPE"/>)");
    // The loader's locale picks the elements, while the wording comes from the current language.
    // Both must be German for the text to read as expected below.
    Framework::LanguageHelper::set_CurrentLanguage(Framework::Language::LANGDE);
    const std::vector<TutorialPrompt*> german = Loader("de").LoadAll(elements, true);
    ASSERT_EQ(german.size(), 2u);
    EXPECT_FALSE(german[0]->IsText);
    EXPECT_EQ(static_cast<TutorialText&>(german[1]->Visual()).text, U"Schnippel das Seil");
    // Being in another language, or in none, is a reason to leave an element out but not an error.
    EXPECT_EQ(logs.Count("InvalidPrompt"), 0u);

    // A separate director keeps these loaders away from the prompts loaded above; nothing is
    // loaded here, just the chosen locale is read.
    TutorialDirector other(&world);
    const auto unknownLocale =
        TutorialPromptLoader(&other, &factory, Source, "xx", false, Scale, OffsetX, OffsetY, 0, 0);
    // An unknown UI language becomes "en" when the loader is built. That replaces the language as
    // a whole and does not fill in for single missing prompts.
    EXPECT_EQ(unknownLocale.Locale(), "en");
    EXPECT_EQ(TutorialPromptLoader(&other, &factory, Source, "zh_tw", false, 1, 0, 0, 0, 0).Locale(), "zh_tw");
}

TEST_F(TutorialPromptLoaderTest, LoadingFiresStartOnceAndASecondLoadAddsNothing) {
    // Covers one prompt per outcome: first of a group, second of the same group, one waiting for a
    // rope cut, and one invalid.
    const auto elements = Elements(R"(<tutorialText locale="en" group="g"/>)"
                                   R"(<tutorialText locale="en" group="g"/>)"
                                   R"(<tutorialText locale="en" showOn="ropeCut"/>)"
                                   R"(<tutorialText locale="en" repeat="0"/>)");
    const std::vector<TutorialPrompt*> first = Loader().LoadAll(elements, true);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(director.LoadComplete());
    // Completing the load fires the start event at once. The first prompt of group "g" takes it
    // and the second is cancelled, so one group shows a single prompt.
    EXPECT_EQ(first[0]->State(), TutorialPromptState::Playing);
    EXPECT_EQ(first[1]->State(), TutorialPromptState::Cancelled);
    // Its trigger is ropeCut, so the start event leaves it armed.
    EXPECT_EQ(first[2]->State(), TutorialPromptState::Armed);

    std::vector<TutorialPrompt*> second;
    // The director has completed its load by now; a further load must be harmless and return an
    // empty list instead of throwing.
    EXPECT_NO_THROW(second = Loader().LoadAll(elements, true));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(director.Prompts().size(), 3u);
    // One invalid element reported by two loads makes two.
    EXPECT_EQ(logs.Count("InvalidPrompt"), 2u) << "the second load still validates and reports";

    TutorialDirector empty(&world);
    TutorialPromptLoader(&empty, &factory, Source, "en", false, Scale, OffsetX, OffsetY, 0, 0).LoadAll({}, true);
    EXPECT_TRUE(empty.LoadComplete()) << "a level without prompts completes its load too";
}

TEST_F(TutorialPromptLoaderTest, PromptsArePlacedInDesignUnitsAndStartInvisible) {
    // The fractions test truncation toward zero: 10.7 becomes 10 and -2.9 becomes -2, where
    // rounding down would give -3. Waiting for ropeCut keeps both prompts from starting, so their
    // initial state can be read.
    const auto elements = Elements(R"(<tutorialText locale="en" x="10.7" y="-2.9" angle="30" showOn="ropeCut"/>)"
                                   R"(<tutorial04 locale="en" x="5" y="6" angle="-15" showOn="ropeCut"/>)");
    const std::vector<TutorialPrompt*> added = Loader().LoadAll(elements, true);
    ASSERT_EQ(added.size(), 2u);
    const Framework::Visual::BaseElement& text = added[0]->Visual();
    EXPECT_EQ(text.x, DesignX(10));
    EXPECT_EQ(text.y, DesignY(-2));
    EXPECT_EQ(text.rotation, 30.0f);
    EXPECT_EQ(text.color.a, 0.0f);
    // The animation is already attached while the prompt waits for its trigger.
    EXPECT_NE(text.GetTimeline(0), nullptr);
    const Framework::Visual::BaseElement& sign = added[1]->Visual();
    EXPECT_EQ(sign.x, DesignX(5));
    EXPECT_EQ(sign.y, DesignY(6));
    EXPECT_EQ(sign.rotation, -15.0f);
    EXPECT_EQ(sign.color.a, 0.0f);
    EXPECT_EQ(added[1]->Hold, 5.2f);
}

TEST_F(TutorialPromptLoaderTest, AreasAreConvertedFromTruncatedLevelUnits) {
    // Fractions are cut off before scaling: 10.9 counts as 10, and a width of 0.5 becomes 0 rather
    // than 1.5.
    const auto elements = Elements(R"(<tutorialText locale="en" showOn="candyMoved" inArea="10.9, 20, 30, 40"/>)"
                                   R"(<tutorialText locale="en" showOn="candyMoved" inArea="10,10,0.5,0.5"/>)");
    const std::vector<TutorialPrompt*> added = Loader().LoadAll(elements, true);
    ASSERT_EQ(added.size(), 2u);
    // The corner gets scale and offsets, the size just the scale: 30 * 3 = 90 and 40 * 3 = 120.
    EXPECT_EQ(added[0]->Trigger.Area, (TutorialArea{DesignX(10), DesignY(20), 90, 120}));
    EXPECT_EQ(added[1]->Trigger.Area, (TutorialArea{DesignX(10), DesignY(10), 0, 0}));

    Testing::TutorialBodies bodies;
    // The body is placed exactly on the corner of the second area, at (137, 45). The first area
    // starts at y = 75, so the body lies outside it.
    world.bodies = {bodies.Whole(DesignX(10), DesignY(10))};
    // The event condition holds for whichever body is asked about, so the area alone decides
    // whether a prompt starts.
    world.holds = [](TutorialEvent event, const CandyBody&) { return event == TutorialEvent::CandyMoved; };
    Run(0.1f);
    EXPECT_EQ(added[1]->State(), TutorialPromptState::Armed) << "an area of no size holds nothing";
    EXPECT_EQ(added[0]->State(), TutorialPromptState::Armed);
    // Now the body sits on the first area's own corner (137, 75), which counts as inside.
    world.bodies = {bodies.Whole(DesignX(10), DesignY(20))};
    // One update is enough to start an armed prompt once its condition holds.
    Run(0.016f);
    EXPECT_EQ(added[0]->State(), TutorialPromptState::Playing);
}

TEST_F(TutorialPromptLoaderTest, APathAloneIsTheClassicMoversAndWithRepeatItIsTheMotion) {
    // Two pairs with the same path: the first of each has the path without repeat, ease or
    // moveDelay, the second adds repeat or ease. A speed or a duration beside the path does not
    // turn it into a motion.
    const auto elements =
        Elements(R"(<tutorialText locale="en" x="100" y="100" path="30,40" moveSpeed="100" duration="9"/>)"
                 R"(<tutorialText locale="en" x="100" y="100" path="30,40" moveSpeed="100" repeat="1"/>)"
                 R"(<tutorial06 locale="en" x="100" y="100" path="30,40" moveSpeed="100"/>)"
                 R"(<tutorial06 locale="en" x="100" y="100" path="30,40" moveSpeed="100" ease="out"/>)");
    const std::vector<TutorialPrompt*> added = Loader().LoadAll(elements, true);
    ASSERT_EQ(added.size(), 4u);
    auto& classic = static_cast<TutorialText&>(added[0]->Visual());
    auto& motion = static_cast<TutorialText&>(added[1]->Visual());
    // The two ways of moving exclude each other: a visual with a motion gets no mover, so nothing
    // moves it twice.
    EXPECT_NE(classic.mover, nullptr);
    EXPECT_EQ(motion.mover, nullptr);
    EXPECT_NE(static_cast<Framework::Helpers::GameObject&>(added[2]->Visual()).GetMover(), nullptr);
    EXPECT_EQ(static_cast<Framework::Helpers::GameObject&>(added[3]->Visual()).GetMover(), nullptr);

    const float startX = DesignX(100);
    const float startY = DesignY(100);
    // The farthest each prompt gets from its start while it plays.
    std::vector<float> farthest(added.size(), 0.0f);
    // 400 updates cover 6.4 s. The shortest pass here, the text motion with 1 + 5 + 0.5 = 6.5 s,
    // is still running at the end, so its resting place can be read after the loop.
    for (int update = 0; update < 400; ++update) {
        director.Update(Step);
        for (std::size_t i = 0; i < added.size(); ++i) {
            const Framework::Visual::BaseElement& visual = added[i]->Visual();
            // Keeps the maximum because the classic mover turns back; its last position alone
            // would not show how far it went.
            farthest[i] = std::max(farthest[i], std::hypot(visual.x - startX, visual.y - startY));
        }
    }
    // The classic mover turns back within the step it arrives in: one step's travel off at most.
    EXPECT_NEAR(farthest[0], 150.0f, 1.0f) << "the classic mover reads the path in level units";
    // The path 30,40 is 50 units long. The motion uses it unscaled, while the classic mover
    // multiplies it by 3 to 90,120, which is 150 units.
    EXPECT_NEAR(farthest[1], 50.0f, 0.01f) << "the motion's offsets are design units";
    EXPECT_NEAR(farthest[2], 150.0f, 1.0f);
    EXPECT_NEAR(farthest[3], 50.0f, 0.01f);
    // The motion ends at start + (30, 40) and stays there instead of returning.
    EXPECT_FLOAT_EQ(motion.x, startX + 30.0f) << "resting on the last point";
    EXPECT_FLOAT_EQ(motion.y, startY + 40.0f);
}

TEST_F(TutorialPromptLoaderTest, TextsTakeTheirWidthSizesAndColourAndSignsTheirTint) {
    // Three texts vary the width and style, and two signs name the same red in different
    // notations.
    const auto elements = Elements(
        R"(<tutorialText locale="en" text="TUT_CUT_ROPE"/>)"
        R"(<tutorialText locale="en" text="TUT_CUT_ROPE" width="20" size="2" lineHeight="1.5" color="#FF0000"/>)"
        R"(<tutorialText locale="en" text="TUT_CUT_ROPE" width="10.5"/>)"
        R"(<tutorial09 locale="en" color="255,0,0" opacity="0.5"/>)"
        R"(<tutorial09 locale="en" color="#FF0000"/>)");
    const std::vector<TutorialPrompt*> added = Loader().LoadAll(elements, true);
    ASSERT_EQ(added.size(), 5u);
    const auto& plain = static_cast<TutorialText&>(added[0]->Visual());
    EXPECT_EQ(plain.wrapWidth, 0.0f) << "no width wraps at 0";
    // With a wrap width of 0 no two words fit on a line, so "Snip the rope" takes three lines.
    EXPECT_EQ(plain.formattedStrings.size(), 3u) << "a word per line";
    EXPECT_FALSE(plain.textColor);
    const auto& styled = static_cast<TutorialText&>(added[1]->Visual());
    // The width is scaled from level to design units: 20 * 3 = 60.
    EXPECT_EQ(styled.wrapWidth, 60.0f);
    EXPECT_EQ(styled.scale, 2.0f);
    EXPECT_EQ(styled.lineSpacing, 1.5f);
    ASSERT_TRUE(styled.textColor);
    EXPECT_EQ(styled.textColor->r, 1.0f);
    EXPECT_EQ(styled.textColor->g, 0.0f);
    // Shows that the size takes part in the layout: wrapping at size 1 and enlarging afterwards
    // would leave two lines.
    EXPECT_EQ(styled.formattedStrings.size(), 3u) << "laid out again at twice the size (two lines at size 1)";
    // A width of 10.5 is not read as 10, which would wrap at 30; it falls back to 0, unlike
    // positions, whose fraction is cut off.
    EXPECT_EQ(static_cast<TutorialText&>(added[2]->Visual()).wrapWidth, 0.0f) << "the width is an integer";

    const auto& tinted = static_cast<Framework::Helpers::GameObject&>(added[3]->Visual());
    // A tinted sign gets a texture of its own, so signs without a colour keep drawing from the
    // untinted one.
    EXPECT_NE(tinted.texture, &runtime.Signs());
    // "255,0,0" and "#FF0000" are the same colour, so both signs share one tinted texture and the
    // store counts a single entry.
    EXPECT_EQ(tinted.texture, static_cast<Framework::Helpers::GameObject&>(added[4]->Visual()).texture);
    EXPECT_EQ(tints.Count(), 1u);
    // Opacity stays with the prompt and is not part of the tint; otherwise these two signs could
    // not share a texture.
    EXPECT_EQ(added[3]->Opacity, 0.5f);
    EXPECT_EQ(added[3]->Color->r, 1.0f);
    EXPECT_NE(added[3], added[4]) << "equal elements give independent prompts";
}

TEST_F(TutorialPromptLoaderTest, ALoaderNeedsADirectorAndAVisualFactory) {
    // Runs the construction and returns the parameter named by the ArgumentError. The fallback
    // text matches no parameter, so a missing exception shows up as a readable mismatch.
    const auto nameOf = [](auto make) {
        try {
            make();
        } catch (const Framework::Core::ArgumentError& error) {
            return error.ParamName();
        }
        return std::string("(nothing thrown)");
    };
    // The other pointer is valid in each call, so the reported name can come just from the null
    // one.
    EXPECT_EQ(nameOf([&] { TutorialPromptLoader(nullptr, &factory, Source, "en", false, 3, 0, 0, 0, 0); }), "director");
    EXPECT_EQ(nameOf([&] { TutorialPromptLoader(&director, nullptr, Source, "en", false, 3, 0, 0, 0, 0); }),
              "visualFactory");
}

} // namespace
} // namespace Vinesnap::GameMain
