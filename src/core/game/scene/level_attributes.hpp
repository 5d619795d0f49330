#pragma once

#include "core/framework/core/vector.hpp"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// The parsing rules every level loader reads attributes with. Numbers are culture-invariant; NaN
// and infinities are never numbers; a missing attribute reads as a missing value.
//
// | rule       | accepts                                                       | missing or invalid |
// | coordinate | decimal number (blanks, sign, point, exponent, "," grouping)  | 0, also beyond int32 |
// |            | truncated toward zero to int32                                 |                      |
// | float      | the same number styles, as a 32-bit float                      | 0                    |
// | integer    | blanks, a sign and decimal digits only                         | 0                    |
// | flag       | "true" or "false" in any letter case, blanks around allowed    | false                |
// | truthy     | "true" in any letter case or "1", nothing else (no trimming)   | false when present,  |
// |            |                                                                | the default when absent |
class LevelAttributes {
public:
    LevelAttributes() = delete;

    static int Coordinate(const pugi::xml_node& element, const char* name);
    static float Float(const pugi::xml_node& element, const char* name);
    // The float rule, with the given value when the attribute is absent (present but invalid: 0).
    static float FloatOr(const pugi::xml_node& element, const char* name, float absent);
    static int Integer(const pugi::xml_node& element, const char* name);
    static bool Flag(const pugi::xml_node& element, const char* name);
    static std::optional<std::string> Text(const pugi::xml_node& element, const char* name);
    // The text, or empty when absent.
    static std::string TextOrEmpty(const pugi::xml_node& element, const char* name);
    static bool Has(const pugi::xml_node& element, const char* name);

    // The truthy rule: the first attribute whose local name (without a namespace prefix) is exactly
    // name; the default when there is none.
    static bool GetBoolAttribute(const pugi::xml_node& element, std::string_view name, bool defaultValue);
    static bool IsTruthy(std::string_view text);

    // The text rules read on their own (the scanner and the number lists of paths use them).
    static int ParseCoordinate(std::string_view text);
    static float ParseFloat(std::string_view text);
    static bool TryParseFloat(std::string_view text, float& value);
    static int ParseInteger(std::string_view text);
    static bool ParseFlag(std::string_view text);

    // value x scale: a product that is not finite is 0 with a warning naming the element and the
    // attribute; the result is then held to +-limit with a warning.
    static float Scaled(const pugi::xml_node& element, const char* attribute, double value, double scale, float limit);
    // A value held to min..max with a warning naming the element and the attribute.
    static float Clamp(const pugi::xml_node& element, const char* attribute, double value, float min, float max);
};

// Where a loader places a level point: (x x scale + offsetX + extraX, y x scale + offsetY + extraY)
// in design units, held to the coordinate limit.
struct LevelTransform {
    float scale = 3.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // The transform of a loader's arguments.
    static LevelTransform For(float scale, float offsetX, float offsetY, float extraX, float extraY) {
        return {scale, offsetX + extraX, offsetY + extraY};
    }

    // The element's x and y by the coordinate rule.
    Framework::Core::Vector Position(const pugi::xml_node& element) const;
    // The element's x and y by the integer rule (axes and bombs).
    Framework::Core::Vector IntegerPosition(const pugi::xml_node& element) const;
    Framework::Core::Vector Place(const pugi::xml_node& element, double x, double y) const;
    // A length of the file in design units (x scale), held to the coordinate limit.
    float Length(const pugi::xml_node& element, const char* attribute, double value) const;
};

} // namespace Vinesnap::GameMain
