/*
 * Checks the readers that turn tutorial attribute text into numbers, colours, areas, events,
 * subjects and triggers. Tables pair a text with the value it should give or with a refusal, and
 * the Check functions walk through them. They are separate from the tests so that the locale test
 * can run the same tables again under a decimal-comma locale. Refusals are compared by their full
 * message: ErrorOf captures it and Expected builds it, so both sides must use the same source and
 * attribute name.
 */
#include "core/game/tutorials/tutorial_area.hpp"
#include "core/game/tutorials/tutorial_event.hpp"
#include "core/game/tutorials/tutorial_subject.hpp"
#include "core/game/tutorials/tutorial_trigger.hpp"
#include "core/game/tutorials/tutorial_values.hpp"
#include "support/decimal_comma_locale.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::RGBAColor;

constexpr std::string_view Source = "1_1.xml";

// The message of the error the call throws; none when it throws nothing.
std::optional<std::string> ErrorOf(const std::function<void()>& call) {
    // Only TutorialDataError is turned into text. Any other exception passes through and fails the
    // test, so a reader can't meet a refusal case with the wrong kind of error.
    try {
        call();
    } catch (const TutorialDataError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// Expected("repeat", "0") gives 1_1.xml: invalid tutorial repeat="0".
std::string Expected(std::string_view attribute, std::string_view value) {
    return std::string(Source) + ": invalid tutorial " + std::string(attribute) + "=\"" + std::string(value) + "\"";
}

// Chooses the function under test for a table row. A new value needs a branch in both Read and
// AttributeOf.
enum class Reader { Repeat, Hold, NonNegative, Finite };

struct NumberCase {
    Reader reader;
    // None stands for an absent attribute, for which the reader gives its default. An empty text
    // is something else: the rows that have one expect a refusal.
    std::optional<std::string_view> text;
    // None: the text is refused with itself as the value.
    std::optional<float> value;
};

// Defaults: 5 for a hold and 0.5 for a non-negative number.
const NumberCase NumberCases[] = {
    {Reader::Repeat, std::nullopt, 1.0f},
    {Reader::Repeat, "0", std::nullopt},
    {Reader::Repeat, "-1", -1.0f},
    {Reader::Repeat, " 3 ", 3.0f},
    {Reader::Repeat, "+4", 4.0f},
    {Reader::Repeat, "-2", std::nullopt},
    {Reader::Repeat, "1.5", std::nullopt},
    {Reader::Repeat, "2e1", std::nullopt},
    {Reader::Repeat, "99999999999", std::nullopt},
    {Reader::Repeat, "100", 100.0f},
    {Reader::Repeat, "101", std::nullopt},
    {Reader::Repeat, "2000000000", std::nullopt},
    {Reader::Repeat, "", std::nullopt},
    {Reader::Hold, std::nullopt, 5.0f},
    {Reader::Hold, "-1", -1.0f},
    {Reader::Hold, "-1.0", -1.0f},
    {Reader::Hold, " -1e0 ", -1.0f},
    {Reader::Hold, "-0.5", std::nullopt},
    {Reader::Hold, "-2", std::nullopt},
    {Reader::Hold, "2.5", 2.5f},
    {Reader::Hold, "NaN", std::nullopt},
    {Reader::Hold, "Infinity", std::nullopt},
    {Reader::Hold, "-Infinity", std::nullopt},
    {Reader::Hold, "1,5", std::nullopt},
    {Reader::NonNegative, std::nullopt, 0.5f},
    {Reader::NonNegative, "0", 0.0f},
    {Reader::NonNegative, " 1.25\t", 1.25f},
    {Reader::NonNegative, "1e3", 1000.0f},
    {Reader::NonNegative, ".5", 0.5f},
    {Reader::NonNegative, "-1", std::nullopt},
    {Reader::NonNegative, "-0.001", std::nullopt},
    {Reader::NonNegative, "1e39", std::nullopt},
    {Reader::NonNegative, "nan", std::nullopt},
    {Reader::NonNegative, "inf", std::nullopt},
    {Reader::NonNegative, "0x10", std::nullopt},
    {Reader::NonNegative, "0x1p3", std::nullopt},
    {Reader::NonNegative, "1,5", std::nullopt},
    {Reader::NonNegative, "", std::nullopt},
    {Reader::Finite, "-12.5", -12.5f},
    {Reader::Finite, "+7", 7.0f},
    {Reader::Finite, "NaN", std::nullopt},
    {Reader::Finite, "-inf", std::nullopt},
    {Reader::Finite, "abc", std::nullopt},
};

// Returns every result as a float so that one table can serve all the readers. Repeat counts are
// whole numbers of at most 100, which a float holds exactly.
float Read(const NumberCase& c) {
    switch (c.reader) {
    case Reader::Repeat:
        // The rows allow -1 and whole numbers from 1 to 100. They refuse 0, fractions, and
        // exponents even where the value is whole, as in 2e1.
        return static_cast<float>(TutorialValues::ParseRepeat(c.text, Source, "repeat"));
    case Reader::Hold:
        // -1 is accepted in any spelling, such as -1.0 or -1e0, because the value counts and not
        // the text. Other negative holds are refused.
        return TutorialValues::ParseHoldDuration(c.text, 5.0f, Source, "duration");
    case Reader::NonNegative:
        // 1e39 is refused because it is beyond the largest float, about 3.4e38. Hexadecimal forms
        // are refused too.
        return TutorialValues::ParseNonNegativeFloat(c.text, 0.5f, Source, "fadeIn");
    case Reader::Finite:
        // This reader takes no default, and negative values are allowed.
        return TutorialValues::ParseFiniteFloat(c.text, Source, "angle");
    }
    // Reached only with a value outside the enum; it gives the function a result on every path.
    return 0.0f;
}

// The names must match those Read passes to the readers, because the expected refusal message is
// built from them.
std::string_view AttributeOf(Reader reader) {
    switch (reader) {
    case Reader::Repeat:
        return "repeat";
    case Reader::Hold:
        return "duration";
    case Reader::NonNegative:
        return "fadeIn";
    case Reader::Finite:
        return "angle";
    }
    return "";
}

void CheckNumberCases() {
    for (const NumberCase& c : NumberCases) {
        const std::string label = std::string(AttributeOf(c.reader)) + "=" + std::string(c.text.value_or("(absent)"));
        if (c.value) {
            // Gives the comparison below a defined value if Read throws; the throw itself is
            // already reported by EXPECT_NO_THROW.
            float read = 0.0f;
            EXPECT_NO_THROW(read = Read(c)) << label;
            EXPECT_EQ(read, *c.value) << label;
        } else {
            // A refusal names the whole text as it was written, blanks included.
            EXPECT_EQ(ErrorOf([&] { Read(c); }), Expected(AttributeOf(c.reader), c.text.value_or(""))) << label;
        }
    }
}

struct ColorCase {
    // None stands for an absent attribute, which reads as no colour and isn't an error.
    std::optional<std::string_view> text;
    std::optional<RGBAColor> color; // none with a text: refused
};

const ColorCase ColorCases[] = {
    {std::nullopt, std::nullopt},
    {"#ff8000", RGBAColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f)},
    {"#FF0000", RGBAColor(1.0f, 0.0f, 0.0f, 1.0f)},
    {"# ff80 ", RGBAColor(0.0f, 1.0f, 128.0f / 255.0f, 1.0f)}, // blanks inside the seven characters
    {"255, 128, 0", RGBAColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f)},
    {" 0 ,0, 51", RGBAColor(0.0f, 0.0f, 0.2f, 1.0f)},
    {"#ff800", std::nullopt},
    {"#ff80000", std::nullopt},
    {"#gg0000", std::nullopt},
    {"#-ff800", std::nullopt},
    {"ff8000", std::nullopt}, // no number sign: one channel
    {"256,0,0", std::nullopt},
    {"-1,0,0", std::nullopt},
    {"1.5,0,0", std::nullopt},
    {"1,2", std::nullopt},
    {"1,2,3,4", std::nullopt},
    {"", std::nullopt},
};

void CheckColorCases() {
    for (const ColorCase& c : ColorCases) {
        const std::string label(c.text.value_or("(absent)"));
        // A row with a colour must be read, a row without text must give no colour, and a row with
        // text alone must be refused.
        if (c.color || !c.text) {
            std::optional<RGBAColor> read;
            EXPECT_NO_THROW(read = TutorialValues::ParseColor(c.text, Source, "color")) << label;
            // ASSERT leaves the function on a mismatch, so the result is dereferenced below only
            // when it holds a colour.
            ASSERT_EQ(read.has_value(), c.color.has_value()) << label;
            if (c.color) {
                // Channels are n / 255, compared exactly: 51 gives 0.2. In the row with blanks
                // inside the seven characters, ff80 is read as one number, 0x00ff80, and so gives
                // 0, 255 and 128. Reading it pair by pair would give other channels.
                EXPECT_EQ(read->r, c.color->r) << label;
                EXPECT_EQ(read->g, c.color->g) << label;
                EXPECT_EQ(read->b, c.color->b) << label;
                // The text has no alpha channel; a colour that is read is opaque.
                EXPECT_EQ(read->a, 1.0f) << label;
            }
        } else {
            EXPECT_EQ(ErrorOf([&] { TutorialValues::ParseColor(c.text, Source, "color"); }), Expected("color", *c.text))
                << label;
        }
    }
}

// The reported value depends on the fault. A field that isn't a number is named alone, as abc is,
// and an empty field is named as an empty value. A wrong number of fields, or a width or height
// that isn't positive, names the whole text.
struct AreaCase {
    std::string_view text;
    std::optional<TutorialArea> area;
    std::string_view reported; // the value named when refused
};

const AreaCase AreaCases[] = {
    {"10,20,30,40", TutorialArea{10, 20, 30, 40}, ""},
    {" -1.5 , 2 , 0.5 , 1e1 ", TutorialArea{-1.5f, 2, 0.5f, 10}, ""},
    {"0,0,0,5", std::nullopt, "0,0,0,5"},
    {"0,0,5,-1", std::nullopt, "0,0,5,-1"},
    {"1,abc,2,3", std::nullopt, "abc"},
    {"1,2,3,NaN", std::nullopt, "NaN"},
    {"1,,2,3", std::nullopt, ""},
    {"1,2,3", std::nullopt, "1,2,3"},
    {"1,2,3,4,5", std::nullopt, "1,2,3,4,5"},
    {"", std::nullopt, ""},
};

void CheckAreaCases() {
    for (const AreaCase& c : AreaCases) {
        if (c.area) {
            TutorialArea read;
            EXPECT_NO_THROW(read = TutorialArea::Parse(c.text, Source, "inArea")) << c.text;
            EXPECT_EQ(read, *c.area) << c.text;
        } else {
            EXPECT_EQ(ErrorOf([&] { TutorialArea::Parse(c.text, Source, "inArea"); }), Expected("inArea", c.reported))
                << c.text;
        }
    }
}

TEST(TutorialValuesTest, NumbersRepeatsAndHoldsFollowTheirRules) {
    CheckNumberCases();
}

TEST(TutorialValuesTest, ColoursAreHexOrThreeChannels) {
    CheckColorCases();
}

TEST(TutorialValuesTest, AreasNeedFourNumbersAndARealSize) {
    CheckAreaCases();
}

TEST(TutorialValuesTest, ADecimalCommaLocaleChangesNoReading) {
    // The locale must stay in force for all the checks below, so the object lives until the end of
    // the test.
    const Testing::DecimalCommaLocale comma;
    // Without this check the test would pass on a machine where the locale couldn't be set, having
    // proved nothing.
    ASSERT_TRUE(comma.Active()) << comma.Failure();
    // Under such a locale a reader that followed it would take 1,5 as a number and stop at the
    // point in 2.5. The table expects the opposite in both cases.
    CheckNumberCases();
    CheckColorCases();
    CheckAreaCases();
    EXPECT_EQ(TutorialValues::FormatSeconds(4.5f), "4.5");
}

TEST(TutorialValuesTest, SecondsPrintWithAtMostThreeDecimals) {
    EXPECT_EQ(TutorialValues::FormatSeconds(5.0f), "5");
    EXPECT_EQ(TutorialValues::FormatSeconds(4.5f), "4.5");
    // The fourth decimal rounds the third up, and trailing zeros are dropped, so 5.0 above prints
    // as 5.
    EXPECT_EQ(TutorialValues::FormatSeconds(1.23456f), "1.235");
    EXPECT_EQ(TutorialValues::FormatSeconds(0.0f), "0");
    // Even the largest float prints as a whole number, without a decimal point.
    EXPECT_EQ(TutorialValues::FormatSeconds(3.4028235e38f).find('.'), std::string::npos);
}

TEST(TutorialValuesTest, AnErrorInAnElementShowsTheElementAndKeepsTheError) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<tutorialText repeat="0" text="TUT_A"/>)"));
    const TutorialDataError inner = TutorialValues::Invalid(Source, "repeat", "0");
    const TutorialDataError wrapped = TutorialValues::InElement(inner, document.first_child());

    const std::string message = wrapped.what();
    // The wrapped message starts with the original one unchanged and adds the element on a new
    // line, which makes the other attributes visible as well.
    EXPECT_TRUE(message.starts_with(Expected("repeat", "0") + "\r\n  in <tutorialText")) << message;
    EXPECT_NE(message.find(R"(repeat="0")"), std::string::npos) << message;
    EXPECT_NE(message.find(R"(text="TUT_A")"), std::string::npos) << message;
    ASSERT_TRUE(wrapped.InnerError());
    // The inner error is kept as an exception pointer, so it has to be thrown again to read its
    // message. ErrorOf catches it only if it is still a TutorialDataError.
    EXPECT_EQ(ErrorOf([&] { std::rethrow_exception(wrapped.InnerError()); }), Expected("repeat", "0"));
    EXPECT_FALSE(inner.InnerError());
    // Handlers written for InvalidDataError therefore catch tutorial errors too.
    EXPECT_NE(dynamic_cast<const Framework::Core::InvalidDataError*>(&wrapped), nullptr);
}

TEST(TutorialValuesTest, AreasHoldTheirLeftAndTopEdgesOnly) {
    // The area starts at (10, 20) with a size of 30 x 40, so it holds x from 10 up to but not
    // including 40, and y from 20 up to but not including 60.
    const TutorialArea area{10, 20, 30, 40};
    EXPECT_TRUE(area.Contains(10, 20));
    EXPECT_TRUE(area.Contains(39.99f, 59.99f));
    EXPECT_FALSE(area.Contains(40, 30)) << "right edge";
    EXPECT_FALSE(area.Contains(20, 60)) << "bottom edge";
    EXPECT_FALSE(area.Contains(9.99f, 30));
    EXPECT_FALSE((TutorialArea{10, 10, 0, 0}).Contains(10, 10)) << "an empty area holds nothing";
}

TEST(TutorialEventsTest, ShowOnNamesAreExactAndNumbered) {
    struct Case {
        std::string_view name;
        int value;
    };
    // These numbers are fixed by the test, so inserting or reordering events in the enum fails
    // here.
    const Case cases[] = {{"start", 0},         {"bubbleCapture", 1},    {"ropeCut", 8},    {"gameWon", 14},
                          {"rocketIgnite", 16}, {"gravityFlip", 23},     {"bubbled", 24},   {"carriedBySnail", 27},
                          {"timeFrozen", 28},   {"gravityInverted", 29}, {"candyMoved", 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(TutorialEvents::Parse(c.name, Source, "showOn")), c.value) << c.name;
    }
    // Covers the events the table above leaves out: each number must have a name that leads back
    // to it.
    for (int i = 0; i < TutorialEventCount; ++i) {
        const auto event = static_cast<TutorialEvent>(i);
        EXPECT_EQ(TutorialEvents::Find(TutorialEvents::Name(event)), event) << i;
    }
    for (const std::string_view refused : {"Start", "", " start", "candymoved", "rope_cut"}) {
        EXPECT_EQ(ErrorOf([&] { TutorialEvents::Parse(refused, Source, "showOn"); }), Expected("showOn", refused));
    }
    // An absent name is refused here and reported as empty, whereas TutorialTrigger::Parse accepts
    // a trigger without showOn.
    EXPECT_EQ(ErrorOf([] { TutorialEvents::Parse(std::nullopt, Source, "showOn"); }), Expected("showOn", ""));
}

TEST(TutorialSubjectsTest, SubjectNamesAreExact) {
    // An absent subject means Any, but an empty one is refused in the loop below.
    EXPECT_EQ(TutorialSubjects::Parse(std::nullopt, Source, "subject"), TutorialSubject::Any);
    EXPECT_EQ(TutorialSubjects::Parse("any", Source, "subject"), TutorialSubject::Any);
    EXPECT_EQ(TutorialSubjects::Parse("primary", Source, "subject"), TutorialSubject::Primary);
    EXPECT_EQ(TutorialSubjects::Parse("left", Source, "subject"), TutorialSubject::Left);
    EXPECT_EQ(TutorialSubjects::Parse("right", Source, "subject"), TutorialSubject::Right);
    for (const std::string_view refused : {"Any", "", "both", " left"}) {
        EXPECT_EQ(ErrorOf([&] { TutorialSubjects::Parse(refused, Source, "subject"); }), Expected("subject", refused));
    }
}

TEST(TutorialTriggerTest, TriggersAreCheckedEventAreaSubjectThenTheirCombination) {
    using Text = std::optional<std::string_view>;
    struct Case {
        Text showOn, inArea, subject;
        // The subjects left and right are accepted only when this is set, as the two ropeCut rows
        // show.
        bool twoParts;
        std::optional<std::string> error; // none: accepted
    };
    // Rows with several faults fix the order of the checks. With nope in both showOn and subject,
    // the event is reported. For candyMoved without an area, a bad subject name comes first, and
    // the missing area in turn comes before left being used without two parts.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
        {"Start", std::nullopt, std::nullopt, false, Expected("showOn", "Start")},
        {"candyMoved", std::nullopt, std::nullopt, false, Expected("inArea", "")},
        {"candyMoved", "1,2,3,4", "primary", false, std::nullopt},
        {"ropeCut", std::nullopt, "left", false, Expected("subject", "left")},
        {"ropeCut", std::nullopt, "right", true, std::nullopt},
        {"nope", "0,0,0,0", "nope", false, Expected("showOn", "nope")},
        {"start", "0,0,0,0", "nope", false, Expected("inArea", "0,0,0,0")},
        {"candyMoved", std::nullopt, "nope", false, Expected("subject", "nope")},
        {"candyMoved", std::nullopt, "left", false, Expected("inArea", "")},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.showOn.value_or("-")) + " " + std::string(c.inArea.value_or("-")) +
                                  " " + std::string(c.subject.value_or("-"));
        // An accepted row compares none with none, so an unexpected error shows up with its
        // message.
        EXPECT_EQ(ErrorOf([&] { TutorialTrigger::Parse(c.showOn, c.inArea, c.subject, c.twoParts, Source); }), c.error)
            << label;
    }
    const TutorialTrigger trigger = TutorialTrigger::Parse("candyMoved", "1,2,3,4", "primary", false, Source);
    EXPECT_EQ(trigger,
              (TutorialTrigger{TutorialEvent::CandyMoved, TutorialArea{1, 2, 3, 4}, TutorialSubject::Primary}));
    // With no attributes at all, the result equals a default trigger.
    EXPECT_EQ(TutorialTrigger::Parse(std::nullopt, std::nullopt, std::nullopt, false, Source), TutorialTrigger{});
    const std::optional<std::string> missingArea =
        ErrorOf([] { TutorialTrigger::Parse("candyMoved", std::nullopt, std::nullopt, false, Source); });
    // Stops the test before the message is dereferenced if nothing was thrown.
    ASSERT_TRUE(missingArea);
    EXPECT_TRUE(missingArea->ends_with("inArea=\"\"")) << *missingArea;
}

} // namespace
} // namespace Vinesnap::GameMain
