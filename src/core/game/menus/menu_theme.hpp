#pragma once

#include <string_view>

namespace Vinesnap::GameMain {

enum class MenuStyle {
    Classic = 0,
    Fizzwork = 1,
};

// The menu theme of the whole run: set once by the process entry from "--menu" before the runtime
// starts, read by the menus, the loading screen and the game views.
class MenuTheme {
public:
    MenuTheme() = delete;

    static MenuStyle get_Active();
    static void set_Active(MenuStyle style);

    // "classic" or "fizzwork" in any ASCII letter case; anything else answers false with Classic.
    static bool TryParse(std::string_view name, MenuStyle& style);
};

} // namespace Vinesnap::GameMain
