// The menu's relayout for any window shape: every backdrop covers the window, the content groups
// fit it, the level screen's covers, grid and star total move to their places, the back buttons
// keep their corner, and a screen whose layout no longer fits is built anew.

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/rectangle_element.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tree_walk.hpp"
#include "core/game/menus/about_view.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/hud_metrics.hpp"
#include "core/game/menus/level_grid_fit.hpp"
#include "core/game/menus/menu_controller.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::ContentFit;
using Framework::Visual::Image;
using Framework::Visual::ViewportLayoutSnapshot;

namespace {

// The screens whose back button is put back into its corner at the end of a relayout; an id
// without a view at that moment is skipped.
constexpr int ScreenIds[] = {
    MenuController::MainMenuViewId, MenuController::OptionsViewId,       MenuController::AboutViewId,
    MenuController::ResetViewId,    MenuController::PackSelectViewId,    MenuController::LevelSelectViewId,
    MenuController::MovieViewId,    MenuController::SkinSelectionViewId, MenuController::LanguageViewId,
};

// Element sizes are ints. A plain cast of a float beyond the int range is undefined behavior,
// hence the saturating conversion.
int Truncated(float value) {
    return Framework::Core::SaturatingToInt(value);
}

} // namespace

// The base controller goes first, then the backdrops, then the content of each screen. The steps
// that may rebuild a screen come before the loop over the back buttons, so that the loop works on
// the views that stay.
void MenuController::Relayout(const ViewportLayoutSnapshot& layout) {
    // A screen rebuilt and shown again on the way asks for a relayout of its own: this one covers it.
    if (relayoutRunning_) {
        return;
    }
    relayoutRunning_ = true;
    // Clears the flag on every way out, an exception included; a flag left set would make all
    // later relayouts return at once.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{relayoutRunning_};
    // Declared after done and so destroyed first: relayoutRunning_ is still true while this
    // destructor runs.
    Framework::Visual::TreeWalk::Guard walk;

    ViewController::Relayout(layout);
    const Rectangle& bounds = layout.visibleBounds;
    for (auto& [id, backdrop] : Backdrops) {
        LayOutBackdrop(backdrop, bounds);
    }
    // Has to come before LayOutCenteredScenes, so that the language group scaled there is the one
    // of the rebuilt screen.
    LayOutLanguageSelect();
    LayOutCenteredScenes(layout);
    LayOutLevelSelect(layout);
    LayOutPackSelect(layout);
    LayOutAbout(layout);
    if (CandySelectionView::IsWindowOf(GetView(SkinSelectionViewId))) {
        CandySelectionView::Relayout(layout);
    }
    WrapResetText(layout);
    // The views are looked up by id only now, since the steps above may have replaced them
    // together with their buttons.
    for (int id : ScreenIds) {
        if (Framework::Core::View* view = GetView(id)) {
            PlaceCornerChrome(BackButton(view), layout);
        }
    }
}

// The number of columns is fixed when the screen is built, so only a change of it needs a rebuild.
// For other changes of the window the scaling in LayOutCenteredScenes is enough.
void MenuController::LayOutLanguageSelect() {
    if (GetView(LanguageViewId) != nullptr && LanguageColumns() != LanguageColumnsBuilt) {
        RebuildView(LanguageViewId, [this] { CreateLanguageSelect(); });
    }
}

// Three kinds of element are handled: content groups are scaled by the aspect, full-window
// elements take the window's size, and the options shadow is scaled to the screen. A null pointer
// is skipped.
void MenuController::LayOutCenteredScenes(const ViewportLayoutSnapshot& layout) {
    const float scale = ContentFit::ScaleForAspect(layout.Aspect());
    for (BaseElement* group :
         {static_cast<BaseElement*>(MainMenuGroup.get()), static_cast<BaseElement*>(OptionsGroup.get()),
          static_cast<BaseElement*>(LanguageGroup.get()), static_cast<BaseElement*>(ResetGroup.get())}) {
        if (group != nullptr) {
            PlaceFittedContent(*group, scale);
        }
    }
    const Rectangle& bounds = layout.visibleBounds;
    for (BaseElement* full : {SocialButtons.get(), static_cast<BaseElement*>(MovieBackdrop.get())}) {
        if (full != nullptr) {
            // The size is changed and not the scale, so the children keep their own size.
            full->width = Truncated(bounds.width);
            full->height = Truncated(bounds.height);
        }
    }
    if (Image* shadow = OptionsShadow.get()) {
        shadow->scaleX = shadow->scaleY = FullScreenScale(bounds, 2);
    }
}

// Scales the sheet evenly until it covers the window, with the placement taken from CoverInside.
void MenuController::PlaceLevelsSheet(const Rectangle& bounds) {
    BaseElement* sheet = FizzworkLevelsSheet.get();
    // An empty sheet would lead to a division by zero in the scale below.
    if (sheet == nullptr || sheet->width <= 0 || sheet->height <= 0) {
        return;
    }
    const float width = static_cast<float>(sheet->width);
    const float height = static_cast<float>(sheet->height);
    const Rectangle cover = Framework::Visual::LayoutMath::CoverInside(width, height, bounds);
    const float scale = cover.width / width;
    sheet->scaleX = sheet->scaleY = scale;
    // Scaling works about the centre, so the drawn left edge lies width * 0.5 * (1 - scale) to the
    // right of x, and the last term takes that out again. For a width of 1000 at scale 1.5 it adds
    // 250 to x. Subtracting the origin of bounds makes the position relative to the window.
    sheet->x = cover.x - bounds.x - width * 0.5f * (1 - scale);
    sheet->y = cover.y - bounds.y - height * 0.5f * (1 - scale);
}

// An atlas x of 1280 lands in the middle of the window, and the distance from there is scaled.
// With offsetX 1080, a spine 200 wide, scale 0.75 and a window 1920 wide, x is -75 + 960 - 100 =
// 785, which puts the spine's centre at 885, 75 left of the middle.
void MenuController::PlaceLevelSpine(BaseElement& spine, int quad, float scale, float width, float yOff) {
    float offsetX = 0;
    // Without the atlas or the quad the offset stays 0; the size of quadOffsets is tested too,
    // because it is indexed directly.
    if (const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource("menu_level_ui");
        atlas != nullptr && atlas->HasQuad(quad) && static_cast<std::size_t>(quad) < atlas->quadOffsets.size()) {
        offsetX = atlas->quadOffsets[static_cast<std::size_t>(quad)].x;
    }
    const float spineWidth = static_cast<float>(spine.width);
    const float spineHeight = static_cast<float>(spine.height);
    spine.scaleX = spine.scaleY = scale;
    spine.x = (offsetX + spineWidth * 0.5f - 1280) * scale + 0.5f * width - spineWidth * 0.5f;
    // The middle term undoes the shift of scaling about the centre, so the drawn top lies 80
    // scaled units below yOff.
    spine.y = scale * 80 - spineHeight * 0.5f * (1 - scale) + yOff;
}

// The left cover gives the vertical origin for both spines, so without it neither is moved.
void MenuController::PlaceLevelSpines(const Rectangle& bounds) {
    const BaseElement* left = LevelCoverLeft.get();
    if (left == nullptr) {
        return;
    }
    const float scale = FullScreenScale(bounds, 1);
    // The drawn top of the cover, negative when it is taller than the window: 1000 for the window
    // and 1500 for the cover at scale 1 give -250.
    const float yOff = (bounds.height - static_cast<float>(left->height) * scale) * 0.5f;
    if (BaseElement* spine = LevelSpineLeft.get()) {
        PlaceLevelSpine(*spine, 6, scale, bounds.width, yOff);
    }
    if (BaseElement* spine = LevelSpineRight.get()) {
        PlaceLevelSpine(*spine, 7, scale, bounds.width, yOff);
    }
}

// The backdrop is either one sheet or two cover halves with spines, and the grid is either
// scrolled or fitted as a whole. The star total is placed last in each case.
void MenuController::LayOutLevelSelect(const ViewportLayoutSnapshot& layout) {
    const Rectangle& bounds = layout.visibleBounds;
    const float w = bounds.width;
    const float h = bounds.height;
    // Beyond this test one of the two exists, which the else branch below relies on when it
    // dereferences LevelCoverLeft.
    if (!LevelCoverLeft && !FizzworkLevelsSheet) {
        return;
    }
    if (FizzworkLevelsSheet) {
        PlaceLevelsSheet(bounds);
    } else {
        const float scale = FullScreenScale(bounds, 1);
        BaseElement& left = *LevelCoverLeft;
        const float coverWidth = static_cast<float>(left.width);
        const float coverHeight = static_cast<float>(left.height);
        // The first term is the drawn top of the centred cover, the second undoes the shift of
        // scaling about the centre.
        const float top = (h - coverHeight * scale) * 0.5f - coverHeight * 0.5f * (1 - scale);
        left.scaleX = left.scaleY = scale;
        // Puts the drawn right edge on the middle of the window. With a window and a cover both
        // 1280 wide and scale 0.5, x is 640 - 960 = -320, and the cover is drawn from 0 to 640.
        left.x = w * 0.5f - (1 + scale) * coverWidth * 0.5f;
        left.y = top;
        if (BaseElement* right = LevelCoverRight.get()) {
            right->scaleX = right->scaleY = scale;
            // Puts the drawn left edge on the same middle line. The width of the left cover is
            // used here too, so the halves meet only if they are equally wide.
            right->x = w * 0.5f - coverWidth * (1 - scale) * 0.5f;
            right->y = top - 0.5f;
        }
        PlaceLevelSpines(bounds);
    }
    if (BaseElement* shadow = LevelShadow.get()) {
        shadow->scaleX = shadow->scaleY = FullScreenScale(bounds, 2);
    }
    // No null checks are needed: BackButton accepts a null view, and CornerChromeRect answers a
    // null button with an empty rectangle.
    const Button* back = BackButton(GetView(LevelSelectViewId));
    if (Framework::Visual::ScrollableContainer* scroller = LevelScrollContainer.get()) {
        if (BaseElement* grid = LevelsBox.get()) {
            grid->width = Truncated(w);
        }
        scroller->width = Truncated(w);
        // The scroll area ends above the room of the back button: a window height of 1000 and a
        // room of 150 leave 740.
        scroller->height = Truncated(h - 110 - CornerChromeRect(back, layout).height);
    } else if (BaseElement* holder = LevelsBoxHolder.get()) {
        const float fit = ContentFit::ScaleForAspect(layout.Aspect());
        // Caps the scale so that the grid is not wider than the window: a grid of 1200 in a window
        // of 900 gets at most 0.75. A grid width of 0 skips the division.
        float scale = LevelsGridWidth > 0 ? std::min(fit, w / LevelsGridWidth) : fit;
        // The areas taken by the star total and the back button go to LevelGridFit along with the
        // scale found so far.
        const std::vector<Rectangle> obstacles{StarTotalRect(LevelStarText.get(), bounds),
                                               CornerChromeRect(back, layout)};
        const float gridHeight = LevelsBox ? static_cast<float>(LevelsBox->height) : 0.0f;
        scale = LevelGridFit::ScaleFor(bounds, scale, LevelsGridWidth, gridHeight, &obstacles);
        PlaceFittedContent(*holder, scale);
    }
    if (BaseElement* stars = LevelStarText.get()) {
        PlaceStarTotal(*stars);
    }
}

// The pack screen is built for one window size, so a new size means a new screen. The comparison
// with PackSelectBounds is exact, and a relayout at the same size leaves the screen and its scroll
// position alone.
void MenuController::LayOutPackSelect(const ViewportLayoutSnapshot& layout) {
    if (GetView(PackSelectViewId) == nullptr) {
        return;
    }
    const Rectangle& bounds = layout.visibleBounds;
    if (bounds.width == PackSelectBounds.width && bounds.height == PackSelectBounds.height) {
        return;
    }
    // The new strip stands at the box the old one showed (reached by the arrows, which store no
    // last box), not at the stored one.
    const bool placed = PackContainer && !PackContainer->scrollPoints.empty();
    // Copied first, so that a change of SelectedPack during the rebuild does not matter.
    const int shown = SelectedPack;
    RebuildView(PackSelectViewId, [this] { CreatePackSelect(); });
    if (Framework::Visual::ScrollableContainer* strip = PackContainer.get();
        placed && strip != nullptr && !strip->scrollPoints.empty()) {
        const int index = FixScrollPoint(shown);
        strip->PlaceToScrollPoint(index);
        // Called directly, so that the controller takes in the new target just as if the strip had
        // reported it.
        ScrollableContainerchangedTargetScrollPoint(strip, index);
    }
}

// The text is built for one scale. A different scale rebuilds the screen and carries the reading
// position over; the window is then resized in both cases, as two windows of the same aspect can
// still differ in size.
void MenuController::LayOutAbout(const ViewportLayoutSnapshot& layout) {
    if (!About || GetView(AboutViewId) == nullptr) {
        return;
    }
    if (About->TextScale != ContentFit::ScaleForAspect(layout.Aspect())) {
        // Both values are read before the rebuild, because CreateAboutScreen replaces the object
        // that holds them.
        const Vector offset = About->ScrollOffset();
        const bool autoScroll = About->AutoScroll;
        RebuildView(AboutViewId, [this] { CreateAboutScreen(); });
        if (About->Scroller != nullptr) {
            About->Scroller->SetScroll(offset);
        }
        About->AutoScroll = autoScroll;
    }
    About->ResizeWindow(layout);
}

// ---- pieces ----

void MenuController::PlacePackEdge(BaseElement& element, float x, float scale, bool mirrorX, bool mirrorY) {
    // Scaling about the centre pulls each drawn edge inward by shift. Moving the element outward
    // by the same amount, to the right for a right anchor and else to the left, keeps its outer
    // edge at x. A width of 400 at scale 0.5 gives a shift of 100.
    const float shift = static_cast<float>(element.width) * (1 - scale) * 0.5f;
    element.x = (element.anchor & BaseElement::AnchorRight) != 0 ? x + shift : x - shift;
    // A negative scale mirrors about the centre and covers the same area, so the shift holds for
    // mirrored elements too.
    element.scaleX = mirrorX ? -scale : scale;
    element.scaleY = mirrorY ? -scale : scale;
}

// Screens use one of two names for this child, and "backb" is tried first. The answer is null for
// a null view, for a missing child and for a child that is not a Button.
Button* MenuController::BackButton(BaseElement* view) {
    if (view == nullptr) {
        return nullptr;
    }
    BaseElement* found = view->GetChildWithName("backb");
    if (found == nullptr) {
        found = view->GetChildWithName("backButton");
    }
    return dynamic_cast<Button*>(found);
}

// Scales the button, holds its drawn corner at the bottom left of the window and moves the touch
// zone along with the picture.
void MenuController::PlaceCornerChrome(Button* button, const ViewportLayoutSnapshot& layout) {
    if (button == nullptr) {
        return;
    }
    const float width = static_cast<float>(button->width);
    const float height = static_cast<float>(button->height);
    const float side = std::max(width, height);
    if (side <= 0) {
        return;
    }
    // The longer side reaches at least ChromeSize, and the scale does not fall below that of the
    // content. With a side of 200, a ChromeSize of 150 and a content scale of 0.6, the result is
    // 0.75.
    const float scale = std::max(HudMetrics::ChromeSize(layout) / side, ContentFit::ScaleForAspect(layout.Aspect()));
    button->scaleX = button->scaleY = scale;
    // These offsets undo the inward shift of a bottom-left anchored button: 200 by 200 at scale
    // 0.75 gives x -25 and y 25.
    button->x = -(width * 0.5f * (1 - scale));
    button->y = height * 0.5f * (1 - scale);
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource("menu_extra_buttons");
    if (atlas == nullptr || !atlas->HasQuad(0)) {
        return;
    }
    const Vector offset = Image::GetQuadOffset(*atlas, 0);
    const Vector size = Image::GetQuadSize(*atlas, 0);
    // The quad's area goes through the same scaling about the button's centre. A left edge at 20
    // in a button 200 wide at scale 0.75 moves to (20 - 100) * 0.75 + 100 = 40.
    button->forcedTouchZone =
        Rectangle((offset.x - width * 0.5f) * scale + width * 0.5f, (offset.y - height * 0.5f) * scale + height * 0.5f,
                  size.x * scale, size.y * scale);
}

// The window area that the level grid has to respect at the top right; its size is that of the
// scaled text.
Rectangle MenuController::StarTotalRect(const BaseElement* text, const Rectangle& bounds) {
    if (text == nullptr) {
        return Rectangle();
    }
    const float scale = ContentFit::Scale();
    const float width = static_cast<float>(text->width) * scale;
    const float height = static_cast<float>(text->height) * scale;
    return Rectangle(bounds.width - width - 30, 40, width, height);
}

// The y axis points down, so the window height less the room's height is the top of the
// bottom-left corner area.
Rectangle MenuController::CornerChromeRect(const BaseElement* button, const ViewportLayoutSnapshot& layout) {
    if (button == nullptr) {
        return Rectangle();
    }
    const Vector room =
        HudMetrics::RoomFor(layout, static_cast<float>(button->width), static_cast<float>(button->height));
    return Rectangle(0, layout.visibleBounds.height - room.y, room.x, room.y);
}

// For a text anchored at the top right: the terms with (1 - scale) undo the inward shift of
// scaling, the others are the scaled margins. A width of 200 at scale 0.5 gives x = 50 - 15 = 35.
void MenuController::PlaceStarTotal(BaseElement& text) {
    const float scale = ContentFit::Scale();
    text.scaleX = text.scaleY = scale;
    text.x = static_cast<float>(text.width) * 0.5f * (1 - scale) - 30 * scale;
    text.y = 40 * scale - static_cast<float>(text.height) * 0.5f * (1 - scale);
}

} // namespace Vinesnap::GameMain
