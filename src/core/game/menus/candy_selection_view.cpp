/*
 * Builds and runs a menu screen with four tabs of selectable cards, one grid per tab, and keeps
 * its state in a single static record, so one such window is tracked at a time.
 * CreateCandySelection fills that record and shows the first grid; SwitchToMode parks the old grid
 * in the cache and attaches the new one. Mascot cards come from a warm-up: a background task
 * parses animation files, then Update builds one card per tick, or opening the tab finishes the
 * rest at once. Relayout moves the existing cards into new rows.
 */
#include "core/game/menus/candy_selection_view.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/thread_pool.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/mawbit_slot_preview.hpp"
#include "core/game/mascot/target_animation_backend.hpp"
#include "core/game/menus/hud_metrics.hpp"
#include "core/game/menus/menu_button_id.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_view.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;
using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::HBox;
using Framework::Visual::Image;
using Framework::Visual::ScrollableContainer;
using Framework::Visual::Text;
using Framework::Visual::VBox;
using Framework::Visual::ViewportLayoutSnapshot;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t TopCentre = BaseElement::AnchorHCenter | BaseElement::AnchorTop;
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;

struct SkinWindowLog {
    static constexpr Diagnostics::LogMessage<> WarmupFailed{
        "WarmupFailed", 224136628, Diagnostics::LogLevel::Debug,
        "Mawbit warmup failed; falling back to on-demand creation."};
};

struct TabSpec {
    std::string_view LabelKey;
    int Id;
};
// The position in this table must equal the numeric value of the mode: Tab() indexes the buttons
// by mode, and UpdateTabButtonStates compares the mode with the loop index. Reordering one side
// alone would highlight the wrong tab.
constexpr std::array<TabSpec, CandySelectionView::TabCount> Tabs{{
    {"CANDIES_BTN", MenuCommand::CandyTab},
    {"ROPE_SKINS_BTN", MenuCommand::RopeTab},
    {"MAWBIT_BTN", MenuCommand::MawbitTab},
    {"TRACES_BTN", MenuCommand::TraceTab},
}};

// First icon of each run in the shared atlas; a card adds its index, so rope card 3 draws quad 63
// and candy card 3 draws quad 9. A candy card with index 54 would already land on the first rope
// icon.
constexpr int CandyIconQuad = 6;
constexpr int RopeIconQuad = 60;
constexpr int TabQuad = 4;
constexpr int ActiveTabQuad = 5;

std::shared_ptr<CandySelectionView::WarmupTask> RunOnThreadPool(std::function<bool()> work) {
    return Framework::Helpers::ThreadPool::Shared().Run(std::move(work));
}

// Ownership is split: the element tree owns what the ElementRef members point to, while the
// unique_ptr members own the cache and the warm-up, including grids that hang in no view.
// CurrentSlots and PreviewElement are working copies for the shown tab; later changes to them
// reach the cache through StoreCurrentModeState.
struct WindowState {
    CandySelectionMode CurrentMode = CandySelectionMode::Candy;
    std::vector<CandySelectionView::SlotButtonData> CurrentSlots;
    std::unique_ptr<CandySelectionView::ModeCache> Cache;
    ElementRef<ScrollableContainer> Window;
    ElementRef<BaseElement> GridHolder;
    Framework::Visual::IButtonDelegation* ButtonDelegate = nullptr;
    // The fixed seed makes previews draw the same random sequence from each fresh state.
    // Rebuilding the window does not restart it, but Release does.
    Framework::Core::SeededRandom PreviewRandom{5124};
    std::array<ElementRef<Button>, CandySelectionView::TabCount> TabButtons;
    ElementRef<MawbitCardPreview> PreviewElement;
    std::unique_ptr<CandySelectionView::MawbitWarmupState> Warmup;
    std::shared_ptr<CandySelectionView::WarmupTask> Task;
    // Every warm-up started and not yet waited for; an older one may still run after a rebuild.
    std::vector<std::shared_ptr<CandySelectionView::WarmupTask>> Started;
    ElementRef<BaseElement> WindowRoot;
    ElementRef<Image> WindowBackground;
    ElementRef<Button> WindowBackButton;
    const Framework::Core::View* WindowView = nullptr; // identity only
    CandySelectionView::WarmupRunner Runner = &RunOnThreadPool;
};

// Constructed on the first call and kept for the rest of the program, so references to it stay
// valid even after Release, which assigns new contents to the same object.
WindowState& State() {
    static WindowState state;
    return state;
}

std::unique_ptr<Image> MakeImage(std::string_view resource, int quad) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resource, quad);
    return image;
}

// Children 0 and 1 are the up and down faces. Both get the same quad, so pressing a tab does not
// change its picture; only the current mode does.
void SetTabActive(Button& tab, bool active) {
    for (int face = 0; face < 2; ++face) {
        if (auto* image = dynamic_cast<Image*>(tab.GetChild(face))) {
            image->SetDrawQuad(active ? ActiveTabQuad : TabQuad);
        }
    }
}

// The face lambda runs twice because each face owns its own image and label. The different quads
// given here last only until UpdateTabButtonStates sets both faces alike.
std::unique_ptr<Button> MakeTab(const TabSpec& spec, Framework::Visual::IButtonDelegation* delegate) {
    const std::string label = Application::GetString(spec.LabelKey, false);
    const auto face = [&label](int quad) {
        std::unique_ptr<Image> image = MakeImage(CandySelectionView::Atlas, quad);
        std::unique_ptr<Text> text = Text::CreateWithFontandString("big_font", label);
        text->anchor = Centre;
        text->parentAnchor = Centre;
        image->AddChild(std::move(text));
        return image;
    };
    auto tab = std::make_unique<Button>();
    tab->InitWithUpElementDownElementandID(face(TabQuad), face(ActiveTabQuad), spec.Id);
    tab->delegate = delegate;
    tab->anchor = TopCentre;
    tab->parentAnchor = TopCentre;
    return tab;
}

// Takes a card out of the row that holds it.
std::unique_ptr<BaseElement> DetachFromParent(BaseElement* element) {
    // Returns null when there is nothing to detach, which FlowGrid uses to skip a card. On success
    // the caller owns the element and must put it somewhere, or it is destroyed.
    if (element == nullptr || element->parent == nullptr) {
        return nullptr;
    }
    BaseElement* parent = element->parent;
    const int id = parent->GetChildId(element);
    return id >= 0 ? parent->DetachChildWithID(id) : nullptr;
}

// The cast is unchecked, so the element must really be a VBox. DetachModeGrid guarantees this by
// looking up the child id from a VBox pointer first.
std::unique_ptr<VBox> AsGrid(std::unique_ptr<BaseElement> element) {
    return std::unique_ptr<VBox>(static_cast<VBox*>(element.release()));
}

int Truncated(float value) {
    return Framework::Core::SaturatingToInt(value);
}

} // namespace

// ---- the mode cache ----

CandySelectionView::ModeCache::Activation CandySelectionView::ModeCache::ActivateMode(CandySelectionMode mode) {
    // Builds nothing itself: it hands back a reference to the cached state and a flag saying
    // whether the caller still has to create the grid.
    ModeState& state = Get(mode);
    return Activation{state, mode, !state.HasGrid()};
}

// Records only a non-owning pointer to the grid. The caller moves the grid into ParkedGrid as a
// separate step; the pointer stays good because moving a unique_ptr does not move the object.
void CandySelectionView::ModeCache::StoreState(CandySelectionMode mode, VBox* grid, std::vector<SlotButtonData> slots,
                                               MawbitCardPreview* previewElement) {
    ModeState& state = Get(mode);
    state.Grid = grid;
    state.Slots = std::move(slots);
    state.PreviewElement = previewElement;
}

// ---- queries ----

CandySelectionMode CandySelectionView::CurrentMode() {
    return State().CurrentMode;
}

const std::vector<CandySelectionView::SlotButtonData>& CandySelectionView::CurrentSlots() {
    return State().CurrentSlots;
}

CandySelectionView::ModeCache* CandySelectionView::Cache() {
    return State().Cache.get();
}

ScrollableContainer* CandySelectionView::Window() {
    return State().Window.get();
}

BaseElement* CandySelectionView::GridHolder() {
    return State().GridHolder.get();
}

Button* CandySelectionView::Tab(CandySelectionMode mode) {
    return State().TabButtons[static_cast<std::size_t>(mode)].get();
}

MawbitCardPreview* CandySelectionView::PreviewElement() {
    return State().PreviewElement.get();
}

ITargetAnimationBackend* CandySelectionView::PreviewBackend() {
    MawbitCardPreview* preview = State().PreviewElement.get();
    return preview != nullptr ? preview->Backend() : nullptr;
}

const CandySelectionView::MawbitWarmupState* CandySelectionView::WarmupState() {
    return State().Warmup.get();
}

const std::shared_ptr<CandySelectionView::WarmupTask>& CandySelectionView::CurrentWarmupTask() {
    return State().Task;
}

// The null test matters because WindowView is null until a window is built; without it a null view
// would match that state.
bool CandySelectionView::IsWindowOf(const Framework::Core::View* view) {
    return view != nullptr && State().WindowView == view;
}

int CandySelectionView::CardCount(CandySelectionMode mode) {
    switch (mode) {
    case CandySelectionMode::Candy:
        return CandyCards;
    case CandySelectionMode::Rope:
        return RopeCards;
    case CandySelectionMode::Mawbit:
        // One more than the registry holds, because card 0 is the classic mascot with its own
        // preview modes and the registry skins follow it. With 11 registry skins there are 12
        // cards.
        return MawbitSkinRegistry::Count() + 1;
    case CandySelectionMode::Trace:
        return TraceCards;
    }
    return 0;
}

// An empty function selects the thread pool instead, so Runner can be called without a check in
// StartMawbitWarmup.
void CandySelectionView::SetWarmupRunnerForTesting(WarmupRunner runner) {
    State().Runner = runner ? std::move(runner) : WarmupRunner(&RunOnThreadPool);
}

// Blocks the calling thread until each recorded task has finished, including those started for an
// earlier window.
void CandySelectionView::WaitForWarmups() {
    WindowState& state = State();
    for (const std::shared_ptr<WarmupTask>& task : state.Started) {
        task->Wait();
    }
    state.Started.clear();
}

// Waits first, so no warm-up is still running while the state goes away. The runner is taken out
// before the reset and put back afterwards, so a replaced runner survives a release. The view
// itself belongs to whoever received it from CreateCandySelection and is not freed here.
void CandySelectionView::Release() {
    WaitForWarmups();
    WindowState& state = State();
    WarmupRunner runner = std::move(state.Runner);
    state.Warmup.reset();
    state.Task.reset();
    state.CurrentSlots.clear();
    state.Cache.reset();
    state = WindowState();
    state.Runner = runner ? std::move(runner) : WarmupRunner(&RunOnThreadPool);
}

// ---- layout ----

SkinSelectionLayout CandySelectionView::LayoutFor(const ViewportLayoutSnapshot& layout) {
    // Measures the tabs and the back button that are recorded at this moment, so the result
    // depends on when it is called. Tab sizes are the unscaled ones, since the scale is passed
    // separately. Without tabs their sizes count as 0, and without a back button the room kept for
    // it is 0 by 0.
    const WindowState& state = State();
    float widest = 0, tallest = 0;
    for (const ElementRef<Button>& tab : state.TabButtons) {
        if (const Button* button = tab.get()) {
            widest = std::max(widest, static_cast<float>(button->width));
            tallest = std::max(tallest, static_cast<float>(button->height));
        }
    }
    Vector room(0, 0);
    if (const Button* back = state.WindowBackButton.get()) {
        room = HudMetrics::RoomFor(layout, static_cast<float>(back->width), static_cast<float>(back->height));
    }
    const float scale = Framework::Visual::ContentFit::ScaleForAspect(layout.Aspect());
    return SkinSelectionLayout::For(layout.visibleBounds, scale, widest, tallest, TabCount, room.x, room.y);
}

void CandySelectionView::PlaceTabs(const SkinSelectionLayout& layout) {
    WindowState& state = State();
    for (int i = 0; i < TabCount; ++i) {
        Button* tab = state.TabButtons[static_cast<std::size_t>(i)].get();
        if (tab == nullptr) {
            continue;
        }
        tab->scaleX = tab->scaleY = layout.Scale;
        tab->x = layout.TabX(i, TabCount);
        // Scaling about the centre moves the visible top edge down by half of the lost height, so
        // y is raised by that much. A tab 100 high at scale 0.8 loses 20 and is placed 10 higher,
        // which puts its visible top on the layout's line.
        tab->y = layout.TabTopFor(i) - static_cast<float>(tab->height) * (1 - layout.Scale) * 0.5f;
    }
}

void CandySelectionView::PlaceWindow(const SkinSelectionLayout& layout) {
    ScrollableContainer* window = State().Window.get();
    if (window == nullptr) {
        return;
    }
    window->anchor = TopCentre;
    window->parentAnchor = TopCentre;
    window->width = Truncated(layout.GridWidth);
    window->height = Truncated(layout.WindowHeight);
    window->y = layout.TabsHeight;
    const Vector scroll = window->GetScroll();
    // std::clamp needs its upper bound not to be below the lower one, hence the floor of 0 for
    // content shorter than the window. A scroll of 500 with a maximum of 300 becomes 300, so a
    // taller window or shorter grid does not leave the view past the end.
    const float maximum = std::max(0.0f, window->GetMaxScroll().y);
    const float clamped = std::clamp(scroll.y, 0.0f, maximum);
    if (clamped != scroll.y) {
        window->SetScroll(Vector(scroll.x, clamped));
    }
}

void CandySelectionView::CoverBackground(const Rectangle& bounds) {
    Image* background = State().WindowBackground.get();
    // The image's size is used to work out the scale, so an image without a positive width and
    // height is left as it is.
    if (background == nullptr || background->width <= 0 || background->height <= 0) {
        return;
    }
    const float scale = Framework::Visual::LayoutMath::Cover(static_cast<float>(background->width),
                                                             static_cast<float>(background->height), bounds)
                            .scale;
    background->scaleX = background->scaleY = scale;
}

void CandySelectionView::UpdateTabButtonStates() {
    WindowState& state = State();
    // All or nothing: if a tab is missing, none is changed. This also makes the dereference in the
    // second loop valid.
    for (const ElementRef<Button>& tab : state.TabButtons) {
        if (!tab) {
            return;
        }
    }
    for (int i = 0; i < TabCount; ++i) {
        SetTabActive(*state.TabButtons[static_cast<std::size_t>(i)], static_cast<int>(state.CurrentMode) == i);
    }
}

// ---- building the window ----

std::unique_ptr<MenuView> CandySelectionView::CreateCandySelection(Framework::Visual::IButtonDelegation* delegate,
                                                                   ScrollableContainer*& window) {
    // Starts from a clean record on the candy tab. The elements are then made in the order in
    // which they depend on each other: tabs before the layout that measures them, the holder and
    // scroller before the grid that goes into them.
    auto view = std::make_unique<MenuView>();
    WindowState& state = State();
    state.ButtonDelegate = delegate;
    state.CurrentMode = CandySelectionMode::Candy;
    state.Cache = std::make_unique<ModeCache>();
    state.CurrentSlots.clear();
    state.PreviewElement = nullptr;
    state.Warmup.reset();
    // Drops only this window's handle on the task. A task still running stays in Started, so
    // WaitForWarmups can still wait for it.
    state.Task.reset();
    state.WindowView = view.get();

    const ViewportLayoutSnapshot& current = Framework::Visual::ScreenPresentation::Current();
    const Rectangle& bounds = current.visibleBounds;
    auto root = std::make_unique<BaseElement>();
    root->width = Truncated(bounds.width);
    root->height = Truncated(bounds.height);
    std::unique_ptr<Image> background = MakeImage("skin_bg", -1);
    background->anchor = Centre;
    background->parentAnchor = Centre;
    state.WindowBackground = background.get();
    root->AddChild(std::move(background));
    // Needs WindowBackground to be set, which happened just above; otherwise it would return
    // without scaling.
    CoverBackground(bounds);
    for (std::size_t i = 0; i < Tabs.size(); ++i) {
        std::unique_ptr<Button> tab = MakeTab(Tabs[i], delegate);
        state.TabButtons[i] = tab.get();
        root->AddChild(std::move(tab));
    }
    // Must come after the tabs are recorded, because LayoutFor takes their width and height from
    // the state.
    const SkinSelectionLayout layout = LayoutFor(current);
    PlaceTabs(layout);

    auto holder = std::make_unique<BaseElement>();
    holder->width = Truncated(layout.GridWidth);
    // A provisional height; AttachCachedGrid replaces it with the height of the grid.
    holder->height = 10;
    state.GridHolder = holder.get();
    auto scroller = std::make_unique<ScrollableContainer>();
    scroller->InitWithWidthHeightContainer(layout.GridWidth, layout.WindowHeight, std::move(holder));
    state.Window = scroller.get();
    window = scroller.get();
    root->AddChild(std::move(scroller));
    PlaceWindow(layout);

    UpdateTabButtonStates();
    // The candy grid is built right here, since the new cache is empty. The warm-up starts
    // afterwards and only prepares the mascot tab, so the first tab does not depend on it.
    AttachCurrentModeGrid();
    StartMawbitWarmup();

    state.WindowRoot = root.get();
    view->AddChild(std::move(root));
    std::unique_ptr<Button> back =
        MenuController::CreateBackButtonWithDelegateID(delegate, MenuCommand::SkinSelectionBack);
    back->name = "backb";
    state.WindowBackButton = back.get();
    view->AddChild(std::move(back));
    return view;
}

// ---- cards ----

std::unique_ptr<HBox> CandySelectionView::NewRow(const SkinSelectionLayout& layout) {
    auto row = std::make_unique<HBox>();
    row->spacing = layout.ColumnGap;
    row->align = BaseElement::AnchorVCenter;
    row->height = Truncated(layout.RowHeight);
    return row;
}

std::unique_ptr<VBox> CandySelectionView::NewGrid(const SkinSelectionLayout& layout) {
    auto grid = std::make_unique<VBox>();
    grid->spacing = layout.RowGap;
    grid->align = BaseElement::AnchorHCenter;
    grid->width = Truncated(layout.GridWidth);
    return grid;
}

// Sets absolute values rather than multiplying, so it can be repeated at each relayout without the
// scale adding up. Callers run it before adding the button to a row, so the row receives the card
// with its final size.
void CandySelectionView::SizeSlot(const SlotButtonData& slot, const SkinSelectionLayout& layout) {
    for (Image* face : {slot.Up.get(), slot.Down.get()}) {
        if (face == nullptr) {
            continue;
        }
        face->anchor = Centre;
        face->parentAnchor = Centre;
        face->x = 0;
        face->y = 0;
        face->scaleX = face->scaleY = layout.Scale;
    }
    if (Button* button = slot.Button.get()) {
        button->width = Framework::Core::RoundHalfEvenToInt(layout.CardWidth);
        button->height = Framework::Core::RoundHalfEvenToInt(layout.CardHeight);
    }
}

// Quads 0 and 1 are the up and down faces of a plain card, 2 and 3 those of the selected one. The
// card constructors pick from the same four.
void CandySelectionView::SetCardFaces(const SlotButtonData& slot, bool selected) {
    if (Image* up = slot.Up.get()) {
        up->SetDrawQuad(selected ? 2 : 0);
    }
    if (Image* down = slot.Down.get()) {
        down->SetDrawQuad(selected ? 3 : 1);
    }
}

std::unique_ptr<Button> CandySelectionView::CreateSlotButton(CandySelectionMode mode, int index, bool selected,
                                                             SlotButtonData& data) {
    // Called once per face, because an element has one parent and the up and down images each need
    // an icon of their own.
    const auto icon = [mode, index]() {
        std::unique_ptr<Image> image;
        switch (mode) {
        case CandySelectionMode::Rope:
            image = MakeImage(Atlas, RopeIconQuad + index);
            break;
        case CandySelectionMode::Trace:
            image = MakeImage(TraceAtlas, index);
            image->DoRestoreCutTransparency();
            break;
        default:
            image = MakeImage(Atlas, CandyIconQuad + index);
            break;
        }
        image->anchor = Centre;
        image->parentAnchor = Centre;
        image->y = -20;
        return image;
    };
    // The raw pointers in data are taken before the images move into the button, which owns them
    // from then on. The caller owns the returned button and has to place it in a row.
    std::unique_ptr<Image> up = MakeImage(Atlas, selected ? 2 : 0);
    std::unique_ptr<Image> down = MakeImage(Atlas, selected ? 3 : 1);
    up->AddChild(icon());
    down->AddChild(icon());
    data.Up = up.get();
    data.Down = down.get();
    data.Index = index;
    const int id = mode == CandySelectionMode::Rope    ? MenuButtonId::ForRopeSlot(index)
                   : mode == CandySelectionMode::Trace ? MenuButtonId::ForTraceSlot(index)
                                                       : MenuButtonId::ForCandySlot(index);
    auto button = std::make_unique<Button>();
    button->InitWithUpElementDownElementandID(std::move(up), std::move(down), id);
    button->delegate = State().ButtonDelegate;
    data.Button = button.get();
    return button;
}

// Builds the whole grid in one go and appends its cards to CurrentSlots, so the caller must clear
// that list first or the old tab's cards would stay in it. The mascot mode is refused, because its
// cards need previews that CreateSlotButton does not make.
std::unique_ptr<VBox> CandySelectionView::CreateGrid(CandySelectionMode mode) {
    if (mode == CandySelectionMode::Mawbit) {
        throw Framework::Core::InvalidOperationError("Mawbit grids are built through the warmup pipeline.");
    }
    WindowState& state = State();
    const SkinSelectionLayout layout = LayoutFor(Framework::Visual::ScreenPresentation::Current());
    std::unique_ptr<VBox> grid = NewGrid(layout);
    const int selected = Preferences::GetIntForKey(MenuSkinSelectionActionResolver::PreferenceFor(mode));
    const int cards = CardCount(mode);
    HBox* row = nullptr;
    for (int i = 0; i < cards; ++i) {
        // Index 0 satisfies this, so row is set before its first use. With 3 columns, new rows
        // start at cards 0, 3 and 6. Columns must not be 0.
        if (i % layout.Columns == 0) {
            std::unique_ptr<HBox> next = NewRow(layout);
            row = next.get();
            grid->AddChild(std::move(next));
        }
        SlotButtonData data;
        std::unique_ptr<Button> button = CreateSlotButton(mode, i, i == selected, data);
        SizeSlot(data, layout);
        row->AddChild(std::move(button));
        state.CurrentSlots.push_back(data);
    }
    if (BaseElement* holder = state.GridHolder.get()) {
        holder->width = grid->width;
        holder->height = grid->height;
    }
    return grid;
}

// Repaints each card of the shown tab, so the old selection is cleared in the same pass. An index
// that matches no card leaves none selected.
void CandySelectionView::UpdateCandySlotButtons(int index) {
    for (const SlotButtonData& slot : State().CurrentSlots) {
        SetCardFaces(slot, slot.Index == index);
    }
}

// ---- tabs ----

void CandySelectionView::StoreCurrentModeState() {
    WindowState& state = State();
    if (!state.Cache) {
        return;
    }
    // Copies the working data of the shown tab back to the cache. It must run while CurrentMode
    // still names that tab, otherwise the cards would be stored under the wrong mode.
    ModeState& mode = state.Cache->Get(state.CurrentMode);
    mode.Slots = state.CurrentSlots;
    mode.PreviewElement = state.PreviewElement.get();
    BaseElement* holder = state.GridHolder.get();
    // If the cache has no grid for this mode but the holder shows something, that first child is
    // adopted; the dynamic_cast gives null when it is not a VBox.
    if (!mode.HasGrid() && holder != nullptr && holder->ChildsCount() > 0) {
        mode.Grid = dynamic_cast<VBox*>(holder->GetChild(0));
    }
}

// Moves the grid from the holder to ParkedGrid, so its cards live on unseen. A grid that is
// already parked is not found in the holder and is left alone.
void CandySelectionView::DetachModeGrid(CandySelectionMode mode) {
    WindowState& state = State();
    BaseElement* holder = state.GridHolder.get();
    if (!state.Cache || holder == nullptr) {
        return;
    }
    ModeState& modeState = state.Cache->Get(mode);
    if (VBox* grid = modeState.Grid.get()) {
        const int id = holder->GetChildId(grid);
        if (id >= 0) {
            modeState.ParkedGrid = AsGrid(holder->DetachChildWithID(id));
        }
        return;
    }
    // Reached only when no grid is known for the mode; the holder is then emptied so that the next
    // grid does not land on top of a leftover child.
    if (holder->ChildsCount() > 0) {
        holder->RemoveChildWithID(0);
    }
}

// Counterpart of DetachModeGrid: it loads the working copies from the cache and gives the holder
// the size of the grid, which the scroll range depends on.
void CandySelectionView::AttachCachedGrid(ModeState& modeState) {
    WindowState& state = State();
    state.CurrentSlots = modeState.Slots;
    state.PreviewElement = modeState.PreviewElement.get();
    BaseElement* holder = state.GridHolder.get();
    VBox* grid = modeState.Grid.get();
    if (holder == nullptr || grid == nullptr) {
        return;
    }
    holder->width = grid->width;
    holder->height = grid->height;
    grid->parentAnchor = TopLeft;
    // A filled ParkedGrid means the grid is off screen. Moving it into the holder leaves
    // ParkedGrid null, the sign by which ReflowGrids recognises the shown grid; if it is null
    // already, the grid is not added twice.
    if (modeState.ParkedGrid) {
        holder->AddChild(std::move(modeState.ParkedGrid));
    }
}

void CandySelectionView::AttachCurrentModeGrid() {
    WindowState& state = State();
    if (!state.Cache) {
        return;
    }
    // Must come before ActivateMode: it stores the finished mascot grid, so NeedsBuild is false
    // below. Otherwise CreateGrid would be called for this mode and throw.
    if (state.CurrentMode == CandySelectionMode::Mawbit) {
        EnsureMawbitGridReady();
    }
    ModeCache::Activation activation = state.Cache->ActivateMode(state.CurrentMode);
    if (activation.NeedsBuild) {
        state.CurrentSlots.clear();
        state.PreviewElement = nullptr;
        std::unique_ptr<VBox> grid = CreateGrid(state.CurrentMode);
        // The order matters: CreateGrid has just filled CurrentSlots, which is copied here, and
        // grid.get() has to be read before the next line moves the grid away.
        state.Cache->StoreState(state.CurrentMode, grid.get(), state.CurrentSlots, nullptr);
        activation.State.ParkedGrid = std::move(grid);
    }
    AttachCachedGrid(activation.State);
}

void CandySelectionView::SwitchToMode(CandySelectionMode mode) {
    WindowState& state = State();
    if (mode == state.CurrentMode || !state.Window) {
        return;
    }
    // Storing and detaching work on the old tab and attaching on the new one, so CurrentMode
    // changes exactly between them. Choosing the tab already shown does nothing and keeps its
    // scroll position.
    StoreCurrentModeState();
    DetachModeGrid(state.CurrentMode);
    state.CurrentMode = mode;
    UpdateTabButtonStates();
    AttachCurrentModeGrid();
    // Each tab opens at the top, since its grid may be shorter than the position left by the
    // previous one.
    if (ScrollableContainer* window = state.Window.get()) {
        window->SetScroll(Vector(0, 0));
    }
}

// ---- mascot cards ----

int CandySelectionView::NextPreviewRandom(int low, int high) {
    // Both ends are included: 2 and 5 give a span of 4 and results from 2 to 5. An empty or
    // one-value range returns low without using up a random number. Widening to 64 bits keeps high
    // minus low from overflowing int.
    if (high <= low) {
        return low;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    return low + static_cast<int>(State().PreviewRandom.NextULong() % span);
}

std::unique_ptr<MawbitCardPreview> CandySelectionView::CreateMawbitPreview(int index, MawbitSlotPreviewMode mode,
                                                                           bool animated,
                                                                           MawbitPreviewBuildState* holder) {
    std::unique_ptr<ITargetAnimationBackend> backend = MawbitSlotPreview::Create(
        index, mode, animated, [](int low, int high) { return NextPreviewRandom(low, high); });
    auto preview = std::make_unique<MawbitCardPreview>(std::move(backend), index, mode, animated);
    // Only the animated preview is reported to the holder; that is how the one preview that needs
    // ticking is found after many cards have been built.
    if (animated && holder != nullptr) {
        holder->Element = preview.get();
    }
    return preview;
}

std::unique_ptr<Button> CandySelectionView::CreateMawbitSlotButton(int index, bool selected,
                                                                   MawbitPreviewBuildState& holder,
                                                                   SlotButtonData& data) {
    std::unique_ptr<Image> up = MakeImage(Atlas, selected ? 2 : 0);
    std::unique_ptr<Image> down = MakeImage(Atlas, selected ? 3 : 1);
    // Card 0 has separate classic modes for moving and still pictures, while the other cards use
    // Xml for both and differ only in the animated flag.
    const MawbitSlotPreviewMode animatedMode =
        index == 0 ? MawbitSlotPreviewMode::ClassicAnimated : MawbitSlotPreviewMode::Xml;
    const MawbitSlotPreviewMode staticMode =
        index == 0 ? MawbitSlotPreviewMode::ClassicStatic : MawbitSlotPreviewMode::Xml;
    // Only the selected card gets a moving preview, and only on its up face. The down face stays
    // still, so there is one animation to update per frame.
    std::unique_ptr<MawbitCardPreview> upPreview =
        CreateMawbitPreview(index, selected ? animatedMode : staticMode, selected, &holder);
    std::unique_ptr<MawbitCardPreview> downPreview = CreateMawbitPreview(index, staticMode, false, nullptr);
    data.UpPreview = upPreview.get();
    data.DownPreview = downPreview.get();
    up->AddChild(std::move(upPreview));
    down->AddChild(std::move(downPreview));
    data.Up = up.get();
    data.Down = down.get();
    data.Index = index;
    auto button = std::make_unique<Button>();
    button->InitWithUpElementDownElementandID(std::move(up), std::move(down), MenuButtonId::ForMawbitSlot(index));
    button->delegate = State().ButtonDelegate;
    data.Button = button.get();
    return button;
}

// Takes the animated preview off its card and forgets it, leaving that up face without a picture.
// SelectMawbitSlot fills the gap straight afterwards.
void CandySelectionView::CleanupPreview() {
    WindowState& state = State();
    if (MawbitCardPreview* preview = state.PreviewElement.get()) {
        if (BaseElement* parent = preview->parent) {
            parent->RemoveChildWithID(parent->GetChildId(preview));
        }
    }
    state.PreviewElement = nullptr;
}

void CandySelectionView::ReplaceUpPreview(SlotButtonData& slot, std::unique_ptr<MawbitCardPreview> preview) {
    Image* up = slot.Up.get();
    // Without an up face the function returns and the new preview, still owned by the parameter,
    // is destroyed.
    if (up == nullptr) {
        return;
    }
    // The parent check ensures that GetChildId is asked only about a preview that really hangs on
    // this face.
    if (MawbitCardPreview* old = slot.UpPreview.get(); old != nullptr && old->parent == up) {
        up->RemoveChildWithID(up->GetChildId(old));
    }
    slot.UpPreview = preview.get();
    up->AddChild(std::move(preview));
}

// Moves the animation from one card to another. Going from card 2 to card 0, card 2 gets a still
// Xml preview and card 0 a ClassicAnimated one. Choosing the same card again skips the still step
// and just rebuilds its animation.
void CandySelectionView::SelectMawbitSlot(int index) {
    WindowState& state = State();
    // The old card is recognised by its preview pointer, so this search has to run before
    // CleanupPreview clears it. Without an animated preview it stays -1 and no still picture is
    // rebuilt.
    int previous = -1;
    if (MawbitCardPreview* shown = state.PreviewElement.get()) {
        for (const SlotButtonData& slot : state.CurrentSlots) {
            if (slot.UpPreview.get() == shown) {
                previous = slot.Index;
            }
        }
    }
    CleanupPreview();
    UpdateCandySlotButtons(index);
    for (SlotButtonData& slot : state.CurrentSlots) {
        if (previous >= 0 && previous != index && slot.Index == previous) {
            ReplaceUpPreview(slot, CreateMawbitPreview(previous,
                                                       previous == 0 ? MawbitSlotPreviewMode::ClassicStatic
                                                                     : MawbitSlotPreviewMode::Xml,
                                                       false, nullptr));
        }
    }
    for (SlotButtonData& slot : state.CurrentSlots) {
        if (slot.Index != index) {
            continue;
        }
        MawbitPreviewBuildState holder;
        ReplaceUpPreview(
            slot,
            CreateMawbitPreview(index, index == 0 ? MawbitSlotPreviewMode::ClassicAnimated : MawbitSlotPreviewMode::Xml,
                                true, &holder));
        // Update ticks whatever is stored here. If no card has the index, the loop never gets this
        // far and the state stays without a preview.
        state.PreviewElement = holder.Element.get();
    }
}

// ---- the mascot warm-up ----

void CandySelectionView::PreparseMawbitXmlDefinitions() {
    // Runs on the runner's thread, so exceptions are caught and logged here instead of leaving the
    // task. The first failure ends the parsing and skips the remaining files; the task still
    // counts as done and the cards are built anyway.
    try {
        for (const MawbitSkinDefinition& skin : MawbitSkinRegistry::Skins()) {
            (void)Framework::Visual::FlashXmlImporter::ParseFile(skin.AnimationPath);
        }
        (void)Framework::Visual::FlashXmlImporter::ParseFile(MawbitSkinRegistry::AnimationFilePath("fx_sleep.xml"));
        (void)Framework::Visual::FlashXmlImporter::ParseFile(MawbitSkinRegistry::AnimationFilePath("fx_bubbles.xml"));
    } catch (const std::exception& error) {
        Diagnostics::Log::For("Content.Resources").Write(SkinWindowLog::WarmupFailed, error);
    }
}

void CandySelectionView::StartMawbitWarmup() {
    WindowState& state = State();
    // Does nothing once the grid exists or a warm-up is under way, so repeated calls do not start
    // a second task.
    if (!state.Cache || state.Cache->Get(CandySelectionMode::Mawbit).HasGrid() || state.Warmup) {
        return;
    }
    auto warmup = std::make_unique<MawbitWarmupState>();
    warmup->Layout = LayoutFor(Framework::Visual::ScreenPresentation::Current());
    warmup->Grid = NewGrid(warmup->Layout);
    warmup->Selected = Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT);
    warmup->Total = MawbitSkinRegistry::Count() + 1;
    state.Warmup = std::move(warmup);
    // Finished tasks are dropped before a new one is added, so the list does not grow with each
    // opening of the window.
    std::erase_if(state.Started, [](const std::shared_ptr<WarmupTask>& task) { return task->IsDone(); });
    // The task captures nothing and touches no window state, so it may outlive a rebuild of the
    // window. The elements themselves are made later, in the calls that build the cards.
    state.Task = state.Runner([] {
        PreparseMawbitXmlDefinitions();
        return true;
    });
    state.Started.push_back(state.Task);
}

// No task counts as ended, so a warm-up without one can go straight on to building cards.
bool CandySelectionView::WarmupTaskEnded() {
    const std::shared_ptr<WarmupTask>& task = State().Task;
    return !task || task->IsDone();
}

// Builds up to count further cards and can stop after any of them: Built, CurrentRow and RowCount
// carry the position to the next call. It serves both the one-card tick and the synchronous
// finish.
void CandySelectionView::BuildMawbitWarmupSlots(MawbitWarmupState& warmup, int count) {
    // A negative count adds nothing, and the total caps the end. With 10 of 12 cards built, a
    // count of 5 stops at 12.
    const int end = std::min(warmup.Built + std::max(0, count), warmup.Total);
    while (warmup.Built < end) {
        if (!warmup.CurrentRow) {
            std::unique_ptr<HBox> row = NewRow(warmup.Layout);
            warmup.CurrentRow = row.get();
            warmup.Grid->AddChild(std::move(row));
            warmup.RowCount = 0;
        }
        SlotButtonData data;
        std::unique_ptr<Button> button =
            CreateMawbitSlotButton(warmup.Built, warmup.Built == warmup.Selected, warmup.Preview, data);
        SizeSlot(data, warmup.Layout);
        warmup.CurrentRow->AddChild(std::move(button));
        warmup.Slots.push_back(data);
        ++warmup.Built;
        ++warmup.RowCount;
        // A full row is let go, so the next card opens a new one. With 3 columns, card 2 fills the
        // first row and card 3 starts the second.
        if (warmup.RowCount >= warmup.Layout.Columns) {
            warmup.CurrentRow = nullptr;
        }
    }
}

void CandySelectionView::StoreCompletedMawbitWarmupState() {
    WindowState& state = State();
    if (!state.Warmup || !state.Cache) {
        return;
    }
    MawbitWarmupState& warmup = *state.Warmup;
    // The grid pointer has to be read before the next statement moves ownership into ParkedGrid.
    // The reset comes last, since warmup refers to the object it destroys.
    state.Cache->StoreState(CandySelectionMode::Mawbit, warmup.Grid.get(), warmup.Slots, warmup.Preview.Element.get());
    state.Cache->Get(CandySelectionMode::Mawbit).ParkedGrid = std::move(warmup.Grid);
    state.Warmup.reset();
}

// Waits for the background parse without blocking: until the task is done, each tick returns at
// once. Then one card per tick spreads the cost over frames, so 12 cards take 12 ticks.
void CandySelectionView::WarmMawbitGridIncrementally() {
    WindowState& state = State();
    if (!state.Warmup || !state.Cache || state.Cache->Get(CandySelectionMode::Mawbit).HasGrid() || !WarmupTaskEnded()) {
        return;
    }
    BuildMawbitWarmupSlots(*state.Warmup, 1);
    if (state.Warmup->Built >= state.Warmup->Total) {
        StoreCompletedMawbitWarmupState();
    }
}

// Used when the mascot tab is opened before the warm-up is complete. It does not check the task,
// and keeps the cards already built: with 4 of 12 ready it makes the other 8 now. Afterwards the
// grid is in the cache and the warm-up is gone.
void CandySelectionView::CompleteMawbitWarmupSynchronously() {
    WindowState& state = State();
    if (!state.Cache || state.Cache->Get(CandySelectionMode::Mawbit).HasGrid()) {
        return;
    }
    if (!state.Warmup) {
        auto warmup = std::make_unique<MawbitWarmupState>();
        warmup->Layout = LayoutFor(Framework::Visual::ScreenPresentation::Current());
        warmup->Grid = NewGrid(warmup->Layout);
        warmup->Selected = Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT);
        warmup->Total = MawbitSkinRegistry::Count() + 1;
        state.Warmup = std::move(warmup);
    }
    BuildMawbitWarmupSlots(*state.Warmup, state.Warmup->Total - state.Warmup->Built);
    StoreCompletedMawbitWarmupState();
}

void CandySelectionView::EnsureMawbitGridReady() {
    CompleteMawbitWarmupSynchronously();
}

// ---- every tick ----

void CandySelectionView::Update(float dt) {
    // Runs on every tab, so the mascot cards get ready while another tab is shown. The preview
    // below is ticked only while its own tab is open.
    WarmMawbitGridIncrementally();
    WindowState& state = State();
    if (state.CurrentMode == CandySelectionMode::Mawbit) {
        if (MawbitCardPreview* preview = state.PreviewElement.get()) {
            preview->UpdatePreview(dt);
        }
    }
}

// ---- relayout ----

std::unique_ptr<VBox> CandySelectionView::FlowGrid(std::vector<SlotButtonData>& slots,
                                                   const SkinSelectionLayout& layout) {
    // Moves the existing buttons to a new grid instead of making new ones, which keeps their
    // faces, previews and selection. Seven cards in 3 columns give rows of 3, 3 and 1. The old
    // rows are left behind without these cards.
    std::unique_ptr<VBox> grid = NewGrid(layout);
    HBox* row = nullptr;
    int inRow = 0;
    for (SlotButtonData& slot : slots) {
        std::unique_ptr<BaseElement> card = DetachFromParent(slot.Button.get());
        if (card == nullptr) {
            continue;
        }
        SizeSlot(slot, layout);
        // Counts the cards really placed rather than the slot index, so a skipped slot leaves no
        // gap in a row.
        if (row == nullptr || inRow >= layout.Columns) {
            std::unique_ptr<HBox> next = NewRow(layout);
            row = next.get();
            grid->AddChild(std::move(next));
            inRow = 0;
        }
        row->AddChild(std::move(card));
        ++inRow;
    }
    return grid;
}

void CandySelectionView::ReflowGrids(const SkinSelectionLayout& layout) {
    WindowState& state = State();
    if (!state.Cache) {
        return;
    }
    // The cache may lag behind the working copies, for instance after a new mascot was selected.
    // Without this step the reflow would use old slots and then copy them back over CurrentSlots.
    StoreCurrentModeState();
    for (int m = 0; m < TabCount; ++m) {
        const auto mode = static_cast<CandySelectionMode>(m);
        ModeState& modeState = state.Cache->Get(mode);
        if (!modeState.HasGrid() || modeState.Slots.empty()) {
            continue;
        }
        // Only a grid in the holder is detached and attached again; parked ones are reflowed where
        // they are, so a hidden tab does not appear.
        const bool shown = mode == state.CurrentMode && !modeState.ParkedGrid;
        if (shown) {
            DetachModeGrid(mode);
        }
        std::unique_ptr<VBox> grid = FlowGrid(modeState.Slots, layout);
        modeState.Grid = grid.get();
        // Frees the grid parked here before. Its cards have moved to the new grid by now, so they
        // are not destroyed with it.
        modeState.ParkedGrid = std::move(grid);
        if (shown) {
            AttachCachedGrid(modeState);
        }
    }
    if (MawbitWarmupState* warmup = state.Warmup.get()) {
        warmup->Layout = layout;
        warmup->Grid = FlowGrid(warmup->Slots, layout);
        // The old row went away with the previous grid, so the place to continue building is
        // worked out again from the cards made so far.
        warmup->CurrentRow = nullptr;
        warmup->RowCount = 0;
        // With 7 cards in 3 columns the remainder is 1, so building continues in the last row,
        // which holds one card. With 6 the remainder is 0 and the next card opens a new row.
        const int lastRowCards = static_cast<int>(warmup->Slots.size()) % layout.Columns;
        if (lastRowCards > 0 && warmup->Grid->ChildsCount() > 0) {
            warmup->CurrentRow = dynamic_cast<HBox*>(warmup->Grid->GetChild(warmup->Grid->ChildsCount() - 1));
            warmup->RowCount = lastRowCards;
        }
    }
}

// Applies a changed viewport to the existing window and does nothing when there is none. The
// background and tabs are placed first, then the cards.
void CandySelectionView::Relayout(const ViewportLayoutSnapshot& layout) {
    WindowState& state = State();
    BaseElement* root = state.WindowRoot.get();
    if (root == nullptr) {
        return;
    }
    root->width = Truncated(layout.visibleBounds.width);
    root->height = Truncated(layout.visibleBounds.height);
    CoverBackground(layout.visibleBounds);
    const SkinSelectionLayout computed = LayoutFor(layout);
    PlaceTabs(computed);
    ReflowGrids(computed);
    // Comes last because it clamps the scroll position: reflowing the shown grid changes the
    // holder's height, and the maximum scroll has to reflect the new one.
    PlaceWindow(computed);
}

} // namespace Vinesnap::GameMain
