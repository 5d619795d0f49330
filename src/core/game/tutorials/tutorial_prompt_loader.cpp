/*
 * Builds a level's tutorial prompts from its XML elements and hands them to the director. Parse
 * checks the attributes of every element first, and only then does Instantiate make the visuals
 * for those of the wanted locale, so a strict load that fails has added nothing. BuildEnvelope
 * gives each visual a single timeline with the fades and, if there is one, the motion. Start is
 * fired last, once the prompts are in place. Level coordinates become design units on the way,
 * through the scale and offsets given to the constructor.
 */
#include "core/game/tutorials/tutorial_prompt_loader.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"
#include "core/game/tutorials/tutorial_prompt_loader_log.hpp"
#include "core/game/tutorials/tutorial_text.hpp"
#include "core/game/tutorials/tutorial_values.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
using Helpers::ParsingHelpers;

namespace {

constexpr std::string_view TextElement = "tutorialText";
// Fallback hold times in seconds for an element without a duration. With the default fades of 1 s
// and 0.5 s, a text's pass lasts 6.5 s and a sign's 6.7 s.
constexpr float TextHold = 5.0f;
constexpr float SignHold = 5.2f;
// Signs from this quad on ("tutorial10", "tutorial11") are never tinted.
constexpr int FirstUntintedQuad = 9;
// The pass of a prompt that stays: its last position key frame is never reached.
constexpr float StayPassSeconds = std::numeric_limits<float>::max();

// Keeps a missing attribute apart from an empty one, which pugixml's value() alone cannot do since
// it returns an empty string for both. The view points into the XML document and must not outlive
// it.
std::optional<std::string_view> Attribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        return std::nullopt;
    }
    return std::string_view(attribute.value());
}

// A sign's two digits, or a text's width: an integer with blanks and a sign allowed.
std::optional<int> ReadInteger(std::string_view text) {
    int value = 0;
    if (!ParsingHelpers::TryParseInt(text, value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// A locale that is not a UI language code falls back to "en". The director and the factory are
// held as plain pointers and must stay alive while the loader is used.
TutorialPromptLoader::TutorialPromptLoader(TutorialDirector* director, ITutorialVisualFactory* visualFactory,
                                           std::string sourceName, std::string locale, bool twoParts, float scale,
                                           float offsetX, float offsetY, int mapOffsetX, int mapOffsetY)
    : director_(director), visualFactory_(visualFactory), sourceName_(std::move(sourceName)),
      locale_(Framework::LanguageHelper::IsUiLanguageCode(locale) ? std::move(locale) : std::string("en")),
      twoParts_(twoParts), scale_(scale), offsetX_(offsetX), offsetY_(offsetY), mapOffsetX_(mapOffsetX),
      mapOffsetY_(mapOffsetY) {
    if (director_ == nullptr) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'director')", "director");
    }
    if (visualFactory_ == nullptr) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'visualFactory')", "visualFactory");
    }
}

// Returns the added prompts in element order as pointers that do not own them. Elements of other
// locales are parsed too, so an error in any language's prompt is reported.
std::vector<TutorialPrompt*> TutorialPromptLoader::LoadAll(std::span<const pugi::xml_node> elements, bool skipInvalid) {
    std::vector<ParsedTutorial> parsed;
    parsed.reserve(elements.size());
    for (const pugi::xml_node& element : elements) {
        try {
            parsed.push_back(Parse(element));
        } catch (const TutorialDataError& error) {
            // Both outcomes use the wrapped error, so the exception and the log entry alike tell
            // which element was at fault.
            const TutorialDataError wrapped = TutorialValues::InElement(error, element);
            if (!skipInvalid) {
                throw wrapped;
            }
            Framework::Diagnostics::Log::For(TutorialPromptLoaderLog::Category)
                .Write(TutorialPromptLoaderLog::InvalidPrompt, std::string_view(wrapped.what()));
        }
    }
    std::vector<TutorialPrompt*> added;
    // A director takes the prompts of one load; a second load into it must not add to it or fire
    // Start again.
    if (director_->LoadComplete()) {
        return added;
    }
    for (const ParsedTutorial& tutorial : parsed) {
        if (tutorial.Locale != locale_) {
            continue;
        }
        // A prompt whose font or picture is missing is left out: the level still plays.
        if (std::unique_ptr<TutorialPrompt> prompt = Instantiate(tutorial)) {
            // Ownership passes to the director here; the list keeps only the address of the prompt
            // it now holds.
            added.push_back(&director_->Add(std::move(prompt)));
        }
    }
    director_->SetLoadComplete(true);
    // Has to follow the loop: a prompt waiting for Start must already be with the director when
    // the event goes out. It is fired even if no prompt was added.
    director_->Fire(TutorialEvent::Start, nullptr, nullptr);
    return added;
}

// Creates no visuals and changes nothing in the loader or director; each broken rule leaves as a
// TutorialDataError naming the attribute.
TutorialPromptLoader::ParsedTutorial TutorialPromptLoader::Parse(const pugi::xml_node& element) const {
    const std::string_view source = sourceName_;
    const auto attribute = [&](const char* name) { return Attribute(element, name); };
    ParsedTutorial parsed;
    // A pugixml node is a handle and not a copy, so the document must live until Instantiate has
    // read the position, width and area from it.
    parsed.Node = element;
    parsed.IsText = std::string_view(element.name()) == TextElement;
    parsed.Quad = parsed.IsText ? -1 : ParseTutorialQuad(element.name());

    parsed.Trigger =
        TutorialTrigger::Parse(attribute("showOn"), attribute("inArea"), attribute("subject"), twoParts_, source);

    parsed.Delay = TutorialValues::ParseNonNegativeFloat(attribute("delay"), 0.0f, source, "delay");
    parsed.FadeIn = TutorialValues::ParseNonNegativeFloat(attribute("fadeIn"), 1.0f, source, "fadeIn");
    parsed.Hold = TutorialValues::ParseHoldDuration(attribute("duration"), parsed.IsText ? TextHold : SignHold, source,
                                                    "duration");
    parsed.FadeOut = TutorialValues::ParseNonNegativeFloat(attribute("fadeOut"), 0.5f, source, "fadeOut");
    parsed.Opacity = TutorialValues::ParseNonNegativeFloat(attribute("opacity"), 1.0f, source, "opacity");
    // The parser only guards the lower end, so the upper limit of the alpha is checked here.
    if (parsed.Opacity > 1.0f) {
        throw TutorialValues::Invalid(source, "opacity", attribute("opacity"));
    }

    parsed.Color = TutorialValues::ParseColor(attribute("color"), source, "color");
    // Quads count from 0, so "tutorial09" is quad 8 and may have a color, while "tutorial10" is
    // quad 9 and is refused with one.
    if (parsed.Color && !parsed.IsText && parsed.Quad >= FirstUntintedQuad) {
        throw TutorialValues::Invalid(source, "color", attribute("color"));
    }

    parsed.Angle = attribute("angle") ? TutorialValues::ParseFiniteFloat(attribute("angle"), source, "angle") : 0.0f;

    parsed.SizeScale = TutorialValues::ParseNonNegativeFloat(attribute("size"), 1.0f, source, "size");
    if (parsed.SizeScale <= 0.0f) {
        throw TutorialValues::Invalid(source, "size", attribute("size"));
    }
    parsed.LineHeightScale = TutorialValues::ParseNonNegativeFloat(attribute("lineHeight"), 1.0f, source, "lineHeight");
    if (parsed.LineHeightScale <= 0.0f) {
        throw TutorialValues::Invalid(source, "lineHeight", attribute("lineHeight"));
    }
    // The defaults have been filled in by now, so the parsed values cannot show whether a sign
    // carried these attributes; the element itself has to be asked.
    if (!parsed.IsText) {
        RejectTextOnlyAttribute(element, "size");
        RejectTextOnlyAttribute(element, "lineHeight");
    }

    // The attribute is refused whatever its value, even when empty.
    if (const std::optional<std::string_view> anim = attribute("anim")) {
        throw TutorialValues::Invalid(source, "anim", anim);
    }

    parsed.Repeat = TutorialValues::ParseRepeat(attribute("repeat"), source, "repeat");
    // A prompt that stays never completes a pass, so there is nothing to repeat and only a count
    // of 1 is accepted.
    if (parsed.Hold == -1.0f && parsed.Repeat != 1) {
        throw TutorialValues::Invalid(source, "repeat", attribute("repeat"));
    }

    const float moveDelay = TutorialValues::ParseNonNegativeFloat(attribute("moveDelay"), 0.0f, source, "moveDelay");
    const float moveSpeed = TutorialValues::ParseNonNegativeFloat(attribute("moveSpeed"), 100.0f, source, "moveSpeed");
    // Leg times are lengths divided by this speed. At zero they would be infinite, or not a number
    // for a leg of no length, which the travel check in TutorialMotion::Parse would let through.
    if (moveSpeed <= 0.0f) {
        throw TutorialValues::Invalid(source, "moveSpeed", attribute("moveSpeed"));
    }

    // A path alone stays the classic mover's, in its own grammar; an ease, a move delay or a repeat
    // makes it a motion of the prompt's passes.
    const bool motionPath = attribute("ease") || attribute("moveDelay") || attribute("repeat");
    const float passSeconds = parsed.Hold == -1.0f ? StayPassSeconds : parsed.Hold + parsed.FadeIn + parsed.FadeOut;
    parsed.Motion = TutorialMotion::Parse(motionPath ? attribute("path") : std::nullopt, moveSpeed, attribute("ease"),
                                          moveDelay, passSeconds, source);

    parsed.Locale = std::string(attribute("locale").value_or(std::string_view()));
    if (const std::optional<std::string_view> group = attribute("group")) {
        parsed.Group = std::string(*group);
    }
    return parsed;
}

// Returns null when the text cannot be created, after logging it, and LoadAll then skips the
// prompt.
std::unique_ptr<TutorialPrompt> TutorialPromptLoader::Instantiate(const ParsedTutorial& parsed) const {
    const pugi::xml_node& element = parsed.Node;
    const float x = DesignX(ParsingHelpers::ParseCoordinateIntOrZero(element.attribute("x").value()));
    const float y = DesignY(ParsingHelpers::ParseCoordinateIntOrZero(element.attribute("y").value()));

    std::unique_ptr<Framework::Visual::BaseElement> visual;
    // These keep typed access to the object after visual has taken ownership of it, for the steps
    // that differ between texts and signs.
    TutorialText* text = nullptr;
    Framework::Helpers::GameObject* sign = nullptr;
    if (parsed.IsText) {
        // A width that cannot be read counts as 0. Like other lengths it is scaled but not offset.
        const int width = ReadInteger(element.attribute("width").value()).value_or(0);
        std::unique_ptr<TutorialText> made = TutorialText::Create(element, x, y, static_cast<float>(width) * scale_);
        if (!made) {
            Framework::Diagnostics::Log::For(TutorialPromptLoaderLog::Category)
                .Write(TutorialPromptLoaderLog::MissingFont, std::string_view(sourceName_),
                       std::string_view(element.attribute("text").value()));
            return nullptr;
        }
        text = made.get();
        visual = std::move(made);
    } else {
        std::unique_ptr<Framework::Helpers::GameObject> made =
            visualFactory_->CreateSign(element, parsed.Quad, x, y, parsed.Color);
        sign = made.get();
        visual = std::move(made);
    }
    // Alpha 0 keeps the prompt invisible while it is armed or delaying; the timeline brings it in
    // once playback begins.
    visual->color = RGBAColor(1.0f, 1.0f, 1.0f, 0.0f);

    // The position has one driver at a time: the classic mover is set up only if no motion will
    // write position key frames.
    if (!parsed.Motion) {
        if (sign != nullptr) {
            sign->ParseMover(element);
        } else {
            text->mover =
                Framework::Helpers::Mover::FromXml(element, Framework::Core::Vector(text->x, text->y), parsed.Angle);
        }
    }
    // Assigned after the mover is set up, so the angle attribute has the last word on the initial
    // rotation.
    visual->rotation = parsed.Angle;

    if (text != nullptr) {
        text->scale = parsed.SizeScale;
        text->lineSpacing = parsed.LineHeightScale;
        text->textColor = parsed.Color;
        // The new scales are set after the text was created, so its string and width are handed
        // over again to be laid out with them. With both at 1 the created text is kept as it is.
        if (parsed.SizeScale != 1.0f || parsed.LineHeightScale != 1.0f) {
            text->SetStringandWidth(std::u32string_view(text->text), text->wrapWidth);
        }
    }

    // The motion takes the visual's current x and y as its start, so the visual must already be at
    // its design position. The opacity travels in the color that the fades reach.
    BuildEnvelope(*visual, parsed.Motion ? &*parsed.Motion : nullptr, parsed.FadeIn, parsed.Hold, parsed.FadeOut,
                  RGBAColor(1.0f, 1.0f, 1.0f, parsed.Opacity), parsed.Repeat);

    TutorialTrigger trigger = parsed.Trigger;
    if (trigger.Area) {
        // The parsed trigger serves to tell that there is an area; its numbers are replaced by
        // ones read again from the attribute and converted to design units.
        trigger.Area = ConvertArea(element.attribute("inArea").value());
    }
    // The 0 after IsText is the timeline id and must match the id under which BuildEnvelope
    // registers the timeline.
    return std::make_unique<TutorialPrompt>(std::move(visual), trigger, parsed.Group, parsed.Delay, parsed.FadeIn,
                                            parsed.Hold, parsed.FadeOut, parsed.IsText, 0, parsed.Opacity, parsed.Color,
                                            parsed.SizeScale, parsed.LineHeightScale);
}

// The name must be exactly ten characters long: "tutorial01" gives quad 0 and "tutorial11" gives
// quad 10, while "tutorial1" and "tutorial12" are refused.
int TutorialPromptLoader::ParseTutorialQuad(std::string_view name) const {
    if (name.size() == 10 && name.starts_with("tutorial")) {
        if (const std::optional<int> number = ReadInteger(name.substr(8)); number && *number >= 1 && *number <= 11) {
            return *number - 1;
        }
    }
    throw TutorialValues::Invalid(sourceName_, "element", name);
}

void TutorialPromptLoader::RejectTextOnlyAttribute(const pugi::xml_node& element, std::string_view attribute) const {
    // Copied because pugixml looks names up by a null-terminated string, which a string_view does
    // not promise.
    const std::string name(attribute);
    if (const std::optional<std::string_view> value = Attribute(element, name.c_str())) {
        throw TutorialValues::Invalid(sourceName_, attribute, value);
    }
}

// The corner is scaled and shifted, the size only scaled. With scale 3, offsets of 10 and map
// offsets of 20, "5,5,40,30" becomes the corner (45,45) and the size 120 by 90. Items missing at
// the end count as 0.
TutorialArea TutorialPromptLoader::ConvertArea(std::string_view inArea) const {
    const std::vector<std::string_view> items = TutorialValues::SplitAtCommas(inArea);
    const auto item = [&](std::size_t i) {
        return i < items.size() ? ParsingHelpers::ParseCoordinateIntOrZero(items[i]) : 0;
    };
    return TutorialArea{DesignX(item(0)), DesignY(item(1)), static_cast<float>(item(2)) * scale_,
                        static_cast<float>(item(3)) * scale_};
}

float TutorialPromptLoader::DesignX(int levelX) const {
    return (static_cast<float>(levelX) * scale_ + offsetX_) + static_cast<float>(mapOffsetX_);
}

float TutorialPromptLoader::DesignY(int levelY) const {
    return (static_cast<float>(levelY) * scale_ + offsetY_) + static_cast<float>(mapOffsetY_);
}

void TutorialPromptLoader::BuildEnvelope(Framework::Visual::BaseElement& element, const TutorialMotion* motion,
                                         float fadeIn, float hold, float fadeOut, std::optional<RGBAColor> color,
                                         int repeat) {
    const RGBAColor shown = color.value_or(RGBAColor(1.0f, 1.0f, 1.0f, 1.0f));
    // Shares the red, green and blue of the shown color, so that a fade changes nothing but the
    // alpha.
    const RGBAColor hidden(shown.r, shown.g, shown.b, 0.0f);
    // An endless repeat is one pass that the timeline replays; a finite repeat is written out, so
    // 3 passes mean three copies of the frames in a timeline that does not loop.
    const int passes = repeat == -1 ? 1 : repeat;
    const bool stay = hold == -1.0f;
    // Takes the larger of the color and position counts, not their sum. A motion of 5 frames beats
    // the 4 color frames, so 3 passes reserve 15.
    const int perPass = std::max(stay ? 2 : 4, motion != nullptr ? motion->KeyFrameCount() : 0);
    auto timeline =
        std::make_unique<Timeline>(passes * perPass, repeat == -1 ? Timeline::LoopReplay : Timeline::LoopNone);
    timeline->loopsLeft = -1;
    for (int pass = 0; pass < passes; ++pass) {
        timeline->AddKeyFrame(KeyFrame::MakeColor(hidden, KeyFrame::TransitionLinear, 0.0f));
        timeline->AddKeyFrame(KeyFrame::MakeColor(shown, KeyFrame::TransitionLinear, fadeIn));
        // Without these two frames the color ends on shown, which is what leaves a staying prompt
        // visible.
        if (!stay) {
            timeline->AddKeyFrame(KeyFrame::MakeColor(shown, KeyFrame::TransitionLinear, hold));
            timeline->AddKeyFrame(KeyFrame::MakeColor(hidden, KeyFrame::TransitionLinear, fadeOut));
        }
        if (motion != nullptr) {
            // The position frames last fadeIn + hold + fadeOut in total, just as the color frames
            // do, so both begin the next pass together.
            motion->AddKeyFrames(*timeline, element);
        }
    }
    element.AddTimelinewithID(std::move(timeline), 0);
}

} // namespace Vinesnap::GameMain
