// The fizzwork pack screen (view 5 in that style): large boxes on a strip that shows one at a time,
// whose pictures and frames change colour and brightness as a box nears the centre, with a caged
// pack guarded by a butterfly that follows the strip, lands on the cage when the player reaches it
// and flies away when that pack opens.

#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/menus/menu_view.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/touch_base_element.hpp"
#include "core/game/seasonal/fizzwork_butterfly.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::Rectangle;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::Text;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t TopCentre = BaseElement::AnchorHCenter | BaseElement::AnchorTop;
constexpr std::int8_t TopRight = BaseElement::AnchorRight | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t LeftMiddle = BaseElement::AnchorLeft | BaseElement::AnchorVCenter;
constexpr std::int8_t RightMiddle = BaseElement::AnchorRight | BaseElement::AnchorVCenter;

constexpr std::string_view Atlas = "menu_pack_selection_fzw";
constexpr int OverlayQuad = 0;
constexpr int BoxQuad = 1;
constexpr int SelectedBoxQuad = 2;
// The box pictures follow one another from this quad, so with 8 of them they take quads 5 to 12.
constexpr int FirstPictureQuad = 5;
constexpr int PerfectQuad = 14;
constexpr int CageQuad = 17;
constexpr int LandingQuad = 18;
constexpr int FloorQuad = 21;
constexpr int Pictures = 8;

// Design units of the 937-unit box.
constexpr float BoxSize = 937.5f;
// Smaller than BoxSize, so neighbouring boxes overlap by 85.9375 design units.
constexpr float BoxPitch = 851.5625f;
constexpr float HalfBox = 468.75f;
// The strip of the box's left side that is given up to the box before it, because the boxes
// overlap.
constexpr float TouchZoneShift = 109.375f;
constexpr float HintY = 532.8125f;
// The share of the backdrop picture taken by its bottom band (13/108).
constexpr float BottomBandShare = 0.12037037f;

// The two ends of the picture tint. UpdateFizzworkPackSelect blends from the first to the second
// as a box nears the centre.
const RGBAColor IdlePictureColour(54.0f / 255, 100.0f / 255, 169.0f / 255, 1);
const RGBAColor CentredPictureColour(172.0f / 255, 85.0f / 255, 13.0f / 255, 1);

std::unique_ptr<Image> MakeImage(std::string_view resource, int quad) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resource, quad);
    return image;
}

// An atlas quad's offset in its untrimmed frame, (0, 0) when the atlas has none.
Vector QuadOffset(std::string_view resource, int quad) {
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(resource);
    if (atlas == nullptr || quad < 0 || static_cast<std::size_t>(quad) >= atlas->quadOffsets.size()) {
        return Vector(0, 0);
    }
    return atlas->quadOffsets[static_cast<std::size_t>(quad)];
}

// The size of an atlas quad, or (0, 0) when the atlas or the quad is absent, so layout sums can go
// on without a check.
Vector QuadSize(std::string_view resource, int quad) {
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(resource);
    if (atlas == nullptr || !atlas->HasQuad(quad)) {
        return Vector(0, 0);
    }
    return Image::GetQuadSize(*atlas, quad);
}

// The hint text comes from the string table with its "%d" replaced by the star count.
std::string UnlockHint(int stars) {
    return Framework::Helpers::ReplaceAll(Application::GetString("UNLOCK_HINT", false), "%d", std::to_string(stars));
}

// Writes the value to alpha as well as to the three colours, so 0 hides the element and 1 shows it
// in full. None is accepted, because callers pass name lookups straight in and a box may lack the
// child, such as the hint of an open pack.
void SetAll(BaseElement* element, float value) {
    if (element != nullptr) {
        element->color = RGBAColor(value, value, value, value);
    }
}

} // namespace

// The middle of the visible box art, in design units from the frame's top left. The art need not
// sit in the middle of its frame, so half the quad's size is added to its offset: an offset of 100
// and a width of 800 give 500.
Vector MenuController::FizzworkBoxArtCenter() {
    const Vector size = QuadSize(Atlas, BoxQuad);
    const Vector offset = QuadOffset(Atlas, BoxQuad);
    return Vector(offset.x + size.x / 2, offset.y + size.y / 2);
}

// Takes the configured picture when it lies in 0..7, otherwise picks one by the pack number. The
// double remainder keeps negative numbers in range too: pack 9 gives 1 and pack -1 gives 7.
int MenuController::FizzworkPackPicture(int pack) {
    const int picture = PackConfig::GetFzwPackPicture(pack);
    if (picture >= 0 && picture < Pictures) {
        return picture;
    }
    return ((pack % Pictures) + Pictures) % Pictures;
}

// One full-frame layer of a box. With the cut margins restored, layers can all be pinned to the
// top left and still line up. The name matters: UpdateFizzworkPackSelect finds the layers it
// recolours by it.
std::unique_ptr<Image> MenuController::CreateFizzworkBoxLayer(int quad, std::string_view name) {
    std::unique_ptr<Image> layer = MakeImage(Atlas, quad);
    layer->DoRestoreCutTransparency();
    layer->anchor = TopLeft;
    layer->parentAnchor = TopLeft;
    layer->name = std::string(name);
    return layer;
}

// When the configuration gives no pack a bamboo gate, the last pack counts as caged; otherwise the
// flag of the pack decides, and several packs may be caged. The check on the pack count stops -1
// from matching when there are no packs.
bool MenuController::IsFizzworkCagedPack(int pack) {
    const int packs = PackConfig::get_PacksCount();
    if (!PackConfig::get_AnyPackUsesBambooGate()) {
        return pack == packs - 1 && packs > 0;
    }
    return pack >= 0 && pack < packs && PackConfig::GetUseBambooGate(pack);
}

// Searches from the end, so of several caged packs the last one gets the butterfly. Returns -1
// when none is caged.
int MenuController::FizzworkButterflyPack() {
    for (int pack = PackConfig::get_PacksCount() - 1; pack >= 0; --pack) {
        if (IsFizzworkCagedPack(pack)) {
            return pack;
        }
    }
    return -1;
}

// The cage for a caged pack, the plain lock for others, both laid over the box frame from its top
// left.
std::unique_ptr<Image> MenuController::CreateFizzworkLock(int pack) {
    std::unique_ptr<Image> lock =
        IsFizzworkCagedPack(pack) ? MakeImage(Atlas, CageQuad) : MakeImage("menu_lock_fzw", 0);
    lock->DoRestoreCutTransparency();
    lock->anchor = TopLeft;
    lock->parentAnchor = TopLeft;
    return lock;
}

// Builds one box as nested elements: the touch element has the scaled size, the holder carries the
// scale, and the inner container holds the art in design units. Index `a` may equal the pack
// count, which gives the "coming soon" box: no picture, no lock and no button.
std::unique_ptr<MenuController::TouchBaseElement>
MenuController::CreateFizzworkPackElement(int a, float size, float scale, float hintRoom) {
    const bool isPack = a < PackConfig::get_PacksCount();
    // Must come before the state is read below, so that a pack unlocked by this call is already
    // drawn as such.
    UnlockPackIfEarned(a);
    const int slot = PackConfig::GetSaveSlot(a);
    const UNLOCKEDSTATE state = isPack ? Preferences::GetUnlockedForPackLevel(slot, a, 0) : UNLOCKEDSTATE::UNLOCKED;

    auto box = std::make_unique<TouchBaseElement>();
    box->Delegate = this;
    // The "coming soon" box gets -1 in place of a pack's button id.
    box->ButtonId = isPack ? MenuButtonId::ForPack(a) : -1;
    box->width = box->height = Framework::Core::RoundHalfEvenToInt(size);
    // The left edge of the art overlaps the previous box: it takes no touches.
    box->TouchZoneX = TouchZoneShift * scale;
    // Negative by the same amount as the shift: the zone gives up width on the left without
    // reaching further right.
    box->TouchZoneWidth = -TouchZoneShift * scale;

    auto holder = std::make_unique<BaseElement>();
    holder->width = holder->height = 937;
    // Children of the holder are laid out in design units, and this one scale turns them into
    // screen units.
    holder->scaleX = holder->scaleY = scale;
    holder->anchor = Centre;
    holder->parentAnchor = Centre;
    auto inner = std::make_unique<BaseElement>();
    inner->name = "boxContainer";
    inner->width = inner->height = 937;
    inner->anchor = TopLeft;
    inner->parentAnchor = TopLeft;

    inner->AddChild(CreateFizzworkBoxLayer(BoxQuad, "box"));
    inner->AddChild(CreateFizzworkBoxLayer(SelectedBoxQuad, "boxSelected"));
    if (isPack) {
        // The tint starts at the idle colour; UpdateFizzworkPackSelect sets the real one from the
        // box's distance to the centre.
        std::unique_ptr<Image> picture = CreateFizzworkBoxLayer(FizzworkPackPicture(a) + FirstPictureQuad, "boxPic");
        picture->fullColorTint = true;
        picture->color = IdlePictureColour;
        inner->AddChild(std::move(picture));
    }

    const std::string title = isPack ? PackConfig::GetPackTitle(a, false).value_or(std::string())
                                     : Application::GetString("BOX_SOON_LABEL", false);
    std::unique_ptr<Text> name = Text::CreateWithFontandString("big_font", title);
    name->alignment = Framework::Visual::TextAlignCenter;
    // The title is drawn at 0.75 unless that would pass 625 units in width or 406.25 in height. A
    // title 1000 wide gets 0.625. The checks for a positive size avoid dividing by zero for an
    // empty title.
    float titleScale = 0.75f;
    if (name->width > 0) {
        titleScale = std::min(titleScale, 625.0f / static_cast<float>(name->width));
    }
    if (name->height > 0) {
        titleScale = std::min(titleScale, 406.25f / static_cast<float>(name->height));
    }
    name->scaleX = name->scaleY = titleScale;
    // Puts the scaling pivot at the top edge, so a title that is shrunk further still starts at
    // the same height.
    name->rotationCenterY = -static_cast<float>(name->height) / 2;
    name->anchor = TopCentre;
    name->parentAnchor = TopLeft;
    name->x = 578.125f;
    // Without a picture below it, the "coming soon" title sits lower in the box.
    name->y = isPack ? 203.125f : 343.75f;
    inner->AddChild(std::move(name));

    if (isPack && state == UNLOCKEDSTATE::LOCKED) {
        std::unique_ptr<Image> lock = CreateFizzworkLock(a);
        // Only the plain lock shows the star price; on a caged pack the hint text alone gives it.
        if (!IsFizzworkCagedPack(a)) {
            std::unique_ptr<Framework::Visual::HBox> stars =
                CreateFizzworkTextWithStar(std::to_string(PackConfig::GetUnlockStars(a)));
            stars->anchor = Centre;
            stars->parentAnchor = Centre;
            stars->x = 25;
            stars->y = 156.25f;
            lock->AddChild(std::move(stars));
        }
        inner->AddChild(std::move(lock));
        std::unique_ptr<Text> hint = Text::CreateWithFontandString("small_font", "");
        hint->name = "hintText";
        hint->alignment = Framework::Visual::TextAlignCenter;
        const std::string text = UnlockHint(PackConfig::GetUnlockStars(a));
        hint->SetStringandWidth(text, 625);
        // Half the height is compared because the hint is centred on its position. A hint too tall
        // for the room is wrapped again at double the width, which needs fewer lines.
        if (static_cast<float>(hint->height) / 2 > hintRoom) {
            hint->SetStringandWidth(text, 1250);
        }
        hint->anchor = Centre;
        hint->parentAnchor = Centre;
        hint->x = 125;
        // Whatever still doesn't fit moves the hint up, which keeps its bottom edge at HintY +
        // hintRoom. With a room of 60 and a height of 160, the half height of 80 is 20 too much,
        // so the hint rises by 20.
        hint->y = HintY - std::max(0.0f, static_cast<float>(hint->height) / 2 - hintRoom);
        // Invisible until UpdateFizzworkPackSelect fades it in for the box near the centre.
        hint->color = RGBAColor(0, 0, 0, 0);
        // The hint belongs to the holder and not to the inner container, so the bounce added to
        // the container below doesn't move it.
        holder->AddChild(std::move(hint));
    } else if (isPack && state == UNLOCKEDSTATE::JUSTUNLOCKED) {
        // The pack is open by now, but its lock is built once more so that it can be seen
        // disappearing.
        std::unique_ptr<Image> lock = CreateFizzworkLock(a);
        lock->name = "lockHideMe";
        AddLockDisappearance(*lock);
        inner->AddChild(std::move(lock));
    }
    // A pack without levels gets no "perfect" mark, whatever the preferences answer for it.
    if (isPack && PackConfig::GetLevelCount(a) > 0 && Preferences::IsPackPerfect(slot, a)) {
        inner->AddChild(CreateFizzworkBoxLayer(PerfectQuad, "perfect"));
    }
    AddBoxBounce(*inner);
    holder->AddChild(std::move(inner));
    box->AddChild(std::move(holder));
    return box;
}

// Builds the whole screen anew: backdrop, floor, strip of boxes, butterfly, star total, arrows and
// back button. Elements that are needed later are noted in members before their ownership moves
// into the tree.
void MenuController::CreateFizzworkPackSelect() {
    auto view = std::make_unique<MenuView>();
    std::unique_ptr<BaseElement> backdrop = CreateBackgroundWithLogowithShadow(false, false, PackSelectViewId, nullptr);
    const Rectangle vb = get_VisibleBounds();
    const float s = Framework::Visual::ContentFit::Scale();
    const Rectangle fitted = FittedBoxAt(s);
    // The height of the row of boxes, 560 design units below the top of the fitted box, measured
    // from the top of the visible area.
    const float rowY = fitted.y - vb.y + 560 * s;

    auto floorGroup = std::make_unique<Framework::Visual::FittedGroup>();
    floorGroup->anchor = TopLeft;
    floorGroup->parentAnchor = TopLeft;
    // The floor is placed by its visible art, so the quad's offset is taken off both coordinates.
    const Vector floorOffset = QuadOffset(Atlas, FloorQuad);
    std::unique_ptr<Image> floor = MakeImage(Atlas, FloorQuad);
    floor->anchor = TopLeft;
    floor->parentAnchor = TopLeft;
    floor->x = 1397 - floorOffset.x;
    // Tied to the bottom of the visible area, not to the fitted box: the distance between them is
    // divided by the scale because the group works in design units. A distance of 600 at scale 0.5
    // gives 1200, less 22 and the offset.
    floor->y = (vb.y + vb.height - fitted.y) / s - 22 - floorOffset.y;
    std::unique_ptr<Image> overlay = MakeImage(Atlas, OverlayQuad);
    overlay->anchor = TopLeft;
    overlay->parentAnchor = TopLeft;
    // The overlay lies exactly over the floor, and UpdateFizzworkPackSelect changes its brightness
    // with the scroll.
    overlay->x = floor->x;
    overlay->y = floor->y;
    FizzworkPackOverlay = overlay.get();
    floorGroup->AddChild(std::move(floor));
    floorGroup->AddChild(std::move(overlay));
    PlaceFittedGroup(*floorGroup, s);
    backdrop->AddChild(std::move(floorGroup));

    // The "coming soon" box, when configured, comes after the last pack and has a scroll point of
    // its own.
    const int boxes = PackConfig::get_PacksCount() + (PackConfig::GetComingSoonPackIndex() >= 0 ? 1 : 0);
    const float size = BoxSize * s;
    const float pitch = BoxPitch * s;
    const Vector centre = FizzworkBoxArtCenter();
    // Puts the art of box 0, not its frame, in the middle of the view when the scroll is 0.
    const float left0 = vb.width * 0.5f - s * centre.x;
    // The centre of the box frame that brings the centre of the art to rowY. If the art's centre
    // is at 500 in the frame, the frame's centre goes 31.25 scaled units above the row.
    const float centreY = rowY - (centre.y - HalfBox) * s;

    auto strip = std::make_unique<BaseElement>();
    // One view width plus a pitch for each box after the first, so the last box can reach the
    // centre as well. Three boxes at scale 1 in a view 2000 wide need 3703.125, rounded up to
    // 3704. With no boxes the strip is as wide as the view.
    strip->width =
        Framework::Core::SaturatingToInt(std::ceil(static_cast<float>(std::max(0, boxes - 1)) * pitch + vb.width));
    strip->height = Framework::Core::SaturatingToInt(vb.height);
    // The container takes ownership of the strip below, while boxes and butterfly are still to be
    // added to it.
    BaseElement* stripElement = strip.get();
    auto container = std::make_unique<Framework::Visual::ScrollableContainer>();
    container->InitWithWidthHeightContainer(vb.width, vb.height, std::move(strip));
    container->minFlickSpeed = 5;
    container->bounceX = true;
    container->resetScrollOnShow = false;
    container->stopOnChildTouchDown = container->stopOnChildTouchMove = container->stopOnChildTouchUp = true;
    container->scrollPoints.reserve(static_cast<std::size_t>(std::max(0, boxes)));
    container->delegate = this;
    PackContainer = container.get();

    // Half the height a hint may have, in design units: from the hint's centre down to the top of
    // the backdrop's bottom band, less a margin of 8. It stays 0 without a backdrop, and then
    // hints take the wide wrapping and move up by half their height.
    float hintRoom = 0;
    if (const auto found = Backdrops.find(PackSelectViewId); found != Backdrops.end() && found->second.Backdrop) {
        const Image& picture = *found->second.Backdrop;
        hintRoom = ((vb.height - static_cast<float>(picture.height) * BottomBandShare * picture.scaleY) -
                    (HintY * s + centreY)) /
                       s -
                   8;
    }
    // Resizing keeps old entries, so the links to the previous screen's boxes are cleared first.
    // The extra slot is for the "coming soon" box and stays empty when there is none;
    // UpdateFizzworkPackSelect skips empty slots.
    std::fill(PackElements.begin(), PackElements.end(), ElementRef<TouchBaseElement>());
    PackElements.resize(static_cast<std::size_t>(std::max(0, PackConfig::get_PacksCount())) + 1);
    for (int i = 0; i < boxes; ++i) {
        std::unique_ptr<TouchBaseElement> box = CreateFizzworkPackElement(i, size, s, hintRoom);
        PackElements[static_cast<std::size_t>(i)] = box.get();
        box->anchor = LeftMiddle;
        box->parentAnchor = LeftMiddle;
        box->x = static_cast<float>(i) * pitch + left0;
        // The anchors measure from the middle of the strip, whereas centreY counts from the top.
        box->y = centreY - vb.height * 0.5f;
        stripElement->AddChild(std::move(box));
        // Scroll points are the negated offsets of the boxes. Box and point must share the same
        // index and pitch, since the colouring and the butterfly rely on it.
        container->scrollPoints.emplace_back(-static_cast<float>(i) * pitch, 0.0f);
    }
    container->scrollPointsCount = static_cast<int>(container->scrollPoints.size());
    // Has to follow the loop, because it reads the box from PackElements and the scroll points of
    // the container.
    AddFizzworkButterfly(*stripElement, vb, s, size);
    backdrop->AddChild(std::move(container));

    // The placeholder is removed and the number put at the end, wherever the translation had it.
    const std::string total = Framework::Helpers::ReplaceAll(Application::GetString("TOTAL_STARS", false), "%d", "") +
                              std::to_string(Preferences::GetTotalStars());
    std::unique_ptr<Framework::Visual::HBox> stars = CreateFizzworkTextWithStar(total);
    stars->name = "text";
    stars->anchor = TopRight;
    stars->parentAnchor = TopRight;
    PlaceStarTotal(*stars);
    backdrop->AddChild(std::move(stars));

    std::unique_ptr<Framework::Visual::Button> previous =
        CreateButton2WithImageQuad1Quad2IDDelegate("menu_pack_ui", 6, 7, MenuCommand::PreviousPack, this);
    const float arrowWidth = static_cast<float>(previous->width) * s;
    // The arrow hangs by its right edge from the left side of the view, so its position is its
    // scaled width plus a gap of 10.
    previous->anchor = RightMiddle;
    previous->parentAnchor = LeftMiddle;
    previous->y = rowY - vb.height * 0.5f;
    PlacePackEdge(*previous, arrowWidth + 10, s, false, false);
    PrevPackButton = previous.get();
    backdrop->AddChild(std::move(previous));
    std::unique_ptr<Framework::Visual::Button> next =
        CreateButton2WithImageQuad1Quad2IDDelegate("menu_pack_ui", 6, 7, MenuCommand::NextPack, this);
    next->anchor = LeftMiddle;
    next->parentAnchor = LeftMiddle;
    next->y = rowY - vb.height * 0.5f;
    // Also measured from the left side of the view, but to the arrow's left edge, which leaves the
    // same gap of 10 on the right.
    PlacePackEdge(*next, vb.width - arrowWidth - 10, s, true, false);
    NextPackButton = next.get();
    backdrop->AddChild(std::move(next));

    view->AddChild(std::move(backdrop));
    // Remembers the visible bounds that this layout was computed from.
    PackSelectBounds = vb;
    std::unique_ptr<Framework::Visual::Button> back = CreateBackButtonWithDelegateID(this, MenuCommand::PackSelectBack);
    back->name = "backb";
    view->AddChild(std::move(back));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), PackSelectViewId);

    // The strip is placed first, so that the update after it colours the boxes for the position
    // the player will see.
    PlaceStripAtLastBox();
    UpdateFizzworkPackSelect();
}

// The scroll position at which box `index` is centred, as a positive distance: with a pitch of
// 800, box 2 gives 1600. It is 0 when there is no strip or the index is out of range.
float MenuController::FizzworkViewLeftAt(int index) const {
    const Framework::Visual::ScrollableContainer* strip = PackContainer.get();
    if (strip == nullptr || index < 0 || index >= static_cast<int>(strip->scrollPoints.size())) {
        return 0;
    }
    return -strip->scrollPoints[static_cast<std::size_t>(index)].x;
}

void MenuController::AddFizzworkButterfly(BaseElement& strip, const Rectangle& vb, float scale, float size) {
    // Cleared before the early returns, so a screen without a butterfly keeps no link to an
    // earlier one.
    Butterfly = nullptr;
    const int pack = FizzworkButterflyPack();
    if (pack < 0 || static_cast<std::size_t>(pack) >= PackElements.size()) {
        return;
    }
    const TouchBaseElement* box = PackElements[static_cast<std::size_t>(pack)].get();
    if (box == nullptr ||
        Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(pack), pack, 0) != UNLOCKEDSTATE::LOCKED) {
        return; // an open cage needs no guard
    }
    const Vector spotOffset = QuadOffset(Atlas, LandingQuad);
    const Vector spot = QuadSize(Atlas, LandingQuad);
    std::unique_ptr<FizzworkButterfly> butterfly = get_ButterflyFactory()(scale);
    butterfly->ScreenWidth = vb.width;
    butterfly->ScreenHeight = vb.height;
    // The middle of the landing quad in strip coordinates. The box's x is its left edge, but its y
    // counts from the strip's middle to the box's middle, so half the view is added and half the
    // box taken off to reach the top edge.
    butterfly->LandingPoint = Vector(box->x + (0.5f * spot.x + spotOffset.x + 15.625f) * scale,
                                     0.5f * vb.height + box->y - 0.5f * size + (0.5f * spot.y + spotOffset.y) * scale);
    const int start = std::min(Preferences::GetLastBox(), PackConfig::get_PacksCount());
    // The strip stands at the last box it has when the stored one is beyond it; so does the view.
    const int boxes = static_cast<int>(PackContainer ? PackContainer->scrollPoints.size() : 0);
    const float origin = FizzworkViewLeftAt(std::clamp(start, 0, std::max(0, boxes - 1)));
    butterfly->ViewLeft = origin;
    butterfly->SetViewRect(origin);
    // While the introduction is pending and the strip starts at another box, the butterfly waits
    // one own width left of the view, a third of the way down. Otherwise it already sits on the
    // cage.
    if (start != pack && ButterflyIntroPending) {
        butterfly->x = origin - static_cast<float>(butterfly->width) * scale;
        butterfly->y = vb.height / 3;
    } else {
        butterfly->x = butterfly->LandingPoint.x;
        butterfly->y = butterfly->LandingPoint.y;
        butterfly->SetFlyingMode(FlightMode::Landed);
    }
    FizzworkButterfly* added = butterfly.get();
    // A tap ends the introduction and brings the strip to the caged pack. The flag is cleared
    // before the strip moves, so SteerFizzworkButterfly can no longer replace the landing with
    // another flight mode.
    butterfly->Tapped = [this, added, pack] {
        ButterflyIntroPending = false;
        added->SetFlyingMode(FlightMode::Landing);
        MovePackStripTo(pack, ButterflyScrollSpeed);
    };
    butterfly->Removed = [this] { Butterfly = nullptr; };
    Butterfly = added;
    strip.AddChild(std::move(butterfly));
}

// Gives the butterfly the view rectangle of box `index` and sends it to land if that is its pack,
// or just to fly along if not. It does nothing once the introduction is over or when the index has
// no scroll point.
void MenuController::SteerFizzworkButterfly(int index) {
    FizzworkButterfly* butterfly = Butterfly.get();
    if (butterfly == nullptr || !ButterflyIntroPending || !PackContainer ||
        index >= static_cast<int>(PackContainer->scrollPoints.size()) || index < 0) {
        return;
    }
    const float left = FizzworkViewLeftAt(index);
    butterfly->SetViewRect(left);
    butterfly->SetFlyingMode(index == FizzworkButterflyPack() ? FlightMode::Landing : FlightMode::Transition);
}

// Recolours the boxes from the current scroll position alone, so it can be called at any time and
// as often as needed.
void MenuController::UpdateFizzworkPackSelect() {
    Framework::Visual::ScrollableContainer* strip = PackContainer.get();
    if (strip == nullptr || strip->scrollPoints.empty()) {
        return;
    }
    const float x = strip->GetScroll().x;
    if (FizzworkButterfly* butterfly = Butterfly.get()) {
        butterfly->ViewLeft = x;
    }
    const std::vector<Vector>& points = strip->scrollPoints;
    // The distance between two boxes, negative because the points are; the absolute value below
    // removes the sign. A lone box has no second point, and 1 avoids a division by zero.
    const float step = points.size() >= 2 ? points[1].x - points[0].x : 1.0f;
    float best = 0;
    for (std::size_t i = 0; i < points.size() && i < PackElements.size(); ++i) {
        TouchBaseElement* box = PackElements[i].get();
        if (box == nullptr) {
            continue;
        }
        // The distance from the centre in boxes, at most 1. With a pitch of 800 and a scroll of
        // 200, box 0 gets 0.25, box 1 gets 0.75 and box 2 gets 1; `e` is the closeness, here 0.75,
        // 0.25 and 0.
        const float d = std::min(1.0f, std::fabs((x + points[i].x) / step));
        const float e = 1 - d;
        best = std::max(best, e);
        // The plain and the selected frame cross-fade, their strengths adding up to 1, and the
        // hint comes in with the selected frame.
        SetAll(box->GetChildWithName("box"), d);
        SetAll(box->GetChildWithName("boxSelected"), e);
        SetAll(box->GetChildWithName("hintText"), e);
        if (BaseElement* picture = box->GetChildWithName("boxPic")) {
            // Only the colour is blended and the picture stays opaque. At a closeness of 0.75 the
            // red part is 54 + 118 * 0.75 = 142.5 of 255.
            picture->color = RGBAColor(IdlePictureColour.r + (CentredPictureColour.r - IdlePictureColour.r) * e,
                                       IdlePictureColour.g + (CentredPictureColour.g - IdlePictureColour.g) * e,
                                       IdlePictureColour.b + (CentredPictureColour.b - IdlePictureColour.b) * e, 1);
        }
    }
    if (Image* overlay = FizzworkPackOverlay.get()) {
        // Full when a box is centred and gone halfway between two, where the best closeness is
        // 0.5. A closeness of 0.75 gives 0.5.
        const float v = std::max(0.0f, 2 * best - 1);
        overlay->color = RGBAColor(v, v, v, v);
    }
}

} // namespace Vinesnap::GameMain
