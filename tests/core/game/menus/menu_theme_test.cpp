/*
 * Checks that a theme name has to match as a whole, in upper or lower case, and that an unknown
 * name gives false together with the classic style.
 */
#include "core/game/menus/menu_theme.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

TEST(MenuThemeTest, ThemeNamesIgnoreLetterCase) {
    struct Case {
        std::string_view name;
        bool valid;
        MenuStyle style;
    };
    for (const Case& c : {Case{"classic", true, MenuStyle::Classic}, Case{"CLASSIC", true, MenuStyle::Classic},
                          Case{"fizzwork", true, MenuStyle::Fizzwork}, Case{"FizzWork", true, MenuStyle::Fizzwork},
                          Case{"modern", false, MenuStyle::Classic}, Case{"", false, MenuStyle::Classic},
                          Case{"fizzwork ", false, MenuStyle::Classic}}) {
        // Starting from Fizzwork proves that a failed parse writes Classic and does not leave the
        // argument as it was.
        MenuStyle style = MenuStyle::Fizzwork;
        EXPECT_EQ(MenuTheme::TryParse(c.name, style), c.valid) << c.name;
        EXPECT_EQ(style, c.style) << c.name;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
