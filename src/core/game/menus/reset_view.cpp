// The reset confirmation (view 4): the warning and YES / NO.

#include "core/framework/core/application.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_view.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Visual::BaseElement;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t BottomCentre = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;

} // namespace

// Builds the view and keeps links to the group and the text, so that the text can be wrapped again
// later for another layout.
void MenuController::CreateReset() {
    auto view = std::make_unique<MenuView>();
    std::unique_ptr<BaseElement> backdrop = CreateBackgroundWithLogowithShadow(false, true, ResetViewId, nullptr);
    auto group = std::make_unique<Framework::Visual::FittedGroup>();
    group->anchor = TopLeft;
    group->parentAnchor = TopLeft;
    group->width = 2560;
    group->height = 1440;
    // Taken while the local pointer still owns the group; ownership moves to the view further
    // down.
    ResetGroup = group.get();

    // Created empty, because WrapResetText supplies both the string and the width.
    std::unique_ptr<Framework::Visual::Text> text = Framework::Visual::Text::CreateWithFontandString("big_font", "");
    text->alignment = Framework::Visual::TextAlignCenter;
    text->anchor = Centre;
    text->parentAnchor = Centre;
    text->y = -200;
    ResetText = text.get();
    group->AddChild(std::move(text));
    // Must follow the assignment of ResetText: without that link the call returns early and the
    // text stays empty.
    WrapResetText(Framework::Visual::ScreenPresentation::Current());

    std::unique_ptr<Framework::Visual::Button> yes =
        CreateButtonWithTextIDDelegate(Application::GetString("YES", false), MenuCommand::ResetYes, this);
    yes->anchor = BottomCentre;
    yes->parentAnchor = BottomCentre;
    // Measured from the bottom edge of the group, so a negative y goes up: YES stands 540 above it
    // and NO 320, which puts them 220 apart.
    yes->y = -540;
    std::unique_ptr<Framework::Visual::Button> no =
        CreateButtonWithTextIDDelegate(Application::GetString("NO", false), MenuCommand::ResetNo, this);
    no->anchor = BottomCentre;
    no->parentAnchor = BottomCentre;
    no->y = -320;
    group->AddChild(std::move(yes));
    group->AddChild(std::move(no));

    view->AddChild(std::move(backdrop));
    view->AddChild(std::move(group));
    std::unique_ptr<Framework::Visual::Button> back = CreateBackButtonWithDelegateID(this, MenuCommand::BackToOptions);
    back->name = "backb";
    view->AddChild(std::move(back));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), ResetViewId);
}

// Does nothing until CreateReset has set the text link.
void MenuController::WrapResetText(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    Framework::Visual::Text* text = ResetText.get();
    if (text == nullptr) {
        return;
    }
    // The wrap width is 95% of the visible width, divided by the content scale to express it in
    // unscaled units. With 1920 visible and a scale of 0.75 it is 0.95 * 1920 / 0.75 = 2432.
    const float scale = Framework::Visual::ContentFit::ScaleForAspect(layout.Aspect());
    text->SetStringandWidth(Application::GetString("RESET_TEXT", false), 0.95f * layout.visibleBounds.width / scale);
}

} // namespace Vinesnap::GameMain
