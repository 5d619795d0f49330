// The classic pack screen (view 5): a strip of pack boxes that snaps to one box at a time, with
// arrows, the star total and a back button. A box shows its art, title, lock and unlock
// requirement, label sticker and "perfect" badge; an open box shows, through its window, a picture
// that stays still while the boxes slide past. Reaching a box that was just unlocked plays the
// lock's disappearance once. Also the strip's arrival and target handlers of both menu styles.

#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/menu_view.hpp"
#include "core/game/menus/monster_slot.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/popups/pop_up_menu.hpp"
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
using Framework::Visual::KeyFrame;
using Framework::Visual::Text;
using Framework::Visual::Timeline;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Anchors are bit flags; each constant here joins one horizontal flag with one vertical flag.
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t TopCentre = BaseElement::AnchorHCenter | BaseElement::AnchorTop;
constexpr std::int8_t TopRight = BaseElement::AnchorRight | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t LeftMiddle = BaseElement::AnchorLeft | BaseElement::AnchorVCenter;
constexpr std::int8_t RightMiddle = BaseElement::AnchorRight | BaseElement::AnchorVCenter;
constexpr std::int8_t BottomLeft = BaseElement::AnchorLeft | BaseElement::AnchorBottom;
constexpr std::int8_t BottomCentre = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;
constexpr std::int8_t BottomRight = BaseElement::AnchorRight | BaseElement::AnchorBottom;

// Quads used from this atlas: 1 the picture behind the window, 2 the lock, 4 and 5 the strip's
// edges, 6 and 7 the arrow button, 8 the perfect badge, 9 the label sticker.
constexpr std::string_view PackUi = "menu_pack_ui";

std::unique_ptr<Image> MakeImage(std::string_view resource, int quad) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resource, quad);
    return image;
}

std::unique_ptr<Image> Restored(std::string_view resource, int quad) {
    std::unique_ptr<Image> image = MakeImage(resource, quad);
    image->DoRestoreCutTransparency();
    return image;
}

std::string Localized(std::string_view key) {
    return Application::GetString(key, false);
}

// The stars a box still needs, in its hint.
std::string UnlockHint(int stars) {
    return Framework::Helpers::ReplaceAll(Localized("UNLOCK_HINT"), "%d", std::to_string(stars));
}

// The box art of a pack, or the first pack's when its quad is not in its atlas. The name lives in
// the pack catalogue: the boxes' drawing asks for it every frame and copies nothing.
std::pair<std::string_view, int> BoxArt(int pack) {
    // The returned view points into the catalogue's own string, so it must not be kept across a
    // reload of the packs. An empty catalogue gets a literal name and quad 0.
    const std::vector<PackDefinition>& packs = PackConfig::get_Packs();
    if (packs.empty()) {
        return {"menu_pack_selection", 0};
    }
    const auto artOf = [&packs](int index) {
        const PackDefinition& definition = packs[static_cast<std::size_t>(index)];
        return std::pair<std::string_view, int>{definition.PackSpritesheet, definition.PackQuadIndex};
    };
    // An index outside the catalogue, such as -1 when there is no coming-soon pack, takes the
    // first pack's art.
    std::pair<std::string_view, int> art = artOf(pack >= 0 && pack < static_cast<int>(packs.size()) ? pack : 0);
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(art.first);
    // Also covers an atlas that is not found. The first pack's art is returned unchecked, which is
    // why GetBoxWidth() tests the atlas and quad again.
    if (atlas == nullptr || art.second < 0 || art.second >= atlas->quadsCount) {
        art = artOf(0);
    }
    return art;
}

} // namespace

// ---- the strip's layout ----

PackStripLayout PackStripLayout::For(float visibleWidth, float scale, float unscaledBoxWidth) {
    // Derives the strip's measures from the screen width, keeping 200 units free for what lies
    // beside the strip. With boxes 600 wide at scale 0.5, BoxWidth is 300: a width of 900 fits
    // (900 - 200) / 300, cut to 2 boxes; 1700 would fit 5 and is held to 3; 400 fits 0 and is
    // raised to 1.
    PackStripLayout layout;
    layout.Scale = scale;
    layout.BoxWidth = unscaledBoxWidth * scale;
    if (layout.BoxWidth > 0) {
        const int fit = Framework::Core::SaturatingToInt(std::trunc((visibleWidth - 200) / layout.BoxWidth));
        layout.VisiblePacks = std::clamp(fit, 1, 3);
    } else {
        // Without a box width there is nothing to divide by, so the upper limit is taken.
        layout.VisiblePacks = 3;
    }
    // The spacing is negative, so neighbouring boxes overlap: by 10 at scale 0.5.
    layout.Spacing = -20 * scale;
    return layout;
}

// Measures the first pack's art, unscaled, and takes it as the width for the whole strip. A result
// of 0 means there is no usable art, a case PackStripLayout::For handles.
float MenuController::GetBoxWidth() {
    if (PackConfig::get_Packs().empty()) {
        return 0;
    }
    const auto [resource, quad] = BoxArt(0);
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(resource);
    if (atlas == nullptr || !atlas->HasQuad(quad)) {
        return 0;
    }
    // The quad's left offset is counted on both sides, as if the art stood centred in its uncut
    // frame: offset 30 and size 500 give 560.
    return 2 * Image::GetQuadOffset(*atlas, quad).x + Image::GetQuadSize(*atlas, quad).x;
}

// The screen and each of its boxes call this, so they work from the same scale, box width and
// spacing.
PackStripLayout MenuController::PackStrip() {
    return PackStripLayout::For(get_VisibleBounds().width, Framework::Visual::ContentFit::Scale(), GetBoxWidth());
}

// Raises a locked pack to JUSTUNLOCKED once its save slot holds enough stars. It stops at that
// state on purpose: the arrival handler plays the lock's disappearance and then stores UNLOCKED.
void MenuController::UnlockPackIfEarned(int pack) {
    // The first pack is never handled here, and the coming-soon box, whose index lies past the
    // packs, has nothing to unlock.
    if (pack <= 0 || pack >= PackConfig::get_PacksCount()) {
        return;
    }
    const int slot = PackConfig::GetSaveSlot(pack);
    if (Preferences::GetUnlockedForPackLevel(slot, pack, 0) != UNLOCKEDSTATE::LOCKED) {
        return;
    }
    // Stars are summed once per save slot and screen build. The map insert reports whether the
    // slot is new, and only then is the total counted; further packs of that slot reuse it.
    const auto [total, fresh] = slotStarsOfBuild_.try_emplace(slot, 0);
    if (fresh) {
        total->second = Preferences::GetTotalStarsInBox(slot);
    }
    // A requirement equal to the total is met, so a pack asking for 0 stars opens at the first
    // build.
    if (total->second >= PackConfig::GetUnlockStars(pack)) {
        Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::JUSTUNLOCKED, pack, 0);
    }
}

// Only stores the animation, as timeline 0: the lock fades out while growing to twice its size.
// ScrollableContainerreachedScrollPoint() starts it.
void MenuController::AddLockDisappearance(BaseElement& lock) {
    auto away = std::make_unique<Timeline>(2, Timeline::LoopNone);
    away->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0));
    away->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, 1.5f));
    away->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionLinear, 0));
    away->AddKeyFrame(KeyFrame::MakeScale(2, 2, KeyFrame::TransitionLinear, 1.5f));
    lock.AddTimelinewithID(std::move(away), 0);
}

// Stored as timeline 0 and played when the strip arrives at the box: narrow and tall, then wide
// and low, then back to normal size.
void MenuController::AddBoxBounce(BaseElement& inner) {
    auto bounce = std::make_unique<Timeline>(4, Timeline::LoopNone);
    bounce->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionLinear, 0));
    bounce->AddKeyFrame(KeyFrame::MakeScale(0.95f, 1.05f, KeyFrame::TransitionEaseOut, 0.15f));
    bounce->AddKeyFrame(KeyFrame::MakeScale(1.05f, 0.95f, KeyFrame::TransitionEaseOut, 0.2f));
    bounce->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionEaseOut, 0.25f));
    inner.AddTimelinewithID(std::move(bounce), 0);
}

// ---- one box ----

std::unique_ptr<MenuController::TouchBaseElement>
MenuController::CreatePackElementforContainer(int a, Framework::Visual::ScrollableContainer* container) {
    // The outer element takes touches and the inner one carries the art. The bounce runs on the
    // inner element, so the unlock hint, a child of the outer one, does not bounce along.
    auto box = std::make_unique<TouchBaseElement>();
    box->Delegate = this;
    auto inner = std::make_unique<BaseElement>();
    // The arrival handler looks the element up by this name to play the bounce.
    inner->name = "boxContainer";
    inner->anchor = TopRight;
    inner->parentAnchor = TopRight;
    // Plain pointer kept for later use, since ownership passes to the box on the next line.
    BaseElement* innerElement = inner.get();
    box->AddChild(std::move(inner));

    // Has to run before the state is read below, or a pack earned since the last build would still
    // be drawn locked.
    UnlockPackIfEarned(a);
    const int packs = PackConfig::get_PacksCount();
    // The strip may hold one box more than there are packs; an index past the last pack means that
    // box.
    const bool comingSoon = a >= packs;
    const auto [artResource, artQuad] = BoxArt(comingSoon ? PackConfig::GetComingSoonPackIndex() : a);
    const std::string title =
        comingSoon ? Localized("BOX_SOON_LABEL") : PackConfig::GetPackTitle(a, true).value_or(std::string());
    const int slot = PackConfig::GetSaveSlot(a);
    const UNLOCKEDSTATE state = Preferences::GetUnlockedForPackLevel(slot, a, 0);
    const bool locked = !comingSoon && state == UNLOCKEDSTATE::LOCKED;
    // The coming-soon box gets -1 in place of a pack's button id. Locked packs keep their real id.
    box->ButtonId = comingSoon ? -1 : MenuButtonId::ForPack(a);

    const PackStripLayout layout = PackStrip();
    std::unique_ptr<Image> image = Restored(artResource, artQuad);
    image->anchor = Centre;
    image->parentAnchor = Centre;
    image->scaleX = image->scaleY = layout.Scale;
    // Stays valid after the image is moved into the inner element, and is used below to hang
    // badge, lock, sticker and title on the art.
    Image* art = image.get();

    if (locked) {
        std::unique_ptr<Image> lock = Restored(PackUi, 2);
        lock->anchor = TopLeft;
        lock->parentAnchor = TopLeft;
        std::unique_ptr<Framework::Visual::HBox> stars =
            CreateTextWithStar(std::to_string(PackConfig::GetUnlockStars(a)));
        stars->anchor = Centre;
        stars->parentAnchor = Centre;
        stars->y = 110;
        // The star count hangs on the lock and the lock on the art, so both follow the art's
        // scale. The hint below belongs to the box and must apply the scale itself.
        lock->AddChild(std::move(stars));
        art->AddChild(std::move(lock));
        innerElement->AddChild(std::move(image));

        std::unique_ptr<Text> hint = Text::CreateWithFontandString("small_font", "");
        hint->alignment = Framework::Visual::TextAlignCenter;
        hint->anchor = TopCentre;
        hint->parentAnchor = BottomCentre;
        hint->SetStringandWidth(UnlockHint(PackConfig::GetUnlockStars(a)), 600);
        hint->y = -60 * layout.Scale;
        hint->scaleX = hint->scaleY = 0.7f * layout.Scale;
        hint->rotationCenterY = static_cast<float>(-(hint->height / 2));
        box->AddChild(std::move(hint));
    } else {
        // An open pack gets its window before the art is added, so that the picture lies behind
        // the art's opening. The coming-soon box has no window.
        if (!comingSoon) {
            std::unique_ptr<MonsterSlot> window = MonsterSlot::Create(PackConfig::GetBoxHoleBgColor(a), layout);
            window->Container = container;
            window->anchor = TopLeft;
            window->parentAnchor = TopLeft;
            window->y = art->y;
            std::unique_ptr<Image> picture = Restored(PackUi, 1);
            picture->anchor = LeftMiddle;
            // Placed by screen position and not relative to its box; that is what keeps the
            // picture still while the boxes slide.
            picture->parentAnchor = BaseElement::AnchorAbsolute;
            picture->scaleX = picture->scaleY = layout.Scale;
            // Without a container the strip's origin is taken as 0, 0.
            const float stripX = container != nullptr ? container->x : 0.0f;
            const float stripY = container != nullptr ? container->y : 0.0f;
            // The last term makes up for scaling about the centre: a picture 400 wide at scale 0.5
            // is drawn 200 wide and starts 100 too far right, and 400 * 0.5 * 0.5 takes that 100
            // back.
            picture->x = layout.BoxWidth - layout.PackOffset() + stripX -
                         static_cast<float>(picture->width) * (1 - layout.Scale) * 0.5f;
            picture->y = stripY + get_VisibleBounds().height / 2;
            window->AddChild(std::move(picture));
            innerElement->AddChild(std::move(window));
        }
        innerElement->AddChild(std::move(image));
        // The level count is tested first so that a pack without levels cannot show the badge.
        if (!comingSoon && PackConfig::GetLevelCount(a) > 0 && Preferences::IsPackPerfect(slot, a)) {
            std::unique_ptr<Image> badge = MakeImage(PackUi, 8);
            badge->anchor = BottomLeft;
            badge->parentAnchor = BottomLeft;
            badge->x = 100;
            badge->y = -100;
            art->AddChild(std::move(badge));
        }
        // The box is drawn open with a lock still on it. The arrival handler finds that lock by
        // its name, and until the box is reached the stored state stays JUSTUNLOCKED, so leaving
        // the screen early does not lose the animation.
        if (!comingSoon && state == UNLOCKEDSTATE::JUSTUNLOCKED) {
            std::unique_ptr<Image> lock = Restored(PackUi, 2);
            lock->name = "lockHideMe";
            lock->anchor = TopLeft;
            lock->parentAnchor = TopLeft;
            AddLockDisappearance(*lock);
            art->AddChild(std::move(lock));
        }
    }

    // The label is a string-table key. Both a missing and an empty one mean no sticker, because
    // the pack reader returns a blank property as an empty string.
    if (const std::optional<std::string> label = PackConfig::GetBoxLabelText(a); label && !label->empty()) {
        std::unique_ptr<Image> sticker = MakeImage(PackUi, 9);
        sticker->anchor = BottomRight;
        sticker->parentAnchor = BottomRight;
        sticker->x = -90;
        sticker->y = -90;
        std::unique_ptr<Text> text = Text::CreateWithFontandString("big_font", Localized(*label));
        text->scaleX = text->scaleY = 0.35f;
        text->alignment = Framework::Visual::TextAlignLeft;
        text->anchor = Centre;
        text->parentAnchor = Centre;
        text->rotation = -16;
        sticker->AddChild(std::move(text));
        art->AddChild(std::move(sticker));
    }

    std::unique_ptr<Text> name = Text::CreateWithFontandString("big_font", "");
    name->alignment = Framework::Visual::TextAlignCenter;
    name->SetStringandWidth(title, comingSoon ? 656.0f : -1.0f);
    name->anchor = TopCentre;
    name->parentAnchor = TopCentre;
    name->scaleX = name->scaleY = 0.75f;
    // German and English titles are narrowed a little more, in width only; the height keeps 0.75.
    if (Framework::LanguageHelper::IsCurrentAny({Framework::Language::LANGDE, Framework::Language::LANGEN})) {
        name->scaleX = 0.7f;
    }
    name->y = 140;
    art->AddChild(std::move(name));

    AddBoxBounce(*innerElement);
    // The art's own width ignores its scale, so the drawn size is computed here: 600 at scale 0.5
    // gives 300. Exact halves go to the even number, 300.5 to 300.
    const int width = Framework::Core::RoundHalfEvenToInt(static_cast<float>(art->width) * layout.Scale);
    const int height = Framework::Core::RoundHalfEvenToInt(static_cast<float>(art->height) * layout.Scale);
    // Both elements get the same size, so art centred in the inner one is centred in the box too.
    // The screen also spaces its scroll points by this width.
    box->width = innerElement->width = width;
    box->height = innerElement->height = height;
    return box;
}

// ---- the screen ----

void MenuController::CreatePackSelect() {
    // Cleared ahead of the style check, so either style counts the stars anew and does not unlock
    // by the totals of an earlier build.
    slotStarsOfBuild_.clear();
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        CreateFizzworkPackSelect();
        return;
    }
    auto view = std::make_unique<MenuView>();
    std::unique_ptr<BaseElement> backdrop = CreateBackgroundWithLogowithShadow(false, true, PackSelectViewId, nullptr);
    const Rectangle bounds = get_VisibleBounds();

    // Removes the placeholder and appends the number, so the total stands at the end wherever the
    // translated text had its "%d".
    const std::string total = Framework::Helpers::ReplaceAll(Localized("TOTAL_STARS"), "%d", "") +
                              std::to_string(Preferences::GetTotalStars());
    std::unique_ptr<Framework::Visual::HBox> stars = CreateTextWithStar(total);
    stars->name = "text";
    stars->anchor = TopRight;
    stars->parentAnchor = TopRight;
    PlaceStarTotal(*stars);
    backdrop->AddChild(std::move(stars));

    const PackStripLayout layout = PackStrip();
    auto strip = std::make_unique<Framework::Visual::HBox>();
    strip->spacing = layout.Spacing;
    strip->align = BaseElement::AnchorVCenter;
    strip->height = Framework::Core::SaturatingToInt(bounds.height);
    // The strip is handed to the container before it is filled; this pointer is how the spacer and
    // boxes are added afterwards.
    Framework::Visual::HBox* stripElement = strip.get();

    auto container = std::make_unique<Framework::Visual::ScrollableContainer>();
    // Wide enough for the visible boxes at their full width; the overlap between them is not
    // deducted.
    const float containerWidth = static_cast<float>(layout.VisiblePacks) * layout.BoxWidth;
    container->InitWithWidthHeightContainer(containerWidth, bounds.height, std::move(strip));
    container->minFlickSpeed = 5;
    container->bounceX = true;
    container->resetScrollOnShow = false;
    container->stopOnChildTouchDown = container->stopOnChildTouchMove = container->stopOnChildTouchUp = true;
    container->scrollPoints.reserve(static_cast<std::size_t>(PackConfig::get_PacksCount()) + 2);
    container->delegate = this;
    // Centres the container: bounds 1200 wide and a container of 900 give 600 - 450 = 150.
    container->x = static_cast<float>(Framework::Core::SaturatingToInt(bounds.width) / 2 - container->width / 2);
    PackContainer = container.get();

    auto spacer = std::make_unique<BaseElement>();
    // Subtracting the negative spacing makes the spacer wider than a box: 300 + 10 = 310. The
    // strip then applies its spacing of -10, so the first box starts exactly one box width in.
    spacer->width = Framework::Core::RoundHalfEvenToInt(layout.BoxWidth - layout.Spacing);
    const Framework::Visual::Texture2D* ui = Image::FindTextureForResource(PackUi);
    spacer->height = Framework::Core::RoundHalfEvenToInt((ui != nullptr ? ui->preCutSize.y : 0.0f) * layout.Scale);
    stripElement->AddChild(std::move(spacer));

    // Resizing keeps existing elements, so the references to the previous build's boxes are
    // emptied first. The extra place is for the coming-soon box.
    std::fill(PackElements.begin(), PackElements.end(), ElementRef<TouchBaseElement>());
    PackElements.resize(static_cast<std::size_t>(std::max(0, PackConfig::get_PacksCount())) + 1);
    // The coming-soon box is added only if the catalogue names a pack to supply its art.
    const int boxes = PackConfig::get_PacksCount() + (PackConfig::GetComingSoonPackIndex() >= 0 ? 1 : 0);
    float offset = layout.PackOffset();
    for (int i = 0; i < boxes; ++i) {
        std::unique_ptr<TouchBaseElement> box = CreatePackElementforContainer(i, container.get());
        box->TouchZoneWidth = layout.Spacing;
        PackElements[static_cast<std::size_t>(i)] = box.get();
        // Read now because the box is moved into the strip on the next line.
        const float boxWidth = static_cast<float>(box->width);
        stripElement->AddChild(std::move(box));
        // One stop per box, in box order, so a scroll point's index is also the pack's index; the
        // handlers below rely on that. Stops are negative because the strip moves left: with boxes
        // of 300 and spacing -10 each lies 290 beyond the one before.
        container->scrollPoints.emplace_back(-offset, 0.0f);
        offset += boxWidth + layout.Spacing;
    }
    // Kept equal to the list's size, so it is set only after the last stop is in.
    container->scrollPointsCount = static_cast<int>(container->scrollPoints.size());
    stripElement->width += 1000;

    const float stripLeft = container->x;
    const float stripRight = container->x + static_cast<float>(container->width);
    // Draws one edge piece; the right-hand side reuses the left-hand quad mirrored.
    const auto edge = [&](int quad, std::int8_t anchor, float x, bool mirrored) {
        std::unique_ptr<Image> image = Restored(PackUi, quad);
        image->anchor = anchor;
        image->y = bounds.height / 2;
        PlacePackEdge(*image, x, layout.Scale, mirrored, mirrored);
        backdrop->AddChild(std::move(image));
    };
    // These two go in before the container and the pair with quad 5 after it, so the boxes slide
    // between the two layers.
    edge(4, LeftMiddle, stripLeft - 2 * layout.Scale, false);
    edge(4, RightMiddle, stripRight + 2 * layout.Scale, true);
    backdrop->AddChild(std::move(container));
    edge(5, RightMiddle, stripLeft + 3 * layout.Scale, false);
    edge(5, LeftMiddle, stripRight - 3 * layout.Scale, true);

    std::unique_ptr<Framework::Visual::Button> previous =
        CreateButton2WithImageQuad1Quad2IDDelegate(PackUi, 6, 7, MenuCommand::PreviousPack, this);
    previous->anchor = RightMiddle;
    previous->parentAnchor = LeftMiddle;
    // Taken from the first arrow and used for both, since they are made from the same quads.
    const float arrowWidth = static_cast<float>(previous->width) * layout.Scale;
    // The arrow stands 40 scaled units outside the strip but stays at least 10 from the screen's
    // edge. At scale 0.5 with an arrow 100 wide, a strip at 150 gives max(130, 110) = 130, and one
    // at 60 gives max(40, 110) = 110.
    PlacePackEdge(*previous, std::max(stripLeft - 40 * layout.Scale, arrowWidth + 10), layout.Scale, false, false);
    PrevPackButton = previous.get();
    backdrop->AddChild(std::move(previous));
    std::unique_ptr<Framework::Visual::Button> next =
        CreateButton2WithImageQuad1Quad2IDDelegate(PackUi, 6, 7, MenuCommand::NextPack, this);
    next->anchor = LeftMiddle;
    next->parentAnchor = LeftMiddle;
    // Mirror case of the other arrow: its left edge is the anchor, so the arrow's width and the
    // margin of 10 come off the right side.
    PlacePackEdge(*next, std::min(stripRight + 40 * layout.Scale, bounds.width - arrowWidth - 10), layout.Scale, true,
                  false);
    NextPackButton = next.get();
    backdrop->AddChild(std::move(next));

    view->AddChild(std::move(backdrop));
    PackSelectBounds = bounds;
    std::unique_ptr<Framework::Visual::Button> back = CreateBackButtonWithDelegateID(this, MenuCommand::PackSelectBack);
    back->name = "backb";
    view->AddChild(std::move(back));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), PackSelectViewId);

    // Last step, since it needs the container and its scroll points in place.
    PlaceStripAtLastBox();
}

// Restores the save slot and the box from the stored preferences. The slot is set before the early
// return, so it is restored even when the strip holds no boxes.
void MenuController::PlaceStripAtLastBox() {
    Framework::Visual::ScrollableContainer* strip = PackContainer.get();
    if (GameRootController* root = GameRootController::Current()) {
        root->CurrentSaveSlot = Preferences::GetLastGamePack();
    }
    if (strip == nullptr || strip->scrollPoints.empty()) {
        return; // no pack to show
    }
    // A stored box beyond the strip (the content changed since) stands at the last box there is.
    const int last = FixScrollPoint(Preferences::GetLastBox());
    strip->PlaceToScrollPoint(last);
    // Called directly so that the selection and the stored box match the stop really used, which
    // can differ from the stored one.
    ScrollableContainerchangedTargetScrollPoint(strip, last);
}

// ---- the strip's handlers (both styles) ----

void MenuController::ScrollableContainerreachedScrollPoint(Framework::Visual::ScrollableContainer* container,
                                                           int index) {
    // The controller may receive calls for other containers; only the current pack strip counts.
    if (container != PackContainer.get()) {
        return;
    }
    // Arrival ends the movement: the base and the selection meet at this box, and the outstanding
    // arrow steps and the pending flag are cleared.
    PackScrollBase = SelectedPack = index;
    PackNextSteps = PackPrevSteps = 0;
    PackScrollPending = false;
    for (Framework::Visual::Button* arrow : {PrevPackButton.get(), NextPackButton.get()}) {
        // A disabled arrow keeps its state; only enabled ones are released.
        if (arrow != nullptr && arrow->IsEnabled()) {
            arrow->SetState(Framework::Visual::Button::StateUp);
        }
    }
    if (index >= PackConfig::get_PacksCount()) {
        return; // the coming-soon box
    }
    // Done on arrival, so that the cover's preparation starts before the pack is opened.
    PrepareCoverFor(index);
    // A negative index turns into a huge unsigned number and fails the same comparison as one that
    // is too large.
    TouchBaseElement* box = static_cast<std::size_t>(index) < PackElements.size()
                                ? PackElements[static_cast<std::size_t>(index)].get()
                                : nullptr;
    if (box != nullptr) {
        if (BaseElement* inner = box->GetChildWithName("boxContainer")) {
            inner->PlayTimeline(0);
        }
    }
    const int slot = PackConfig::GetSaveSlot(index);
    // Read before the change below and used again for the popup test at the end, so a pack that
    // was just unlocked does not count as locked there.
    const UNLOCKEDSTATE state = Preferences::GetUnlockedForPackLevel(slot, index, 0);
    BaseElement* lock = box != nullptr ? box->GetChildWithName("lockHideMe") : nullptr;
    // Both conditions are needed: the named lock exists only on boxes built while just unlocked,
    // and it can outlast that state. Storing UNLOCKED makes a second arrival at the same box skip
    // the animation.
    if (lock != nullptr && state == UNLOCKEDSTATE::JUSTUNLOCKED) {
        Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::UNLOCKED, index, 0);
        lock->PlayTimeline(0);
        // In the Fizzwork style the butterfly leaves when the box that opens is its own pack.
        if (MenuTheme::get_Active() == MenuStyle::Fizzwork && Butterfly && index == FizzworkButterflyPack()) {
            Butterfly->SetFlyingMode(FlightMode::FlyingAway);
        }
    }
    const GameRootController* root = GameRootController::Current();
    // The request is used up only on arrival at the pack right after the current one; a stop at
    // another box leaves it pending. If that next pack is still locked, the player is told so by a
    // popup.
    if (NextPackPending && root != nullptr && index == root->CurrentPack + 1) {
        NextPackPending = false;
        if (state == UNLOCKEDSTATE::LOCKED) {
            popups_->ShowCantUnlockPopup();
        }
    }
}

// Runs when a new target is chosen, before the strip gets there, so the choice is already stored
// if the screen is left during the slide.
void MenuController::ScrollableContainerchangedTargetScrollPoint(Framework::Visual::ScrollableContainer* container,
                                                                 int index) {
    if (container != PackContainer.get()) {
        return;
    }
    PackScrollBase = SelectedPack = index;
    // The box and its save slot are stored together, as PlaceStripAtLastBox() reads both back.
    Preferences::SetIntForKey(index, Keys::PREFS_LAST_BOX, false);
    Preferences::SetIntForKey(PackConfig::GetSaveSlot(index), Keys::PREFS_LAST_GAMEPACK, true);
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        SteerFizzworkButterfly(index);
    }
}

// Keeps track of one prepared cover at a time, which bounds what is held while the player scrolls
// through the boxes.
void MenuController::PrepareCoverFor(int pack) {
    if (pack < 0 || pack >= PackConfig::get_PacksCount()) {
        return;
    }
    const std::string cover = PackConfig::GetBoxCoverOrDefault(pack);
    Framework::Core::ResourceMgr& resources = Application::SharedResourceMgr();
    // The earlier cover is discarded only if its name differs, so neighbouring packs that share a
    // cover do not throw it away and load it again.
    if (PreparedCoverName && *PreparedCoverName != cover) {
        resources.DiscardPreparedImageResource(*PreparedCoverName);
    }
    PreparedCoverName = cover;
    resources.PrepareImageResource(cover);
}

} // namespace Vinesnap::GameMain
