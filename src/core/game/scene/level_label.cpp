/*
 * Chooses the title and subtitle shown when a level is introduced, from its name, its number and
 * whether it is custom.
 */
#include "core/game/scene/level_label.hpp"

#include "core/framework/helpers/ascii_text.hpp"

namespace Vinesnap::GameMain {

LevelLabelLines LevelLabel::Resolve(bool isCustomLevel, const std::optional<std::string>& levelName,
                                    std::string_view levelWord, std::string_view numberText) {
    const bool named = levelName.has_value() && !Framework::Helpers::IsBlank(*levelName);
    LevelLabelLines lines;
    if (isCustomLevel) {
        if (named) {
            lines.Title = *levelName;
        }
        // An unnamed custom level leaves both lines unset, which is not the same as two empty
        // strings.
        return lines;
    }
    if (named) {
        lines.Title = *levelName;
        lines.Subtitle = std::string(levelWord) + " " + std::string(numberText);
    } else {
        lines.Title = std::string(numberText);
        lines.Subtitle = std::string(levelWord);
    }
    return lines;
}

} // namespace Vinesnap::GameMain
