// The widget factories of MenuController: buttons, toggles and small composites of every menu
// screen and of the in-game screens.

#include "core/game/menus/menu_controller.hpp"

#include "core/framework/core/view.hpp"
#include "core/framework/visual/font_generic.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/seasonal/snowfall_overlay.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::HBox;
using Framework::Visual::IButtonDelegation;
using Framework::Visual::Image;
using Framework::Visual::Text;
using Framework::Visual::ToggleButton;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t BottomLeft = BaseElement::AnchorLeft | BaseElement::AnchorBottom;

constexpr std::string_view MenuButtons = "menu_buttons";
constexpr std::string_view MenuOptions = "menu_options_packed";
constexpr std::string_view FizzworkAudio = "menu_audio_fzw";

std::unique_ptr<Image> MakeImage(std::string_view resource, int quad) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resource, quad);
    return image;
}

// A button face: the quad with the label centred on it, scrolling when it is wider than the face.
std::unique_ptr<BaseElement> LabelledFace(int quad, std::string_view label) {
    std::unique_ptr<Image> face = MakeImage(MenuButtons, quad);
    std::unique_ptr<Text> text = Text::CreateWithFontandString("big_font", label);
    text->anchor = Centre;
    text->parentAnchor = Centre;
    text->pingPongEnabled = true;
    face->AddChild(std::move(text));
    return face;
}

// The button takes over both faces. The delegate is passed as a plain pointer and stays with the
// caller, so it must outlive the button.
std::unique_ptr<Button> MakeButton(std::unique_ptr<BaseElement> up, std::unique_ptr<BaseElement> down, int id,
                                   IButtonDelegation* delegate) {
    auto button = std::make_unique<Button>();
    button->InitWithUpElementDownElementandID(std::move(up), std::move(down), id);
    button->delegate = delegate;
    return button;
}

// The labelled face is built twice, because each face owns its own text child.
std::unique_ptr<Button> TextButton(std::string_view label, int upQuad, int downQuad, int id,
                                   IButtonDelegation* delegate) {
    std::unique_ptr<Button> button =
        MakeButton(LabelledFace(upQuad, label), LabelledFace(downQuad, label), id, delegate);
    // Widens the touch area by 15 units beyond the face on all four sides.
    button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = 15;
    return button;
}

// The up quad's atlas area as the touch zone of the button.
void UseQuadAsTouchZone(Button& button, std::string_view resource, int quad) {
    const Framework::Visual::Texture2D& texture = *Image::TextureForResource(resource);
    // Checked before the quad's data is read, so that a wrong number fails with the name of the
    // atlas.
    if (quad < 0 || quad >= texture.quadsCount) {
        throw std::out_of_range("Quad " + std::to_string(quad) + " is not in the atlas of '" + std::string(resource) +
                                "'.");
    }
    const Vector offset = Image::GetQuadOffset(texture, quad);
    const Vector size = Image::GetQuadSize(texture, quad);
    // These values fit the unscaled button. Whoever scales it has to convert the zone as well, as
    // PlaceCornerChrome does.
    button.forcedTouchZone = Framework::Core::Rectangle(offset.x, offset.y, size.x, size.y);
}

// A number and a star after it, the number drawn at 0.7 from its left edge.
std::unique_ptr<HBox> NumberWithStar(std::string_view text, int height, std::string_view starResource, int starQuad) {
    auto box = std::make_unique<HBox>();
    box->spacing = 0;
    box->align = BaseElement::AnchorVCenter;
    box->height = height;
    std::unique_ptr<Text> number = Text::CreateWithFontandString("big_font", text);
    number->scaleX = number->scaleY = 0.7f;
    number->rotationCenterX = -static_cast<float>(number->width) / 2;
    // The box lays out by width and not by scale, so the width shrinks too and the star follows
    // the drawn digits without a gap: 100 becomes 70.
    number->width = static_cast<int>(0.7f * static_cast<float>(number->width));
    box->AddChild(std::move(number));
    box->AddChild(MakeImage(starResource, starQuad));
    return box;
}

// The two faces of an audio toggle state (not pressed, pressed).
template <class Face>
std::unique_ptr<ToggleButton> AudioToggle(Face face, int iconQuad, IButtonDelegation* delegate, int id) {
    auto toggle = std::make_unique<ToggleButton>();
    // The first pair is the plain state and the second the crossed one, each with its unpressed
    // face before its pressed one. The toggle owns all four, so face is called once for each.
    toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(
        face(iconQuad, false, false), face(iconQuad, false, true), face(iconQuad, true, false),
        face(iconQuad, true, true), id);
    toggle->delegate = delegate;
    return toggle;
}

} // namespace

std::unique_ptr<Button> MenuController::CreateButtonWithTextIDDelegate(std::string_view label, int id,
                                                                       IButtonDelegation* delegate) {
    return TextButton(label, 0, 1, id, delegate);
}

std::unique_ptr<Button> MenuController::CreateShortButtonWithTextIDDelegate(std::string_view label, int id,
                                                                            IButtonDelegation* delegate,
                                                                            bool highlighted) {
    // The two quads just change places: a highlighted button at rest looks like a plain one while
    // pressed, and the other way round.
    return highlighted ? TextButton(label, 2, 3, id, delegate) : TextButton(label, 3, 2, id, delegate);
}

// The bottom-left anchor matters later: the offsets in PlaceCornerChrome are worked out for it,
// and the touch zone there comes from the same quad 0.
std::unique_ptr<Button> MenuController::CreateBackButtonWithDelegateID(IButtonDelegation* delegate, int id) {
    std::unique_ptr<Button> button =
        CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 0, 1, id, delegate);
    button->anchor = BottomLeft;
    button->parentAnchor = BottomLeft;
    return button;
}

std::unique_ptr<Button> MenuController::CreateButton2WithImageQuad1Quad2IDDelegate(std::string_view resource,
                                                                                   int upQuad, int downQuad, int id,
                                                                                   IButtonDelegation* delegate) {
    std::unique_ptr<Image> down = MakeImage(resource, downQuad);
    // The shift takes out the offset between the two quads, so that the picture does not jump when
    // the button is pressed.
    const Vector relative = Image::GetRelativeQuadOffset(resource, upQuad, downQuad);
    down->x = -relative.x;
    down->y = -relative.y;
    return MakeButton(MakeImage(resource, upQuad), std::move(down), id, delegate);
}

// In contrast to CreateButton2WithImageQuad1Quad2IDDelegate, the down face is not shifted, and
// touches count only within the area of the up quad. A quad that is not in the atlas throws.
std::unique_ptr<Button> MenuController::CreateButtonWithImageQuad1Quad2IDDelegate(std::string_view resource, int upQuad,
                                                                                  int downQuad, int id,
                                                                                  IButtonDelegation* delegate) {
    std::unique_ptr<Button> button =
        MakeButton(MakeImage(resource, upQuad), MakeImage(resource, downQuad), id, delegate);
    UseQuadAsTouchZone(*button, resource, upQuad);
    return button;
}

// One quad serves both faces: at rest it is drawn with alpha 0.6, and pressing shows it without
// that fade.
std::unique_ptr<Button> MenuController::CreateButtonWithImageQuadIDDelegate(std::string_view resource, int quad, int id,
                                                                            IButtonDelegation* delegate) {
    std::unique_ptr<Image> up = MakeImage(resource, quad);
    up->color.a = 0.6f;
    std::unique_ptr<Button> button = MakeButton(std::move(up), MakeImage(resource, quad), id, delegate);
    UseQuadAsTouchZone(*button, resource, quad);
    return button;
}

// Builds a single face of an audio toggle: the base, the icon centred on it and, when crossed, a
// dimmed icon with a cross. The theme is read at each call, so a face keeps the look that was
// active when it was built.
std::unique_ptr<BaseElement>
MenuController::CreateAudioElementForQuadwithCrosspressediconOffset(int iconQuad, bool crossed, bool pressed) {
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        // The icons have other numbers in the Fizzwork atlas: quad 3 becomes 4, and any other quad
        // becomes 3.
        return CreateFizzworkAudioElement(iconQuad == 3 ? 4 : 3, crossed, pressed);
    }
    std::unique_ptr<Image> base = MakeImage(MenuOptions, pressed ? 1 : 0);
    std::unique_ptr<Image> icon = MakeImage(MenuOptions, iconQuad);
    icon->anchor = TopLeft;
    icon->parentAnchor = TopLeft;
    // Half of the size difference centres the icon from the top-left corner: a base of 100 and an
    // icon of 60 give 20.
    icon->x = static_cast<float>(base->width - icon->width) / 2;
    icon->y = static_cast<float>(base->height - icon->height) / 2;
    if (crossed) {
        // With the premultiplied blending of MenuView, fading to half means halving the colour
        // channels along with alpha.
        icon->color = RGBAColor(0.5f, 0.5f, 0.5f, 0.5f);
        std::unique_ptr<Image> cross = MakeImage(MenuOptions, 4);
        cross->anchor = TopLeft;
        cross->parentAnchor = TopLeft;
        // The cross is centred on the icon's right edge, with their bottom edges level. An icon at
        // x 20 with a width of 60 and a cross of 30 give 20 + 60 - 15 = 65. This has to be read
        // before the icon is moved into base.
        cross->x = icon->x + static_cast<float>(icon->width) - static_cast<float>(cross->width) * 0.5f;
        cross->y = icon->y + static_cast<float>(icon->height - cross->height);
        // The icon is added first, so the cross is drawn over it.
        base->AddChild(std::move(icon));
        base->AddChild(std::move(cross));
    } else {
        base->AddChild(std::move(icon));
    }
    return base;
}

std::unique_ptr<ToggleButton>
MenuController::CreateAudioButtonWithQuadDelegateIDiconOffset(int iconQuad, IButtonDelegation* delegate, int id) {
    return AudioToggle(&CreateAudioElementForQuadwithCrosspressediconOffset, iconQuad, delegate, id);
}

// An empty name or quad -1 gives a plain element that draws nothing.
// CreateControlButtontitleAnchortextbuttonIDdelegate uses this for a toggle state without a
// picture.
std::unique_ptr<BaseElement> MenuController::CreateElementWithResIdquad(std::string_view resource, int quad) {
    if (resource.empty() || quad == -1) {
        return std::make_unique<BaseElement>();
    }
    return MakeImage(resource, quad);
}

// Each state uses one quad for both its faces, and pressing only enlarges it.
std::unique_ptr<ToggleButton>
MenuController::CreateToggleButtonWithResquadquad2buttonIDdelegate(std::string_view resource, int quad1, int quad2,
                                                                   int id, IButtonDelegation* delegate) {
    std::unique_ptr<BaseElement> up1 = CreateElementWithResIdquad(resource, quad1);
    std::unique_ptr<BaseElement> down1 = CreateElementWithResIdquad(resource, quad1);
    std::unique_ptr<BaseElement> up2 = CreateElementWithResIdquad(resource, quad2);
    std::unique_ptr<BaseElement> down2 = CreateElementWithResIdquad(resource, quad2);
    const int width = std::max(up1->width, up2->width);
    const int height = std::max(up1->height, up2->height);
    // All faces get the larger size of the two states. Otherwise a state built from quad -1 would
    // have no extent of its own, and the toggle would change its size on switching.
    for (BaseElement* element : {up1.get(), down1.get(), up2.get(), down2.get()}) {
        element->width = width;
        element->height = height;
    }
    for (BaseElement* pressed : {down1.get(), down2.get()}) {
        pressed->scaleX = pressed->scaleY = 1.2f;
    }
    auto toggle = std::make_unique<ToggleButton>();
    toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(std::move(up1), std::move(down1), std::move(up2),
                                                                      std::move(down2), id);
    toggle->delegate = delegate;
    return toggle;
}

// Builds a tile with a title and a switch below its picture. With id -1 the switch is a fixed
// image that cannot be pressed, otherwise it is a toggle that reports to the delegate.
std::unique_ptr<BaseElement>
MenuController::CreateControlButtontitleAnchortextbuttonIDdelegate(int tileQuad, std::string_view title, int id,
                                                                   IButtonDelegation* delegate) {
    std::unique_ptr<Image> tile = MakeImage(MenuOptions, tileQuad);
    // The picture's own height is kept, because the positions below count from it, while the tile
    // grows to take in the title and the switch.
    const int h0 = tile->height;
    tile->height = h0 + 140;
    const float tileWidth = static_cast<float>(tile->width);

    std::unique_ptr<Text> titleText = Text::CreateWithFontandString("small_font", title);
    titleText->alignment = Framework::Visual::TextAlignCenter;
    titleText->anchor = Centre;
    titleText->parentAnchor = TopLeft;
    titleText->scaleX = titleText->scaleY = 0.75f;
    titleText->x = tileWidth * 0.5f;
    // Stays 0 without a font, and extra is then the whole scaled height of the title.
    float lineHeight = 0;
    if (titleText->font != nullptr) {
        lineHeight = titleText->font->FontHeight() + titleText->font->lineOffset;
    }
    // The scaled height beyond the first line. A title 80 high with lines of 40 gives 60 - 30 =
    // 30: its centre moves from h0 + 37 to h0 + 47, the tile grows to h0 + 170 and the switch goes
    // to h0 + 105.
    const float extra = static_cast<float>(titleText->height) * 0.75f - lineHeight * 0.75f;
    titleText->y = static_cast<float>(h0) + (extra > 0 ? 47.0f : 37.0f);
    if (extra > 0) {
        tile->height = h0 + static_cast<int>(extra) + 140;
    }
    tile->AddChild(std::move(titleText));
    const float base = static_cast<float>(h0) + 75.0f;
    const float switchY = base + extra;

    if (id == -1) {
        std::unique_ptr<Image> knob = MakeImage(MenuOptions, 7);
        knob->parentAnchor = TopLeft;
        knob->x = (tileWidth - static_cast<float>(knob->width)) / 2;
        knob->y = switchY;
        std::unique_ptr<Image> track = MakeImage(MenuOptions, 10);
        track->parentAnchor = TopLeft;
        track->x = (tileWidth - static_cast<float>(track->width)) / 2 - 10;
        // Brings the bottom edges level: a knob of 60 and a track of 40 put the track 20 lower
        // than the knob.
        track->y = knob->y + static_cast<float>(knob->height - track->height);
        // The track goes in first, so that the knob is drawn over it.
        tile->AddChild(std::move(track));
        tile->AddChild(std::move(knob));
        return tile;
    }
    std::unique_ptr<ToggleButton> toggle =
        CreateToggleButtonWithResquadquad2buttonIDdelegate(MenuOptions, -1, 8, id, delegate);
    // The toggle sits inside the tile that is returned, and the name lets callers find it there.
    toggle->name = "button";
    toggle->parentAnchor = TopLeft;
    toggle->x = (tileWidth - static_cast<float>(toggle->width)) / 2;
    toggle->y = switchY;
    // What is missing on each side to reach the tile's full width: a tile of 300 and a toggle of
    // 100 give 100.
    const float side = tileWidth / 2 - static_cast<float>(toggle->width) / 2;
    // Both inner buttons get the same touch area, so the tile reacts alike in either state. It
    // reaches up over the title and most of the picture, and uses the tile's final height, which a
    // long title has already increased.
    for (Button* face : {toggle->button1, toggle->button2}) {
        face->touchLeftInc = face->touchRightInc = side;
        face->touchTopInc = 0.85f * static_cast<float>(tile->height);
        face->touchBottomInc = 0;
    }
    std::unique_ptr<Image> track = MakeImage(MenuOptions, 9);
    track->parentAnchor = TopLeft;
    track->x = (tileWidth - static_cast<float>(track->width)) / 2 - 10;
    track->y = toggle->y + static_cast<float>(toggle->height - track->height);
    // Here too the track is added first and lies under the toggle.
    tile->AddChild(std::move(track));
    tile->AddChild(std::move(toggle));
    return tile;
}

// Outside the season the view stays as it is. Each call adds another overlay, so it belongs once
// into the building of a view.
void MenuController::AttachSnowfallOverlay(Framework::Core::View& view) {
    if (!SpecialEvents::IsXmas()) {
        return;
    }
    auto snow = std::make_unique<SnowfallOverlay>();
    snow->anchor = TopLeft;
    snow->parentAnchor = TopLeft;
    snow->Start();
    view.AddChildwithID(std::move(snow), -1);
}

std::unique_ptr<HBox> MenuController::CreateTextWithStar(std::string_view text) {
    return NumberWithStar(text, 50, "menu_pack_ui", 3);
}

// The Fizzwork counterpart of the classic audio face, also called directly for the voice toggle.
// The icon is centred by its anchors and not by computed offsets.
std::unique_ptr<BaseElement> MenuController::CreateFizzworkAudioElement(int iconQuad, bool crossed, bool pressed) {
    const int faceQuad = pressed ? 1 : 0;
    std::unique_ptr<Image> face = MakeImage(FizzworkAudio, faceQuad);
    std::unique_ptr<Image> icon = MakeImage(FizzworkAudio, iconQuad);
    icon->anchor = Centre;
    icon->parentAnchor = Centre;
    if (crossed) {
        icon->color = RGBAColor(0.5f, 0.5f, 0.5f, 0.5f);
    }
    face->AddChild(std::move(icon));
    if (crossed) {
        std::unique_ptr<Image> cross = MakeImage(FizzworkAudio, 5);
        cross->anchor = TopLeft;
        cross->parentAnchor = TopLeft;
        // The cross takes its place from the atlas, relative to the face quad in use, so it fits
        // the pressed face as well as the unpressed one.
        Image::SetElementPositionWithRelativeQuadOffset(cross.get(), FizzworkAudio, faceQuad, 5);
        face->AddChild(std::move(cross));
    }
    return face;
}

// Passes icon quad 2 straight to the Fizzwork faces, past the theme check and the renumbering of
// the other audio buttons, so the result has the Fizzwork look whatever theme is active.
std::unique_ptr<ToggleButton> MenuController::CreateFizzworkVoiceToggle(IButtonDelegation* delegate, int id) {
    return AudioToggle(&CreateFizzworkAudioElement, 2, delegate, id);
}

// Differs from CreateTextWithStar only in the height of the box and in the star's image.
std::unique_ptr<HBox> MenuController::CreateFizzworkTextWithStar(std::string_view text) {
    return NumberWithStar(text, 78, "menu_pack_selection_fzw", 13);
}

} // namespace Vinesnap::GameMain
