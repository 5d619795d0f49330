#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/game/tutorials/tutorial_data_error.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace Vinesnap::GameMain {

// Readers of the tutorial attributes of a level file. Each takes the attribute's text (none when
// the attribute is absent), the level file's name and the attribute's name for the error, and
// throws one TutorialDataError naming the three when the text breaks the rule.
//
// A number is read the same way whatever the C locale says: ASCII blanks around it, one leading
// sign, digits with an optional decimal point and exponent; NaN, infinity, hexadecimal and values
// beyond the float range are not numbers. An integer has neither decimal point nor exponent.
class TutorialValues {
public:
    TutorialValues() = delete;

    // A repeat count above this is refused: every pass adds key frames, so a huge count in a level
    // file would exhaust memory while the prompt is built.
    static constexpr int MaxRepeat = 100;

    // Absent gives 1; an integer from 1 to MaxRepeat, or -1 (endless).
    static int ParseRepeat(std::optional<std::string_view> text, std::string_view source, std::string_view attribute);
    // -1 (in any spelling of the number, "-1.0" too) means the prompt stays; otherwise as
    // ParseNonNegativeFloat.
    static float ParseHoldDuration(std::optional<std::string_view> text, float defaultValue, std::string_view source,
                                   std::string_view attribute);
    // Absent gives the default; a finite number not below 0.
    static float ParseNonNegativeFloat(std::optional<std::string_view> text, float defaultValue,
                                       std::string_view source, std::string_view attribute);
    // A finite number; absent is an error with an empty value.
    static float ParseFiniteFloat(std::optional<std::string_view> text, std::string_view source,
                                  std::string_view attribute);
    // Absent gives none. "#" and six hexadecimal digits (blanks around the digits allowed inside the
    // seven characters), or three comma-separated integer channels 0 to 255. Alpha is always 1.
    static std::optional<Framework::Core::RGBAColor> ParseColor(std::optional<std::string_view> text,
                                                                std::string_view source, std::string_view attribute);

    // The error (made, not thrown): "<source>: invalid tutorial <attribute>=\"<value>\"".
    static TutorialDataError Invalid(std::string_view source, std::string_view attribute,
                                     std::optional<std::string_view> value);
    // The error's message, CR LF, "  in " and the element as XML, wrapping the error.
    static TutorialDataError InElement(const TutorialDataError& error, const pugi::xml_node& element);

    // The items between commas, as they stand: "a,,b" gives "a", "", "b"; "" gives one empty item.
    static std::vector<std::string_view> SplitAtCommas(std::string_view text);
    // The number under the grammar above; none for anything else.
    static std::optional<float> ReadNumber(std::string_view text);
    // "0.###": at most three decimals, rounded, no trailing zeros ("5", "4.5", "1.235").
    static std::string FormatSeconds(float value);
};

} // namespace Vinesnap::GameMain
