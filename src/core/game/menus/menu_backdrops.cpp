// The background every menu screen stands on: the seasonal picture of the menu style, the logo with
// the skin button, the turning shadow and the October decorations.

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Preferences;
using Framework::Core::Rectangle;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t TopCentre = BaseElement::AnchorHCenter | BaseElement::AnchorTop;
constexpr std::int8_t BottomCentre = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;

constexpr std::string_view LogoAtlas = "menu_logo_new";
constexpr int LogoQuad = 52;
// The candy pictures of the logo's skin button, one per candy skin.
constexpr int CandyPictures = 52;

std::unique_ptr<Image> MakeImage(std::string_view resource, int quad) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resource, quad);
    return image;
}

// A picture standing on the bottom of the screen. It scales about the middle of its bottom edge,
// so that it grows upwards and sideways from where it stands: scaled about its top edge it would
// grow down past the screen and leave a bare band above it on windows taller than 16:9.
std::unique_ptr<Image> BottomPicture(std::string_view resource, int quad) {
    std::unique_ptr<Image> picture = MakeImage(resource, quad);
    picture->anchor = BottomCentre;
    picture->parentAnchor = BottomCentre;
    // A starting scale: LayOutBackdrop replaces it with the cover factor once the picture has a
    // width and a height.
    picture->scaleX = picture->scaleY = 1.25f;
    // The scaling centre is an offset from the picture's middle, so half the height, 400 for a
    // picture 800 high, puts it on the bottom edge.
    picture->rotationCenterY = static_cast<float>(picture->height) / 2;
    // The front picture is a child of the backdrop, and LayOutBackdrop gives both the same scale.
    // If the child inherited the parent's scale as well, the factor would count twice: 1.25 would
    // become about 1.56.
    picture->childsInheritTransform = false;
    return picture;
}

// The hint that points at the skin button until the skin window has been opened once.
std::unique_ptr<Image> SkinButtonHint() {
    std::unique_ptr<Image> hint = MakeImage("candy_selection_fx", 1);
    hint->parentAnchor = TopLeft;
    // The last argument of each frame is the time since the frame before it, so x goes 200, 180,
    // 200 in 0.6 + 0.6. Ending on the starting position lets the loop replay without a jump.
    auto bob = std::make_unique<Timeline>(3, Timeline::LoopReplay);
    bob->AddKeyFrame(KeyFrame::MakePos(200, 70, KeyFrame::TransitionEaseOut, 0));
    bob->AddKeyFrame(KeyFrame::MakePos(180, 70, KeyFrame::TransitionEaseIn, 0.6f));
    bob->AddKeyFrame(KeyFrame::MakePos(200, 70, KeyFrame::TransitionEaseOut, 0.6f));
    hint->PlayTimeline(hint->AddTimeline(std::move(bob)));
    return hint;
}

// Builds the logo's button from the selected candy. The button takes ownership of its up and down
// pictures, so the same quad is made twice, the pressed copy at 95 percent.
std::unique_ptr<Button> SkinButton(Framework::Visual::IButtonDelegation* delegate) {
    int candy = Preferences::GetIntForKey(Keys::PREFS_SELECTED_CANDY);
    if (candy < 0 || candy >= CandyPictures) {
        candy = 0; // a damaged preference picks a picture that is not a candy
    }
    std::unique_ptr<Image> down = MakeImage(LogoAtlas, candy);
    down->scaleX = down->scaleY = 0.95f;
    auto button = std::make_unique<Button>();
    button->InitWithUpElementDownElementandID(MakeImage(LogoAtlas, candy), std::move(down), MenuCommand::CandyTab);
    button->delegate = delegate;
    button->name = "logoCandyButton";
    button->anchor = TopCentre;
    button->parentAnchor = TopCentre;
    button->x = 143;
    button->y = 490;
    button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = 40;
    // The preference is read while the button is built; changing it later does not by itself take
    // the hint off this button.
    if (!Preferences::GetBooleanForKey(Keys::PREFS_CANDY_WAS_CHANGED)) {
        button->AddChild(SkinButtonHint());
    }
    return button;
}

} // namespace

const std::array<MenuController::HalloweenDecoration, 5> MenuController::ScreenDecorations{{
    {0, 33, -100, 0},
    {1, 12, 2, -1},
    {2, 36, -21, -486},
    {3, 36, 134, -217},
    {4, 36, 82, -411},
}};
const std::array<MenuController::HalloweenDecoration, 4> MenuController::LogoScreenDecorations{{
    {5, 33, -100, 38},
    {6, 9, -99, 487},
    {7, 12, 83, 247},
    {8, 10, 144, 15},
}};
const MenuController::HalloweenDecoration MenuController::LogoHatBack{9, 9, 75, -35};
const MenuController::HalloweenDecoration MenuController::LogoHatFront{10, 9, 77, -110};

// Anchor serves for both the picture and its parent, so X and Y are offsets from the same edge or
// corner of the two, and zero offsets make them meet there.
std::unique_ptr<Image> MenuController::HalloweenDecoration::Create() const {
    std::unique_ptr<Image> decoration = MakeImage("menu_bgr_halloween_decorations", Quad);
    decoration->anchor = Anchor;
    decoration->parentAnchor = Anchor;
    decoration->x = X;
    decoration->y = Y;
    decoration->touchable = false;
    return decoration;
}

// The logo is tested first, so a screen with the logo gets the main picture whatever its view id.
std::string MenuController::FizzworkBackdropFor(bool withLogo, int viewId) {
    if (withLogo) {
        return "menu_main_bgr_horiz";
    }
    return viewId == PackSelectViewId ? "menu_campaign_bgr_horiz" : "menu_bgr_default_horiz";
}

// The Fizzwork style is decided first, so it gets no seasonal picture. After it Christmas wins
// over Halloween should both report true, and outside both the plain picture is used.
std::string MenuController::BackdropResourceFor(bool withLogo, int viewId) {
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        return FizzworkBackdropFor(withLogo, viewId);
    }
    if (SpecialEvents::IsXmas()) {
        return "menu_bgr_xmas";
    }
    return SpecialEvents::IsHalloween() ? "menu_bgr_halloween" : "menu_bgr";
}

// Builds the tree from back to front: backdrop, decorations, logo, shadow, then content. The
// caller owns the returned root, while the record kept in Backdrops refers to the parts that must
// be scaled again when the bounds change.
std::unique_ptr<BaseElement> MenuController::CreateBackgroundWithLogowithShadow(bool withLogo, bool withShadow,
                                                                                int viewId,
                                                                                std::unique_ptr<BaseElement> content) {
    const Rectangle bounds = get_VisibleBounds();
    const bool fizzwork = MenuTheme::get_Active() == MenuStyle::Fizzwork;
    const bool christmas = SpecialEvents::IsXmas();
    const bool october = SpecialEvents::IsHalloween();
    auto root = std::make_unique<BaseElement>();
    root->width = Framework::Core::SaturatingToInt(bounds.width);
    root->height = Framework::Core::SaturatingToInt(bounds.height);

    MenuBackdrop record;
    const std::string resource = BackdropResourceFor(withLogo, viewId);
    std::unique_ptr<Image> backdrop = BottomPicture(resource, fizzwork ? -1 : 0);
    record.Backdrop = backdrop.get();
    // The move below empties the unique pointer, so the raw pointer is taken first. The image
    // itself stays where it is in memory, owned by root from then on, and the front picture is
    // attached through this pointer.
    Image* backdropImage = backdrop.get();
    root->AddChild(std::move(backdrop));

    // The Fizzwork style leaves out these decorations, but the hats on the logo further down
    // depend on the season alone and appear in both styles.
    if (october && !fizzwork) {
        if (withLogo) {
            for (const HalloweenDecoration& decoration : LogoScreenDecorations) {
                root->AddChild(decoration.Create());
            }
        } else {
            for (const HalloweenDecoration& decoration : ScreenDecorations) {
                root->AddChild(decoration.Create());
            }
        }
    }

    if (withLogo) {
        // Without a front picture record.Front stays empty, and LayOutBackdrop passes over it.
        if (!fizzwork) {
            std::unique_ptr<Image> front = BottomPicture(resource, 1);
            record.Front = front.get();
            backdropImage->AddChild(std::move(front));
        }
        if (christmas) {
            std::unique_ptr<Image> hat = MakeImage("xmas_hat_logo", 0);
            hat->anchor = TopLeft;
            hat->parentAnchor = TopLeft;
            hat->x = 965;
            hat->y = 71;
            root->AddChild(std::move(hat));
        }
        std::unique_ptr<Image> logo = MakeImage(LogoAtlas, LogoQuad);
        logo->anchor = TopCentre;
        logo->parentAnchor = TopCentre;
        logo->y = 55;
        logo->AddChild(SkinButton(this));
        // With content the logo hangs inside it, and content joins root last, after the shadow.
        // Without content the logo goes straight into root, before the shadow. The reference stays
        // good because content is moved into root only at the end.
        BaseElement& logoParent = content != nullptr ? *content : *root;
        if (christmas) {
            std::unique_ptr<Image> hat = MakeImage("xmas_hat_logo", 1);
            hat->anchor = TopLeft;
            hat->parentAnchor = TopLeft;
            hat->x = 30;
            hat->y = -80;
            logo->AddChild(std::move(hat));
        } else if (october) {
            // The back of the hat must lie behind the logo, so it is added before it as a sibling,
            // and its place is worked out from the logo's top left corner. For a logo 600 wide at
            // x 0 and y 55, that gives x = 0 - 300 + 75 = -225 and y = 55 - 35 = 20. The front is
            // a child of the logo and needs no such sum.
            std::unique_ptr<Image> back = LogoHatBack.Create();
            back->parentAnchor = logo->parentAnchor;
            back->x = logo->x - static_cast<float>(logo->width) * 0.5f + LogoHatBack.X;
            back->y = logo->y + LogoHatBack.Y;
            logoParent.AddChild(std::move(back));
            logo->AddChild(LogoHatFront.Create());
        }
        logoParent.AddChild(std::move(logo));
    }

    if (withShadow) {
        std::unique_ptr<Image> shadow = CreateTurningShadow();
        record.Shadow = shadow.get();
        root->AddChild(std::move(shadow));
    }
    if (content != nullptr) {
        root->AddChild(std::move(content));
    }
    record.Root = root.get();
    // The new record replaces the one kept under this id, so layout follows the latest screen
    // built for a view.
    Backdrops[viewId] = record;
    LayOutBackdrop(Backdrops[viewId], bounds);
    return root;
}

std::unique_ptr<Image> MenuController::CreateTurningShadow() {
    std::unique_ptr<Image> shadow = MakeImage("menu_bgr_shadow", 0);
    shadow->anchor = Centre;
    shadow->parentAnchor = Centre;
    shadow->scaleX = shadow->scaleY = 2;
    auto turn = std::make_unique<Timeline>(2, Timeline::LoopReplay);
    // From 45 to 405 degrees is exactly one full turn, so the replay joins up without a visible
    // jump. At 360 degrees in 75 units of time the shadow turns 4.8 degrees per unit.
    turn->AddKeyFrame(KeyFrame::MakeRotation(45, KeyFrame::TransitionLinear, 0));
    turn->AddKeyFrame(KeyFrame::MakeRotation(405, KeyFrame::TransitionLinear, 75));
    shadow->PlayTimeline(shadow->AddTimeline(std::move(turn)));
    return shadow;
}

// Fits a built background to the given bounds. Each part is looked up and skipped when it is
// absent, so one routine serves screens with and without a front picture or shadow. Scales are
// computed from unscaled sizes, so repeated calls do not add up.
void MenuController::LayOutBackdrop(const MenuBackdrop& backdrop, const Rectangle& bounds) {
    if (BaseElement* root = backdrop.Root.get()) {
        root->width = Framework::Core::SaturatingToInt(bounds.width);
        root->height = Framework::Core::SaturatingToInt(bounds.height);
    }
    // A picture without a size has no meaningful cover factor, so it keeps the scale it was built
    // with.
    if (Image* picture = backdrop.Backdrop.get(); picture != nullptr && picture->width > 0 && picture->height > 0) {
        const float cover = Framework::Visual::LayoutMath::Cover(static_cast<float>(picture->width),
                                                                 static_cast<float>(picture->height), bounds)
                                .scale;
        picture->scaleX = picture->scaleY = cover;
        // The front picture takes the backdrop's factor and not one from its own size, which keeps
        // the two layers aligned.
        if (Image* front = backdrop.Front.get()) {
            front->scaleX = front->scaleY = cover;
        }
    }
    if (Image* shadow = backdrop.Shadow.get()) {
        shadow->scaleX = shadow->scaleY = FullScreenScale(bounds, 2);
    }
}

// Scales up with the window but does not go below the given factor. With a factor of 2, a cover of
// 1.3 gives 2.6, while a cover of 0.8 is raised to 1 and gives 2.
float MenuController::FullScreenScale(const Rectangle& bounds, float factor) {
    const float cover =
        Framework::Visual::LayoutMath::Cover(Framework::Visual::ScreenPresentation::DesignWidth,
                                             Framework::Visual::ScreenPresentation::DesignHeight, bounds)
            .scale;
    return std::max(1.0f, cover) * factor;
}

} // namespace Vinesnap::GameMain
