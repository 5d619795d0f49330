// The level screen (view 6) of both menu styles: the chosen pack's cover (classic) or sheet
// (fizzwork), a grid of level buttons with each level's stars, the pack's stars, a slowly turning
// shadow and a back button, and the exit animations that run when a level is chosen.

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/loading_view.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/menu_view.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/touch_base_element.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Preferences;
using Framework::Core::RGBAColor;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t TopRight = BaseElement::AnchorRight | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

constexpr std::string_view LevelUi = "menu_level_ui";
// More levels than this scroll instead of fitting the window.
constexpr int FittingLevels = 25;

// ButtonScale and RowHeight belong together: the row of 203 at scale 1 becomes 203 * 1.25 =
// 253.75, held as 253. Change one and the other has to follow.
struct GridShape {
    int PerRow;
    float Gap;
    float ButtonScale;
    int RowHeight;
};

// Fewer levels get fewer and larger buttons: 9 levels make 3 rows of 3, 12 make 3 rows of 4, and
// 25 make 5 rows of 5. Larger packs keep the five-column shape and scroll.
GridShape GridShapeFor(int levels) {
    if (levels <= 9) {
        return {3, 100, 1.25f, 253};
    }
    if (levels <= 12) {
        return {4, 60, 1.25f, 253};
    }
    return {5, 10, 1, 203};
}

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

// Takes 0.3, as long as Dim and the growth of the shadow, so the exit animations end together when
// they are started together.
std::unique_ptr<Timeline> FadeOut() {
    auto fade = std::make_unique<Timeline>(2, Timeline::LoopNone);
    fade->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, 0.3f));
    return fade;
}

// The cover or sheet darkens a little while the level starts (only its alpha acts on the element).
std::unique_ptr<Timeline> Dim() {
    auto dim = std::make_unique<Timeline>(2, Timeline::LoopNone);
    dim->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0));
    dim->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0.85f, 0.85f, 0.85f, 1), KeyFrame::TransitionLinear, 0.3f));
    return dim;
}

} // namespace

// Builds one grid cell; level and pack count from 0, and the number shown is level + 1. A level in
// any state but LOCKED gets its number and star picture, a locked one just the other face.
std::unique_ptr<MenuController::TouchBaseElement> MenuController::CreateButtonForLevelPack(int level, int pack) {
    // The unlock state and the stars must come from the same save slot, the one that belongs to
    // the pack.
    const int slot = PackConfig::GetSaveSlot(pack);
    const UNLOCKEDSTATE state = Preferences::GetUnlockedForPackLevel(slot, pack, level);
    const int stars = Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", pack, level));
    auto button = std::make_unique<TouchBaseElement>();
    button->Delegate = this;
    button->TouchZoneX = 5;
    button->TouchZoneWidth = -10;
    std::unique_ptr<Image> face;
    if (state != UNLOCKEDSTATE::LOCKED) {
        button->ButtonId = MenuButtonId::ForLevel(level);
        face = Restored(LevelUi, 0);
        std::unique_ptr<Framework::Visual::Text> number =
            Framework::Visual::Text::CreateWithFontandString("big_font", std::to_string(level + 1));
        number->anchor = Centre;
        number->parentAnchor = Centre;
        number->y = -5;
        face->AddChild(std::move(number));
        // A damaged save may hold any number: the picture shows 0 to 3 stars.
        std::unique_ptr<Image> starPicture = Restored(LevelUi, 2 + std::clamp(stars, 0, 3));
        starPicture->anchor = TopLeft;
        starPicture->parentAnchor = TopLeft;
        face->AddChild(std::move(starPicture));
    } else {
        // No level id is given here, so a press on a locked button does not name a level.
        button->ButtonId = -1;
        face = Restored(LevelUi, 1);
    }
    face->anchor = Centre;
    face->parentAnchor = Centre;
    button->AddChild(std::move(face));
    // Runs after the face is added, since the size is taken from the children. CreateLevelSelect
    // then scales this width and height and lays out the rows with them.
    button->SetSizeToChildsBounds();
    return button;
}

// Builds the view back to front in one pass: cover or sheet, shadow, star total, grid, back
// button. Many parts are also remembered as plain pointers in members; the view owns the elements,
// so each pointer is taken before its unique_ptr is moved away. Both style branches and both grid
// branches set the members of the other case to null or 0, so that nothing from an earlier build
// is left in them.
void MenuController::CreateLevelSelect() {
    auto view = std::make_unique<MenuView>();
    const Framework::Core::Rectangle bounds = get_VisibleBounds();
    const bool fizzwork = MenuTheme::get_Active() == MenuStyle::Fizzwork;
    const int pack = SelectedPack;

    std::unique_ptr<BaseElement> back;
    if (fizzwork) {
        std::unique_ptr<BaseElement> sheet = LoadingView::CreateFizzworkSheet(nullptr);
        sheet->name = "levelsBack";
        // Timeline 0 is the exit animation on every part that has one here: cover or sheet,
        // shadow, stars, grid or scroller, and back button. None of them is started in this
        // method.
        sheet->AddTimelinewithID(Dim(), 0);
        FizzworkLevelsSheet = sheet.get();
        LevelCoverLeft = nullptr;
        LevelCoverRight = nullptr;
        LevelSpineLeft = nullptr;
        LevelSpineRight = nullptr;
        // Receives just the bounds, so FizzworkLevelsSheet has to be set before this call.
        PlaceLevelsSheet(bounds);
        back = std::move(sheet);
    } else {
        FizzworkLevelsSheet = nullptr;
        const std::string cover = PackConfig::GetBoxCoverOrDefault(pack);
        auto left = std::make_unique<Image>();
        Image::InitializeFromResource(left.get(), cover, 0);
        // Puts the right edge of the left half on the middle of the window: with a width of 2560
        // and a cover of 1300, x is 1280 - 1300 = -20 and the surplus hangs over the left side.
        left->x = bounds.width / 2 - static_cast<float>(left->width);
        // The right half is a child of this one but gets a window position, bounds.width / 2.
        // Inheriting the transform would shift it by the left half's x as well.
        left->childsInheritTransform = false;
        auto right = std::make_unique<Image>();
        Image::InitializeFromResource(right.get(), cover, 0);
        right->x = bounds.width / 2;
        // One picture serves both halves: turned by 180 degrees, its inner edge meets that of the
        // left half.
        right->rotation = 180;
        right->y = -0.5f;
        LevelCoverRight = right.get();
        left->AddChild(std::move(right));
        LevelCoverLeft = left.get();
        left->AddTimelinewithID(Dim(), 0);
        left->name = "levelsBack";
        view->AddChild(std::move(left));
        // Placed from their atlas offsets, so drawn without them.
        std::unique_ptr<Image> leftSpine = MakeImage(LevelUi, 6);
        std::unique_ptr<Image> rightSpine = MakeImage(LevelUi, 7);
        leftSpine->y = rightSpine->y = 80;
        LevelSpineLeft = leftSpine.get();
        LevelSpineRight = rightSpine.get();
        // As with the sheet, the spines are not passed along, so both members must be stored
        // first.
        PlaceLevelSpines(bounds);
        view->AddChild(std::move(leftSpine));
        back = std::move(rightSpine);
    }
    view->AddChild(std::move(back));

    std::unique_ptr<Image> shadow = Restored("menu_bgr_shadow", 0);
    shadow->name = "shadow";
    shadow->anchor = Centre;
    shadow->parentAnchor = Centre;
    // Equals the first key frame of the growth below, so the shadow does not jump when that
    // timeline starts.
    shadow->scaleX = shadow->scaleY = 2;
    auto grow = std::make_unique<Timeline>(2, Timeline::LoopNone);
    grow->AddKeyFrame(KeyFrame::MakeScale(2, 2, KeyFrame::TransitionLinear, 0));
    grow->AddKeyFrame(KeyFrame::MakeScale(5, 5, KeyFrame::TransitionLinear, 0.3f));
    // Of the timelines made here this is the one that reports to the controller, so removing it or
    // its delegate would also take away the controller's notice that the exit has run.
    grow->delegate = this;
    shadow->AddTimelinewithID(std::move(grow), 0);
    // One full turn, 45 to 405 degrees, at 360 / 75 = 4.8 degrees per unit of time. Both ends show
    // the same angle, so the replay has no visible seam.
    auto turn = std::make_unique<Timeline>(2, Timeline::LoopReplay);
    turn->AddKeyFrame(KeyFrame::MakeRotation(45, KeyFrame::TransitionLinear, 0));
    turn->AddKeyFrame(KeyFrame::MakeRotation(405, KeyFrame::TransitionLinear, 75));
    shadow->AddTimelinewithID(std::move(turn), 1);
    shadow->PlayTimeline(1);
    LevelShadow = shadow.get();
    view->AddChild(std::move(shadow));

    const int levels = PackConfig::GetLevelCount(pack);
    // Three stars can be won per level, so a pack of 25 levels with 40 stars reads 40/75.
    const std::string starTotal =
        std::to_string(Preferences::GetTotalStarsInPack(PackConfig::GetSaveSlot(pack), pack)) + "/" +
        std::to_string(3 * levels);
    std::unique_ptr<Framework::Visual::HBox> stars =
        fizzwork ? CreateFizzworkTextWithStar(starTotal) : CreateTextWithStar(starTotal);
    stars->x = -30;
    stars->y = 40;

    const GridShape shape = GridShapeFor(levels);
    auto grid = std::make_unique<Framework::Visual::VBox>();
    grid->name = "levelsBox";
    grid->spacing = 55;
    grid->align = BaseElement::AnchorHCenter;
    grid->x = 0;
    // A scrolling grid is laid out in the width of the window, a fitting one in the 2560 design
    // width of the group that holds it.
    grid->width = levels > FittingLevels ? Framework::Core::SaturatingToInt(bounds.width) : 2560;
    int widestRow = 0;
    for (int first = 0; first < levels; first += shape.PerRow) {
        auto row = std::make_unique<Framework::Visual::HBox>();
        row->spacing = shape.Gap;
        row->align = BaseElement::AnchorVCenter;
        row->height = shape.RowHeight;
        for (int level = first; level < std::min(first + shape.PerRow, levels); ++level) {
            std::unique_ptr<TouchBaseElement> button = CreateButtonForLevelPack(level, pack);
            // The scale alone leaves width and height as they were, so both are multiplied too,
            // before the button joins the row: 200 wide at 1.25 becomes 250. Otherwise the row
            // would space the enlarged buttons by their old size.
            if (shape.ButtonScale != 1) {
                button->scaleX = button->scaleY = shape.ButtonScale;
                button->width = Framework::Core::SaturatingToInt(static_cast<float>(button->width) * shape.ButtonScale);
                button->height =
                    Framework::Core::SaturatingToInt(static_cast<float>(button->height) * shape.ButtonScale);
            }
            row->AddChild(std::move(button));
        }
        // The row width is complete only once its buttons are in, and must be read before the row
        // is moved into the grid.
        widestRow = std::max(widestRow, row->width);
        grid->AddChild(std::move(row));
    }

    // Both branches below move the grid away, so its address is kept here for LevelsBox.
    Framework::Visual::VBox* gridElement = grid.get();
    std::unique_ptr<BaseElement> holder;
    BaseElement* faded = nullptr;
    if (levels > FittingLevels) {
        grid->y = 0;
        // The extra height must be added before the scroller takes over the grid.
        grid->height += 95;
        auto scroller = std::make_unique<Framework::Visual::ScrollableContainer>();
        // Starts 110 below the top and is 110 shorter than the window, so its lower edge meets the
        // window's: 110 + 1330 = 1440.
        scroller->InitWithWidthHeightContainer(bounds.width, bounds.height - 110, std::move(grid));
        scroller->bounceY = true;
        scroller->y = 110;
        LevelScrollContainer = scroller.get();
        LevelsBoxHolder = nullptr;
        LevelsGridWidth = 0;
        faded = scroller.get();
        holder = std::move(scroller);
    } else {
        LevelScrollContainer = nullptr;
        grid->anchor = TopLeft;
        grid->parentAnchor = TopLeft;
        // The grid hangs from the top-left corner and is centred vertically by hand: a height of
        // 1240 gives (1440 - 1240) * 0.5 = 100.
        grid->y = static_cast<float>(1440 - grid->height) * 0.5f;
        // The widest row is what the buttons really cover; the grid's own width is the full 2560
        // and would make the grid look far too wide.
        LevelsGridWidth = static_cast<float>(widestRow);
        auto fitted = std::make_unique<Framework::Visual::FittedGroup>();
        fitted->anchor = TopLeft;
        fitted->parentAnchor = TopLeft;
        fitted->width = 2560;
        fitted->height = 1440;
        faded = grid.get();
        fitted->AddChild(std::move(grid));
        LevelsBoxHolder = fitted.get();
        holder = std::move(fitted);
    }
    LevelsBox = gridElement;
    // Fades the scroller when there is one, else the grid itself rather than the group around it.
    // The pointer stays valid because moving a unique_ptr does not move the element.
    faded->AddTimelinewithID(FadeOut(), 0);

    stars->anchor = TopRight;
    stars->parentAnchor = TopRight;
    stars->name = "starText";
    stars->x = -30;
    stars->AddTimelinewithID(FadeOut(), 0);
    LevelStarText = stars.get();
    view->AddChild(std::move(stars));
    view->AddChild(std::move(holder));

    std::unique_ptr<Framework::Visual::Button> backButton =
        CreateBackButtonWithDelegateID(this, MenuCommand::LevelSelectBack);
    backButton->name = "backButton";
    backButton->AddTimelinewithID(FadeOut(), 0);
    view->AddChild(std::move(backButton));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), LevelSelectViewId);
}

} // namespace Vinesnap::GameMain
