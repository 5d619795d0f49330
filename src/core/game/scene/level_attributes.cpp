/*
 * Turns the attribute text of level elements into numbers, flags and strings, and level
 * coordinates into design units. The readers that take an element fetch the text and hand it to
 * the matching text rule; pugixml gives an empty string for a missing attribute, so most of them
 * need no separate check. LevelTransform builds on these rules: it scales in double and lets Clamp
 * hold the result to the limit and log what it changed. Nothing is kept between calls.
 */
#include "core/game/scene/level_attributes.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/scene/level_limits.hpp"
#include "core/game/scene/level_load_log.hpp"

#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Helpers::EqualsIgnoringCase;
using Framework::Helpers::TrimBlanks;
using Vinesnap::Helpers::ParsingHelpers;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Level numbers may group the thousands of their whole part with commas ("1,000" is 1000): a comma
// right after a digit (or another such comma) of the whole part is dropped. Any other comma stays
// and makes the text no number.
std::string_view WithoutGroupSeparators(std::string_view text, std::string& scratch) {
    // Without a comma the result views the caller's text, otherwise it views scratch. Both must
    // outlive the result.
    if (text.find(',') == std::string_view::npos) {
        return text;
    }
    scratch.clear();
    bool wholePart = true;
    char previous = '\0';
    for (const char c : text) {
        // Remembering the dropped comma lets a run of them pass: "1,,000.5" becomes "1000.5". In
        // ",5" no digit came before, and in "1.5,0" the whole part is over, so those commas stay.
        if (wholePart && c == ',' && (IsDigit(previous) || previous == ',')) {
            previous = c;
            continue;
        }
        if (c == '.' || c == 'e' || c == 'E') {
            wholePart = false;
        }
        scratch.push_back(c);
        previous = c;
    }
    return scratch;
}

std::string_view ElementName(const pugi::xml_node& element) {
    return element.name();
}

} // namespace

int LevelAttributes::ParseCoordinate(std::string_view text) {
    std::string scratch;
    return ParsingHelpers::ParseCoordinateIntOrZero(WithoutGroupSeparators(text, scratch));
}

bool LevelAttributes::TryParseFloat(std::string_view text, float& value) {
    std::string scratch;
    return ParsingHelpers::TryParseFloat(WithoutGroupSeparators(text, scratch), value);
}

float LevelAttributes::ParseFloat(std::string_view text) {
    float value = 0.0f;
    return TryParseFloat(text, value) ? value : 0.0f;
}

int LevelAttributes::ParseInteger(std::string_view text) {
    int value = 0;
    // No separators are removed here: "1,000" reads as 0, while the coordinate rule gives 1000.
    return ParsingHelpers::TryParseInt(text, value) ? value : 0;
}

bool LevelAttributes::ParseFlag(std::string_view text) {
    // Blanks around the word are allowed but "1" is not true, the opposite of IsTruthy on both
    // points.
    return EqualsIgnoringCase(TrimBlanks(text), "true");
}

bool LevelAttributes::IsTruthy(std::string_view text) {
    return text == "1" || EqualsIgnoringCase(text, "true");
}

bool LevelAttributes::Has(const pugi::xml_node& element, const char* name) {
    // In pugixml empty() means that there is no such attribute. One written as x="" is present.
    return !element.attribute(name).empty();
}

int LevelAttributes::Coordinate(const pugi::xml_node& element, const char* name) {
    return ParseCoordinate(element.attribute(name).value());
}

float LevelAttributes::Float(const pugi::xml_node& element, const char* name) {
    return ParseFloat(element.attribute(name).value());
}

float LevelAttributes::FloatOr(const pugi::xml_node& element, const char* name, float absent) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // The fallback covers a missing attribute only; a present one with blank or invalid text gives
    // 0.
    return attribute.empty() ? absent : ParseFloat(attribute.value());
}

int LevelAttributes::Integer(const pugi::xml_node& element, const char* name) {
    return ParseInteger(element.attribute(name).value());
}

bool LevelAttributes::Flag(const pugi::xml_node& element, const char* name) {
    return ParseFlag(element.attribute(name).value());
}

std::optional<std::string> LevelAttributes::Text(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (attribute.empty()) {
        return std::nullopt;
    }
    return std::string(attribute.value());
}

std::string LevelAttributes::TextOrEmpty(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).value();
}

bool LevelAttributes::GetBoolAttribute(const pugi::xml_node& element, std::string_view name, bool defaultValue) {
    for (const pugi::xml_attribute attribute : element.attributes()) {
        std::string_view local = attribute.name();
        // Cuts up to the last colon, so "a:flag" matches "flag".
        if (const std::size_t colon = local.rfind(':'); colon != std::string_view::npos) {
            local.remove_prefix(colon + 1);
        }
        if (local == name) {
            // The first match decides, even when its text is not truthy; the default is then not
            // used.
            return IsTruthy(attribute.value());
        }
    }
    return defaultValue;
}

float LevelAttributes::Scaled(const pugi::xml_node& element, const char* attribute, double value, double scale,
                              float limit) {
    // The product is formed in double, so one too large for a float is seen before any conversion.
    // Such a product gives 0 and not the limit: 3e38 x 3 is dropped, while a product of 5000 with
    // limit 1000 becomes 1000.
    const double product = value * scale;
    if (!std::isfinite(product) || std::fabs(product) > std::numeric_limits<float>::max()) {
        LevelLoadLog::Logger().Write(LevelLoadLog::NotFinite, ElementName(element), attribute, product);
        return 0.0f;
    }
    return Clamp(element, attribute, product, -limit, limit);
}

float LevelAttributes::Clamp(const pugi::xml_node& element, const char* attribute, double value, float min, float max) {
    // Compared in double, before the cast, so a huge value never reaches it. The bounds themselves
    // pass without a warning: in -10..10, 10 stays silent and 12 is logged and becomes 10.
    if (value < min || value > max) {
        const float used = value < min ? min : max;
        LevelLoadLog::Logger().Write(LevelLoadLog::Clamped, ElementName(element), attribute, value,
                                     static_cast<double>(used));
        return used;
    }
    return static_cast<float>(value);
}

Vector LevelTransform::Place(const pugi::xml_node& element, double x, double y) const {
    // The offset is added after scaling, so it is already in design units: x = 100 with scale 3
    // and offset 50 lands at 350.
    return Vector(LevelAttributes::Clamp(element, "x", x * scale + offsetX, -LevelLimits::MaxCoordinate,
                                         LevelLimits::MaxCoordinate),
                  LevelAttributes::Clamp(element, "y", y * scale + offsetY, -LevelLimits::MaxCoordinate,
                                         LevelLimits::MaxCoordinate));
}

Vector LevelTransform::Position(const pugi::xml_node& element) const {
    return Place(element, LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"));
}

Vector LevelTransform::IntegerPosition(const pugi::xml_node& element) const {
    // A fraction is invalid under the integer rule: "12.5" gives 0 here and 12 in Position.
    return Place(element, LevelAttributes::Integer(element, "x"), LevelAttributes::Integer(element, "y"));
}

float LevelTransform::Length(const pugi::xml_node& element, const char* attribute, double value) const {
    // A length takes the scale but no offset: 20 at scale 3 is 60 wherever the level is placed.
    return LevelAttributes::Scaled(element, attribute, value, scale, LevelLimits::MaxCoordinate);
}

} // namespace Vinesnap::GameMain
