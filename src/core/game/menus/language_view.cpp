// The language list (view 11): one short button per UI language in rows that fit the window, the
// current language highlighted.

#include "core/framework/language_helper.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/menus/language_grid_layout.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_view.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::LanguageHelper;
using Framework::Visual::BaseElement;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

} // namespace

// Measures with quad 3 of the menu buttons, so the result holds for the window as it is now and
// has to be asked again after a resize.
int MenuController::LanguageColumns() const {
    return LanguageGridLayout::ColumnsFor(get_VisibleBounds(), Framework::Visual::ContentFit::Scale(),
                                          Framework::Visual::Image::GetQuadSize("menu_buttons", 3).x);
}

void MenuController::CreateLanguageSelect() {
    CreateLanguageSelectWithColumns(LanguageColumns());
}

// Builds the whole view for a given column count and hands it to AddViewwithID. LanguageGroup
// stays behind as a plain pointer into that tree and owns nothing.
void MenuController::CreateLanguageSelectWithColumns(int columns) {
    auto view = std::make_unique<MenuView>();
    std::unique_ptr<BaseElement> backdrop = CreateBackgroundWithLogowithShadow(false, true, LanguageViewId, nullptr);
    auto group = std::make_unique<Framework::Visual::FittedGroup>();
    group->anchor = TopLeft;
    group->parentAnchor = TopLeft;
    group->width = 2560;
    group->height = 1440;
    LanguageGroup = group.get();

    const auto& codes = LanguageHelper::UiLanguageCodes();
    const std::string_view current = LanguageHelper::ToCode(LanguageHelper::get_CurrentLanguage());
    // Stores the count as requested, before the lower bound of 1 is applied to the rows.
    LanguageColumnsBuilt = columns;
    // A step of 0 would keep the row loop below from ever ending.
    const int perRow = std::max(1, columns);
    auto column = std::make_unique<Framework::Visual::VBox>();
    column->spacing = 5;
    column->align = BaseElement::AnchorHCenter;
    column->width = 2560;
    column->anchor = Centre;
    column->parentAnchor = Centre;
    const int count = static_cast<int>(codes.size());
    // Each pass fills one row: 13 languages in 3 columns start rows at 0, 3, 6, 9 and 12, the last
    // holding a single button.
    for (int first = 0; first < count; first += perRow) {
        auto row = std::make_unique<Framework::Visual::HBox>();
        // Has to match the overlap of 10 that LanguageGridLayout::ColumnsFor counts with, or the
        // rows come out wider or narrower than it reckoned.
        row->spacing = -10;
        row->align = BaseElement::AnchorVCenter;
        for (int i = first; i < std::min(first + perRow, count); ++i) {
            const std::string_view code = codes[static_cast<std::size_t>(i)];
            // The button id carries the index into the code list, not the code itself, so whoever
            // handles the press has to look it up in the same list.
            std::unique_ptr<Framework::Visual::Button> button = CreateShortButtonWithTextIDDelegate(
                LanguageHelper::GetLanguageDisplayName(code), MenuButtonId::ForLanguage(i), this, code == current);
            // The height must be read before the button is moved into the row, which leaves the
            // pointer null.
            if (i == first) {
                row->height = button->height;
            }
            row->AddChild(std::move(button));
        }
        column->AddChild(std::move(row));
    }
    group->AddChild(std::move(column));

    view->AddChild(std::move(backdrop));
    view->AddChild(std::move(group));
    std::unique_ptr<Framework::Visual::Button> back = CreateBackButtonWithDelegateID(this, MenuCommand::LanguageBack);
    back->name = "backb";
    view->AddChild(std::move(back));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), LanguageViewId);
}

} // namespace Vinesnap::GameMain
