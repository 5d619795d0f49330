/*
 * Turns attribute text of a level file into numbers and colours, and builds the errors for text
 * that breaks a rule. The public parsers hand the text to ReadNumber, ParsingHelpers or one of the
 * two colour readers. Those helpers report failure through their result, so the throw stays in the
 * public parser, which knows the source and attribute names. Nothing is kept between calls.
 */
#include "core/game/tutorials/tutorial_values.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <pugixml.hpp>

#include <charconv>
#include <sstream>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Helpers::ParsingHelpers;

namespace {

constexpr float MaxChannel = 255.0f;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Six hexadecimal digits after the number sign, blanks around them tolerated.
std::optional<RGBAColor> ParseHex(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    // Blanks count towards the seven characters but are dropped here at both ends; a blank between
    // digits remains and fails the digit test.
    const std::string_view digits = Framework::Helpers::TrimBlanks(text.substr(1));
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    // Checked up front because from_chars stops quietly at the first character it cannot read:
    // "12G456" would give 0x12.
    for (const char c : digits) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    // The result needs no check: one to six proven hexadecimal digits fit in an unsigned. For
    // "#FF8000" the value is 0xFF8000, which gives red 255/255 = 1, green 128/255, about 0.502,
    // and blue 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return RGBAColor(static_cast<float>((value >> 16) & 0xFFu) / MaxChannel,
                     static_cast<float>((value >> 8) & 0xFFu) / MaxChannel,
                     static_cast<float>(value & 0xFFu) / MaxChannel, 1.0f);
}

std::optional<float> Channel(std::string_view item) {
    int value = 0;
    if (!ParsingHelpers::TryParseInt(Framework::Helpers::TrimBlanks(item), value) || value < 0 || value > 255) {
        return std::nullopt;
    }
    return static_cast<float>(value) / MaxChannel;
}

std::optional<RGBAColor> ParseChannels(std::string_view text) {
    const std::vector<std::string_view> items = TutorialValues::SplitAtCommas(text);
    // Empty items count too, so "1,2,3," has four items and is refused.
    if (items.size() != 3) {
        return std::nullopt;
    }
    const std::optional<float> red = Channel(items[0]);
    const std::optional<float> green = Channel(items[1]);
    const std::optional<float> blue = Channel(items[2]);
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return RGBAColor(*red, *green, *blue, 1.0f);
}

} // namespace

int TutorialValues::ParseRepeat(std::optional<std::string_view> text, std::string_view source,
                                std::string_view attribute) {
    if (!text) {
        return 1;
    }
    int value = 0;
    // Zero is refused along with -2 and 101: a count is either the endless marker -1 or lies from
    // 1 to MaxRepeat.
    if (ParsingHelpers::TryParseInt(*text, value) && (value == -1 || (value > 0 && value <= MaxRepeat))) {
        return value;
    }
    throw Invalid(source, attribute, text);
}

float TutorialValues::ParseHoldDuration(std::optional<std::string_view> text, float defaultValue,
                                        std::string_view source, std::string_view attribute) {
    if (text) {
        // The marker has to be caught before the general reader, which refuses negative numbers.
        // Other negatives, such as -0.5, fall through to it and throw.
        if (const std::optional<float> value = ReadNumber(*text); value && *value == -1.0f) {
            return -1.0f;
        }
    }
    return ParseNonNegativeFloat(text, defaultValue, source, attribute);
}

float TutorialValues::ParseNonNegativeFloat(std::optional<std::string_view> text, float defaultValue,
                                            std::string_view source, std::string_view attribute) {
    if (!text) {
        return defaultValue;
    }
    if (const std::optional<float> value = ReadNumber(*text); value && *value >= 0.0f) {
        return *value;
    }
    throw Invalid(source, attribute, text);
}

float TutorialValues::ParseFiniteFloat(std::optional<std::string_view> text, std::string_view source,
                                       std::string_view attribute) {
    if (text) {
        if (const std::optional<float> value = ReadNumber(*text)) {
            return *value;
        }
    }
    throw Invalid(source, attribute, text);
}

std::optional<RGBAColor> TutorialValues::ParseColor(std::optional<std::string_view> text, std::string_view source,
                                                    std::string_view attribute) {
    if (!text) {
        return std::nullopt;
    }
    // The number sign must be the very first character: " #FF0000" goes to the channel reader,
    // which finds one item instead of three and refuses it.
    const std::optional<RGBAColor> color = text->starts_with('#') ? ParseHex(*text) : ParseChannels(*text);
    if (!color) {
        throw Invalid(source, attribute, text);
    }
    return color;
}

TutorialDataError TutorialValues::Invalid(std::string_view source, std::string_view attribute,
                                          std::optional<std::string_view> value) {
    std::string message;
    message.append(source).append(": invalid tutorial ").append(attribute).append("=\"");
    message.append(value.value_or(std::string_view())).append("\"");
    return TutorialDataError(message);
}

TutorialDataError TutorialValues::InElement(const TutorialDataError& error, const pugi::xml_node& element) {
    std::ostringstream xml;
    // Raw format adds no indentation or line breaks, which keeps the element compact in the
    // message.
    element.print(xml, "", pugi::format_raw);
    std::string message = error.what();
    message.append("\r\n  in ").append(xml.str());
    // The exception pointer holds a copy of the error, so the wrapper does not depend on the
    // lifetime of the one passed in.
    return TutorialDataError(message, std::make_exception_ptr(error));
}

std::vector<std::string_view> TutorialValues::SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        // After a trailing comma the start equals the text's length, which substr accepts, so "a,"
        // ends with an empty item.
        start = comma + 1;
    }
}

std::optional<float> TutorialValues::ReadNumber(std::string_view text) {
    float value = 0.0f;
    if (!ParsingHelpers::TryParseFloat(text, value)) {
        return std::nullopt;
    }
    return value;
}

std::string TutorialValues::FormatSeconds(float value) {
    char buffer[64];
    // to_chars ignores the C locale, so the separator is a point, as the search below expects. The
    // largest float has 39 digits before the point; with sign, point and three decimals that is 44
    // characters, well within the buffer.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 3);
    if (result.ec != std::errc()) {
        return "NaN";
    }
    std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // The point itself ends this loop, so zeros of the whole part survive: "10.000" becomes
        // "10." and then "10", while "4.500" becomes "4.5".
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

} // namespace Vinesnap::GameMain
