#pragma once

#include "core/game/menus/popups/popup_builder.hpp"

#include <string_view>

namespace Vinesnap::Commons {
class Popup;
}

namespace Vinesnap::GameMain {

// The menu's fixed popups: cannot unlock, game finished, a yes/no question and update available.
// Their "OK" button is menu button 15; the menu closes them.
class PopUpMenu {
public:
    explicit PopUpMenu(Commons::PopupBuilder builder) : Builder(builder) {}

    // The stars the next pack still needs, with a star.
    Commons::Popup* ShowCantUnlockPopup();
    Commons::Popup* ShowGameFinishedPopup();
    Commons::Popup* ShowYesNoPopup(std::string_view question, int yesId, int noId);
    // The versions replace "%currentVersion%" and "%latestVersion%" of the text as they stand.
    Commons::Popup* ShowUpdateAvailablePopup(std::string_view currentVersion, std::string_view latestVersion,
                                             int downloadId, int laterId);

    // The stars the pack after the current one needs beyond those of the current pack's save slot
    // (negative when there are more than enough).
    static int MissingStarsForNextPack();

    Commons::PopupBuilder Builder;
};

} // namespace Vinesnap::GameMain
