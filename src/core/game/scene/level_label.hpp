#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// The two lines of the label that introduces a level: a big title and a smaller line under it.
struct LevelLabelLines {
    std::optional<std::string> Title;
    std::optional<std::string> Subtitle;
};

class LevelLabel {
public:
    LevelLabel() = delete;

    // A pack level shows its name over the localized word "LEVEL" and its number ("2 - 7"), or,
    // without a name, its number over the word; a custom level shows only its name, or nothing.
    // A name that is empty or only white space counts as none.
    static LevelLabelLines Resolve(bool isCustomLevel, const std::optional<std::string>& levelName,
                                   std::string_view levelWord, std::string_view numberText);
};

} // namespace Vinesnap::GameMain
