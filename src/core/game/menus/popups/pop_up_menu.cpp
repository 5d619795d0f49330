/*
 * Fills popup templates with localized texts, a star count and buttons, and hands them to the
 * builder, which places the parts and opens the popup. Each Show method starts from FixedTemplate,
 * adds its blocks and buttons in order and returns what Builder.Show gives back, which is null
 * when there is no active view. Button ids are only passed through here; reacting to a press is
 * left to the builder's button delegate.
 */
#include "core/game/menus/popups/pop_up_menu.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/popups/popup.hpp"

#include <string>

namespace Vinesnap::GameMain {

using Commons::Popup;
using Commons::PopupBuilder;
using Framework::Core::Application;

namespace {

// Both OK popups use this id, so the id alone does not tell which of them was pressed.
constexpr int OkButtonId = 15;

std::string Localized(std::string_view key) {
    return Application::GetString(key, false);
}

// A width of 0 makes the builder pass -1 as the text's width. The horizontal offset, alignment and
// anchor keep the defaults of the block.
PopupBuilder::PopupTextBlock Block(std::string_view key, std::string font, float width, int quad, float offsetY) {
    PopupBuilder::PopupTextBlock block;
    block.Text = Localized(key);
    block.Font = std::move(font);
    block.Width = width;
    block.QuadIndex = quad;
    block.OffsetY = offsetY;
    return block;
}

// ScaleMode 1 enlarges only the background: size class 1 scales it by 1.2 and leaves texts and
// buttons at 1. Layout 0 stacks the buttons upwards, and with zero spacing each one takes just its
// own height.
PopupBuilder::PopupTemplate FixedTemplate(int sizeClass) {
    PopupBuilder::PopupTemplate popup(sizeClass);
    popup.ScaleMode = 1;
    popup.ButtonLayout = 0;
    popup.ButtonSpacing = 0;
    return popup;
}

} // namespace

int PopUpMenu::MissingStarsForNextPack() {
    const GameRootController* root = GameRootController::Current();
    // Without a root controller, pack 0 counts as the current one, so pack 1 is compared: 30 stars
    // needed and 22 collected give 8.
    const int pack = root != nullptr ? root->CurrentPack : 0;
    return PackConfig::GetUnlockStars(pack + 1) - Framework::Core::Preferences::GetTotalStars();
}

Popup* PopUpMenu::ShowCantUnlockPopup() {
    PopupBuilder::PopupTemplate popup = FixedTemplate(1);
    popup.Texts.push_back(Block("CANT_UNLOCK_TEXT1", "big_font", 0, 1, -20));
    popup.Texts.push_back(Block("CANT_UNLOCK_TEXT2", "big_font", 0, 2, -20));
    popup.Texts.push_back(Block("CANT_UNLOCK_TEXT3", "small_font", 600, 3, 50));
    PopupBuilder::PopupElementBlock stars;
    stars.Element = MenuController::CreateTextWithStar(std::to_string(MissingStarsForNextPack()));
    stars.QuadIndex = 5;
    stars.OffsetY = -20;
    // Show moves the element out of the template, so this template serves for one popup only.
    popup.Elements.push_back(std::move(stars));
    popup.AddButton(Localized("OK"), OkButtonId, false);
    return Builder.Show(popup);
}

Popup* PopUpMenu::ShowGameFinishedPopup() {
    PopupBuilder::PopupTemplate popup = FixedTemplate(1);
    popup.Texts.push_back(Block("GAME_FINISHED_TEXT", "big_font", 600, 2, -250));
    popup.Texts.push_back(Block("GAME_FINISHED_THANKS", "small_font", 700, 3, -30));
    popup.AddButton(Localized("OK"), OkButtonId, false);
    return Builder.Show(popup);
}

Popup* PopUpMenu::ShowYesNoPopup(std::string_view question, int yesId, int noId) {
    PopupBuilder::PopupTemplate popup = FixedTemplate(0);
    PopupBuilder::PopupTextBlock block = Block("", "big_font", 680, 2, -120);
    // The question arrives already worded, so it replaces the text Block looked up.
    block.Text = std::string(question);
    popup.Texts.push_back(std::move(block));
    // The last button sits lowest: NO takes the button position and YES stands one button height
    // above it.
    popup.AddButton(Localized("YES"), yesId, false).AddButton(Localized("NO"), noId, false);
    return Builder.Show(popup);
}

Popup* PopUpMenu::ShowUpdateAvailablePopup(std::string_view currentVersion, std::string_view latestVersion,
                                           int downloadId, int laterId) {
    using Framework::Helpers::ReplaceAll;
    PopupBuilder::PopupTemplate popup = FixedTemplate(2);
    popup.Texts.push_back(Block("UPDATE_AVAILABLE_TITLE", "big_font", 900, 2, -300));
    const std::string text =
        ReplaceAll(ReplaceAll(Localized("UPDATE_AVAILABLE_TEXT"), "%currentVersion%", currentVersion),
                   "%latestVersion%", latestVersion);
    popup.AddScrollableText(text, "small_font", 3, 900, 400, 0, -100);
    popup.AddButton(Localized("UPDATE_AVAILABLE_DOWNLOAD_BUTTON"), downloadId, false)
        .AddButton(Localized("UPDATE_AVAILABLE_LATER_BUTTON"), laterId, false);
    return Builder.Show(popup);
}

} // namespace Vinesnap::GameMain
