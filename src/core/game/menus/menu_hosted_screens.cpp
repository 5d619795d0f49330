// The two screens whose content other rooms build: the about screen (view 3) and the skin window
// (view 10).

#include "core/framework/visual/content_fit.hpp"
#include "core/game/menus/about_view.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_view.hpp"

namespace Vinesnap::GameMain {

// LayOutAbout runs this again through RebuildView when the text scale no longer fits, so each call
// replaces About with a fresh object.
void MenuController::CreateAboutScreen() {
    std::unique_ptr<Framework::Visual::BaseElement> backdrop =
        CreateBackgroundWithLogowithShadow(false, true, AboutViewId, nullptr);
    About = std::make_unique<AboutView>();
    std::unique_ptr<MenuView> view =
        About->CreateAbout(std::move(backdrop), this, Framework::Visual::ContentFit::Scale());
    // The overlay goes on before the move, because view is empty once AddViewwithID has taken it
    // over.
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), AboutViewId);
}

void MenuController::CreateSkinSelection() {
    // Starts null, so SkinScrollContainer gets a defined value even if the call leaves window
    // untouched.
    Framework::Visual::ScrollableContainer* window = nullptr;
    std::unique_ptr<MenuView> view = CandySelectionView::CreateCandySelection(this, window);
    SkinScrollContainer = window;
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), SkinSelectionViewId);
}

} // namespace Vinesnap::GameMain
