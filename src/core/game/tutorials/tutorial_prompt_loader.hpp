#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/game/tutorials/tutorial_motion.hpp"
#include "core/game/tutorials/tutorial_trigger.hpp"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

class ITutorialVisualFactory;
class TutorialDirector;
class TutorialPrompt;

// Turns the tutorial elements of one level load ("tutorialText", "tutorial01" to "tutorial11")
// into prompts of the director: every element is validated, those written for the UI language are
// built with their visual and timeline and added, then Start is fired once. Positions are level
// units made design units the way the scene converts every level object:
// (value x scale + offset) + map offset.
class TutorialPromptLoader {
public:
    // One valid element, its area still in level units.
    struct ParsedTutorial {
        pugi::xml_node Node;
        std::string Locale;
        bool IsText = true;
        int Quad = -1; // the sign's quad of "tutorial_signs"; -1 for a text
        TutorialTrigger Trigger;
        std::optional<std::string> Group;
        float Delay = 0.0f;
        float FadeIn = 0.0f;
        float Hold = 0.0f; // -1: stays
        float FadeOut = 0.0f;
        std::optional<TutorialMotion> Motion;
        int Repeat = 1; // -1: endless
        float Opacity = 1.0f;
        std::optional<Framework::Core::RGBAColor> Color;
        float SizeScale = 1.0f;
        float LineHeightScale = 1.0f;
        float Angle = 0.0f; // degrees
    };

    // The director and the factory are only looked at during LoadAll. A locale that is no UI
    // language code reads as "en". Throws ArgumentError naming "director" or "visualFactory"
    // without one.
    TutorialPromptLoader(TutorialDirector* director, ITutorialVisualFactory* visualFactory, std::string sourceName,
                         std::string locale, bool twoParts, float scale, float offsetX, float offsetY, int mapOffsetX,
                         int mapOffsetY);

    // Validates every element in order; an invalid one is logged (InvalidPrompt) and skipped with
    // skipInvalid, and otherwise its TutorialDataError, showing the element, leaves before
    // anything is added. Then the elements of the loader's locale become prompts of the director,
    // in document order, and Start is fired. A director that was loaded already gets nothing: the
    // elements are validated all the same, and the result is empty. A text prompt without its
    // font is logged (MissingPromptFont) and left out; other failures (a missing atlas) are not
    // caught. Answers the prompts added.
    std::vector<TutorialPrompt*> LoadAll(std::span<const pugi::xml_node> elements, bool skipInvalid);

    // Throws TutorialDataError for the first attribute that breaks its rule.
    ParsedTutorial Parse(const pugi::xml_node& element) const;
    // The prompt of a valid element, armed and invisible until its timeline runs; null for a text
    // whose font is not loaded.
    std::unique_ptr<TutorialPrompt> Instantiate(const ParsedTutorial& parsed) const;

    // The quad of a sign's name ("tutorial01" gives 0, "tutorial11" 10); an error on "element".
    int ParseTutorialQuad(std::string_view name) const;
    // An error when the element has the attribute at all.
    void RejectTextOnlyAttribute(const pugi::xml_node& element, std::string_view attribute) const;
    // The design area of a valid inArea text, each item read as a truncated coordinate (so an area
    // of 0.5 x 0.5 level units holds nothing).
    TutorialArea ConvertArea(std::string_view inArea) const;

    // The prompt's timeline 0 on the element: `repeat` passes (one looping pass for -1) of fading in
    // to the colour, holding and fading out (a stay, hold -1, only fades in), each pass with one
    // travel of the motion when there is one. Replaces any timeline 0 the element had.
    static void BuildEnvelope(Framework::Visual::BaseElement& element, const TutorialMotion* motion, float fadeIn,
                              float hold, float fadeOut, std::optional<Framework::Core::RGBAColor> color, int repeat);

    const std::string& Locale() const { return locale_; }

private:
    float DesignX(int levelX) const;
    float DesignY(int levelY) const;

    TutorialDirector* director_;
    ITutorialVisualFactory* visualFactory_;
    std::string sourceName_;
    std::string locale_;
    bool twoParts_;
    float scale_;
    float offsetX_;
    float offsetY_;
    int mapOffsetX_;
    int mapOffsetY_;
};

} // namespace Vinesnap::GameMain
