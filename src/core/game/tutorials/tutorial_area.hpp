#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace Vinesnap::GameMain {

// A rectangle a candy body must be in for a prompt to start: level units as parsed, design units
// once the loader has converted it.
struct TutorialArea {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    // Four comma-separated finite numbers x, y, width, height with a width and a height above 0.
    // An item that is no number is reported alone; a wrong count or an empty size with the whole text.
    static TutorialArea Parse(std::optional<std::string_view> text, std::string_view source,
                              std::string_view attribute);

    // Left and top edges inside, right and bottom edges outside.
    bool Contains(float px, float py) const { return X <= px && px < X + Width && Y <= py && py < Y + Height; }

    bool operator==(const TutorialArea&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TutorialArea& area);

} // namespace Vinesnap::GameMain
