// The main menu (view 0): PLAY, OPTIONS and, in a desktop run, QUIT under the logo with its skin
// button, and the two social-page buttons when the locale names them.

#include "core/framework/core/application.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_view.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t BottomCentre = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;
constexpr std::int8_t BottomRight = BaseElement::AnchorRight | BaseElement::AnchorBottom;

// Keeps its place in the atlas's full picture, measured from the bottom-right corner of the screen.
void PlaceAsInAtlas(BaseElement& element, std::string_view resource, int quad) {
    // Ties the element's top-left corner to the parent's bottom-right one, so x and y come out as
    // negative distances. In a full picture of 2560 x 1440, a quad at 2300, 1200 gets -260, -240.
    // If the atlas or the quad is not found, the anchors stay set but x and y keep their values.
    element.anchor = TopLeft;
    element.parentAnchor = BottomRight;
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(resource);
    if (atlas == nullptr || !atlas->HasQuad(quad)) {
        return;
    }
    const Framework::Core::Vector offset = Image::GetQuadOffset(*atlas, quad);
    element.x = offset.x - atlas->preCutSize.x;
    element.y = offset.y - atlas->preCutSize.y;
}

} // namespace

// Assembles the tree from the inside out: the group goes into the backdrop, the button column into
// the group, the social buttons into the backdrop, and the backdrop into the view last.
void MenuController::CreateMainMenu() {
    auto view = std::make_unique<MenuView>();
    auto group = std::make_unique<Framework::Visual::FittedGroup>();
    group->anchor = TopLeft;
    group->parentAnchor = TopLeft;
    group->width = 2560;
    group->height = 1440;
    MainMenuGroup = group.get();
    // The group is moved into the backdrop on the next statement, so this pointer is the way to
    // add the column to it afterwards.
    Framework::Visual::FittedGroup* content = group.get();
    std::unique_ptr<BaseElement> backdrop =
        CreateBackgroundWithLogowithShadow(true, true, MainMenuViewId, std::move(group));

    auto column = std::make_unique<Framework::Visual::VBox>();
    column->spacing = 5;
    column->align = BaseElement::AnchorHCenter;
    column->width = 2560;
    column->anchor = BottomCentre;
    column->parentAnchor = BottomCentre;
    // Lifts the column 85 units off the bottom edge; it grows upwards from there, so the added
    // QUIT button pushes the others higher.
    column->y = -85;
    column->AddChild(CreateButtonWithTextIDDelegate(Application::GetString("PLAY", false), MenuCommand::Play, this));
    column->AddChild(
        CreateButtonWithTextIDDelegate(Application::GetString("OPTIONS", false), MenuCommand::Options, this));
    // Without a platform host there is no QUIT button.
    if (Framework::Platform::PlatformServices::get_Host() != nullptr) {
        column->AddChild(
            CreateButtonWithTextIDDelegate(Application::GetString("QUIT_BUTTON", false), MenuCommand::Quit, this));
    }
    content->AddChild(std::move(column));

    // Cleared first, so that a menu built without these buttons does not keep a pointer to those
    // of an earlier one.
    SocialButtons = nullptr;
    // An empty text for this key leaves out both buttons and the label together.
    if (!Application::GetString("FACEBOOK_BUTTON", false).empty()) {
        auto holder = std::make_unique<BaseElement>();
        holder->name = "container";
        holder->anchor = Centre;
        holder->parentAnchor = Centre;
        // The holder covers the backdrop exactly, so its bottom-right corner, from which
        // PlaceAsInAtlas measures, is the backdrop's too.
        holder->width = backdrop->width;
        holder->height = backdrop->height;
        constexpr std::string_view Extra = "menu_extra_buttons";
        std::unique_ptr<Framework::Visual::Button> first =
            CreateButton2WithImageQuad1Quad2IDDelegate(Extra, 3, 3, MenuCommand::FirstSocialPage, this);
        // The quad must be the one the button was made with, or it lands in another picture's
        // place.
        PlaceAsInAtlas(*first, Extra, 3);
        std::unique_ptr<Framework::Visual::Button> second =
            CreateButton2WithImageQuad1Quad2IDDelegate(Extra, 2, 2, MenuCommand::SecondSocialPage, this);
        PlaceAsInAtlas(*second, Extra, 2);
        auto label = std::make_unique<Image>();
        Image::InitializeFromResource(label.get(), ExtraButtonsResources[0], 0);
        PlaceAsInAtlas(*label, ExtraButtonsResources[0], 0);
        holder->AddChild(std::move(first));
        holder->AddChild(std::move(second));
        holder->AddChild(std::move(label));
        SocialButtons = holder.get();
        backdrop->AddChild(std::move(holder));
    }
    // Has to come after the social buttons, which read the backdrop's size and are added to it;
    // the move leaves the pointer null.
    view->AddChild(std::move(backdrop));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), MainMenuViewId);
}

} // namespace Vinesnap::GameMain
