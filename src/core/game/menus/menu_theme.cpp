/*
 * Holds the menu style in one file-local variable without a lock, so it has to be set before other
 * threads read it; TryParse only translates a name and leaves that variable alone.
 */
#include "core/game/menus/menu_theme.hpp"

#include "core/framework/helpers/ascii_text.hpp"

namespace Vinesnap::GameMain {

namespace {
MenuStyle active = MenuStyle::Classic;
}

MenuStyle MenuTheme::get_Active() {
    return active;
}

void MenuTheme::set_Active(MenuStyle style) {
    active = style;
}

bool MenuTheme::TryParse(std::string_view name, MenuStyle& style) {
    using Framework::Helpers::EqualsIgnoringCase;
    style = MenuStyle::Classic;
    if (EqualsIgnoringCase(name, "classic")) {
        return true;
    }
    if (EqualsIgnoringCase(name, "fizzwork")) {
        style = MenuStyle::Fizzwork;
        return true;
    }
    return false;
}

} // namespace Vinesnap::GameMain
