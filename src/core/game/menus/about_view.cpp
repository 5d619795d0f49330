/*
 * Builds the scrolling about page and drives its scrolling. The text blocks, links and logos are
 * stacked in one column, scaled together, and handed to a scroller that sits inside the background
 * of the finished view. The view owns that tree, while AboutView keeps plain pointers to the
 * scroller, column and back button, which later calls use and which are valid only while those
 * elements live. Auto-scroll runs from ResetAndEnableAutoScroll until the mouse wheel is used or
 * the page is built anew.
 */
#include "core/game/menus/about_view.hpp"

#include "core/framework/core/app_version.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/menus/hud_metrics.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_view.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::ScrollableContainer;
using Framework::Visual::Text;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

std::string Localized(std::string_view key) {
    return Application::GetString(key, false);
}

// The text with every "%versionNo%" replaced by the short form of the program's version.
std::string WithVersion(std::string_view key) {
    return Framework::Helpers::ReplaceAll(
        Localized(key), "%versionNo%",
        Framework::Core::AppVersion::Abbreviate(Framework::Core::AppVersion::get_Version()));
}

std::unique_ptr<Text> CenteredText(std::string_view text, float width, float scale) {
    std::unique_ptr<Text> block = Text::CreateWithFontandString("small_font", "");
    block->alignment = Framework::Visual::TextAlignCenter;
    block->wrapInsideWords = true;
    // Wraps at the unscaled width because GrowFromTop enlarges the block later: for width 300 and
    // scale 1.5 the lines break at 200, which is drawn 300 wide. The scale must not be 0.
    block->SetStringandWidth(text, std::trunc(width / scale));
    return block;
}

} // namespace

std::unique_ptr<BaseElement> AboutView::CreateCenteredTextBlock(std::string_view text, float width, float scale) {
    return CenteredText(text, width, scale);
}

std::unique_ptr<Framework::Visual::Button>
AboutView::CreateCenteredLinkButton(std::string_view text, int id, Framework::Visual::IButtonDelegation* delegate,
                                    float width, float scale) {
    // The button takes ownership of both elements, so each state needs its own text object; the
    // lower alpha sets the pressed one apart.
    std::unique_ptr<Text> up = CenteredText(text, width, scale);
    std::unique_ptr<Text> down = CenteredText(text, width, scale);
    down->color = Framework::Core::RGBAColor(1, 1, 1, 0.6f);
    auto button = std::make_unique<Framework::Visual::Button>();
    button->InitWithUpElementDownElementandID(std::move(up), std::move(down), id);
    button->delegate = delegate;
    button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = 10;
    return button;
}

// Scales a laid-out column in place. It must run once per build, since a second call would scale
// the positions and the height again.
void AboutView::GrowFromTop(BaseElement& column, float scale) {
    column.ForEachChildByAscendingId([scale](BaseElement& child) {
        child.scaleX = child.scaleY = scale;
        // Scaling about the centre moves a child's top edge, and the second term makes up for it.
        // With y 100, height 40 and scale 1.5, y becomes 150 + 10 = 160; the child is drawn 60
        // high around 180, so its top is at 150, exactly 1.5 times the old 100.
        child.y = scale * child.y - static_cast<float>(child.height) * 0.5f * (1 - scale);
    });
    column.height = static_cast<int>(Framework::Core::RoundHalfEven(static_cast<double>(column.height) * scale));
}

std::unique_ptr<ScrollableContainer> AboutView::BuildAboutContainer(Framework::Visual::IButtonDelegation* delegate,
                                                                    float scale) {
    auto column = std::make_unique<Framework::Visual::VBox>();
    column->width = static_cast<int>(ColumnWidth);
    column->spacing = 0;
    column->align = BaseElement::AnchorHCenter;
    // An empty element that keeps 100 units free above the logo; as a child of the column it grows
    // with the scale too.
    auto spacer = std::make_unique<BaseElement>();
    spacer->width = static_cast<int>(ColumnWidth);
    spacer->height = 100;
    column->AddChild(std::move(spacer));
    column->AddChild(Image::FromResource("VinesnapLogo"));
    column->AddChild(CreateCenteredTextBlock(WithVersion("ABOUT_FANWORK_MAIN"), ColumnWidth, scale));
    column->AddChild(CreateCenteredLinkButton(Localized("ABOUT_FANWORK_PROJECT_WEBSITE"), ProjectLinkId, delegate,
                                              ColumnWidth, scale));
    column->AddChild(CreateCenteredTextBlock(Localized("ABOUT_FANWORK_PROJECT_NOTE"), ColumnWidth, scale));
    column->AddChild(
        CreateCenteredLinkButton(Localized("ABOUT_FANWORK_VYNH_WEBSITE"), TeamLinkId, delegate, ColumnWidth, scale));
    for (std::string_view key : {"ABOUT_FANWORK_LEAD", "ABOUT_FANWORK_TEAM", "ABOUT_FANWORK_MEMBERS"}) {
        column->AddChild(CreateCenteredTextBlock(Localized(key), ColumnWidth, scale));
    }
    auto logo = std::make_unique<Image>();
    Image::InitializeFromResource(logo.get(), "menu_logo", 1);
    column->AddChild(std::move(logo));
    column->AddChild(CreateCenteredTextBlock(WithVersion("ABOUT_TEXT"), ColumnWidth, scale));
    auto secondLogo = std::make_unique<Image>();
    Image::InitializeFromResource(secondLogo.get(), "menu_logo", 2);
    column->AddChild(std::move(secondLogo));
    column->AddChild(CreateCenteredTextBlock(Localized("ABOUT_SPECIAL_THANKS"), ColumnWidth, scale));
    // Runs after the last AddChild, because children added later would stay unscaled, and before
    // BaseHeight is taken, which has to be the scaled height.
    GrowFromTop(*column, scale);
    // Taken before ownership moves to the scroller; the move leaves the column at the same
    // address.
    Column = column.get();
    BaseHeight = column->height;

    auto scroller = std::make_unique<ScrollableContainer>();
    scroller->InitWithWidthHeightContainer(
        ColumnWidth, Framework::FrameworkTypes::get_VisibleBounds().height - ChromeHeight, std::move(column));
    scroller->anchor = Centre;
    scroller->parentAnchor = Centre;
    return scroller;
}

std::unique_ptr<MenuView> AboutView::CreateAbout(std::unique_ptr<BaseElement> background,
                                                 Framework::Visual::IButtonDelegation* delegate, float scale) {
    std::unique_ptr<ScrollableContainer> scroller = BuildAboutContainer(delegate, scale);
    // Saved before the move into the background, which empties the local pointer.
    Scroller = scroller.get();
    TextScale = scale;
    // A newly built page stands still until ResetAndEnableAutoScroll is called.
    AutoScroll = false;
    auto view = std::make_unique<MenuView>();
    background->AddChild(std::move(scroller));
    view->AddChild(std::move(background));
    std::unique_ptr<Framework::Visual::Button> back =
        MenuController::CreateBackButtonWithDelegateID(delegate, BackButtonId);
    back->name = "backb";
    BackButton = back.get();
    view->AddChild(std::move(back));
    return view;
}

void AboutView::ResetAndEnableAutoScroll() {
    if (Scroller == nullptr) {
        return;
    }
    Scroller->SetScroll(Vector(0, 0));
    AutoScroll = true;
}

// Advances by a fixed step per call, not by elapsed time, so the speed follows the call rate. At
// the bottom the position stays at the maximum, yet the answer is still true and auto-scroll stays
// on.
bool AboutView::UpdateAutoScroll() {
    if (!AutoScroll || Scroller == nullptr) {
        return false;
    }
    const Vector scroll = Scroller->GetScroll();
    // std::clamp requires its upper bound not to be below the lower one, so a negative maximum is
    // raised to 0.
    const float maximum = std::max(0.0f, Scroller->GetMaxScroll().y);
    Scroller->SetScroll(Vector(scroll.x, std::clamp(scroll.y + AutoScrollStep, 0.0f, maximum)));
    return true;
}

bool AboutView::HandleMouseWheel(int delta) {
    if (Scroller == nullptr) {
        return false;
    }
    // Switched off first, or the next UpdateAutoScroll would go on moving the page against the
    // player.
    AutoScroll = false;
    Scroller->HandleMouseWheel(delta);
    return true;
}

// Brings the vertical position back into range and keeps the horizontal one. It needs a scroller;
// ResizeWindow checks for one before calling.
void AboutView::ClampVerticalScroll() {
    const Vector scroll = Scroller->GetScroll();
    const float maximum = std::max(0.0f, Scroller->GetMaxScroll().y);
    Scroller->SetScroll(Vector(scroll.x, std::clamp(scroll.y, 0.0f, maximum)));
}

void AboutView::ResizeWindow(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    if (Scroller == nullptr) {
        return;
    }
    Scroller->width = static_cast<int>(ColumnWidth);
    // A plain cast of a float outside the int range is undefined, hence the saturating conversion.
    Scroller->height = Framework::Core::SaturatingToInt(layout.visibleBounds.height - ChromeHeight);
    if (Column != nullptr) {
        float reserved = 0;
        if (BackButton != nullptr) {
            reserved = HudMetrics::RoomFor(layout, static_cast<float>(BackButton->width),
                                           static_cast<float>(BackButton->height))
                           .y;
        }
        // Starts from BaseHeight, not the current height, so repeated resizes don't add up: with a
        // base of 900 and 60 reserved the result is 960 each time.
        Column->height = BaseHeight + static_cast<int>(Framework::Core::RoundHalfEven(reserved));
    }
    // Comes last so that the old position is checked against the new sizes.
    ClampVerticalScroll();
}

Vector AboutView::ScrollOffset() const {
    return Scroller != nullptr ? Scroller->GetScroll() : Vector(0, 0);
}

} // namespace Vinesnap::GameMain
