/*
 * Turns an attribute's text into a rectangle or throws an error naming the source and attribute,
 * and prints a rectangle for messages.
 */
#include "core/game/tutorials/tutorial_area.hpp"

#include "core/game/tutorials/tutorial_values.hpp"

#include <vector>

namespace Vinesnap::GameMain {

TutorialArea TutorialArea::Parse(std::optional<std::string_view> text, std::string_view source,
                                 std::string_view attribute) {
    const std::vector<std::string_view> items = TutorialValues::SplitAtCommas(text.value_or(std::string_view()));
    // Checked before any item is read, since the code below indexes items 0 to 3.
    if (items.size() != 4) {
        throw TutorialValues::Invalid(source, attribute, text);
    }
    TutorialArea area;
    area.X = TutorialValues::ParseFiniteFloat(items[0], source, attribute);
    area.Y = TutorialValues::ParseFiniteFloat(items[1], source, attribute);
    area.Width = TutorialValues::ParseFiniteFloat(items[2], source, attribute);
    area.Height = TutorialValues::ParseFiniteFloat(items[3], source, attribute);
    // Contains could never hold for an empty size. For "10,20,30,40" it accepts x from 10 up to
    // but not including 40, and y from 20 up to but not including 60.
    if (!(area.Width > 0.0f) || !(area.Height > 0.0f)) {
        throw TutorialValues::Invalid(source, attribute, text);
    }
    return area;
}

std::ostream& operator<<(std::ostream& out, const TutorialArea& area) {
    return out << "TutorialArea { X = " << area.X << ", Y = " << area.Y << ", Width = " << area.Width
               << ", Height = " << area.Height << " }";
}

} // namespace Vinesnap::GameMain
