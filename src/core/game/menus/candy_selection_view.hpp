#pragma once

#include "core/framework/core/seeded_random.hpp"
#include "core/framework/helpers/task.hpp"
#include "core/framework/visual/viewport_layout.hpp"
#include "core/game/mascot/mawbit_slot_preview_layout.hpp"
#include "core/game/menus/element_ref.hpp"
#include "core/game/menus/mawbit_card_preview.hpp"
#include "core/game/menus/menu_skin_selection_action_resolver.hpp"
#include "core/game/menus/skin_selection_layout.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Core {
class View;
}
namespace Vinesnap::Framework::Visual {
class BaseElement;
class Button;
class HBox;
class IButtonDelegation;
class Image;
class ScrollableContainer;
class VBox;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class ITargetAnimationBackend;
class MenuView;

using CandySelectionMode = SkinSelectionMode;

// The skin window (view 10 of the menu): four tabs (candies, ropes, mascot skins, finger traces)
// over one scrolling window of cards per tab. A card stores its index in the tab's preference (the
// menu's dispatch does) and is marked; on the mascot tab the chosen card shows the mascot animated.
// Grids are built on demand and kept per tab for as long as the window exists.
//
// The mascot grid is dear (every card holds a mascot, and skins are Flash-XML animations), so it is
// prepared in the background: a thread-pool task parses every skin's Flash-XML file into the
// importer's cache while the game thread adds one mascot card per tick once that task has ended;
// opening the mascot tab before that builds the rest at once.
//
// A static class: the window's state lives for the run, and every build of the window starts it
// afresh. Game thread only, except the body of the warm-up task, which touches nothing but the
// Flash-XML parse cache.
class CandySelectionView {
public:
    static constexpr int TabCount = 4;
    static constexpr int CandyCards = 52;
    static constexpr int RopeCards = 9;
    static constexpr int TraceCards = 11;
    static constexpr std::string_view Atlas = "skin_selection";
    static constexpr std::string_view TraceAtlas = "fingertrace_skin";

    struct SlotButtonData {
        ElementRef<Framework::Visual::Button> Button;
        ElementRef<Framework::Visual::Image> Up;
        ElementRef<Framework::Visual::Image> Down;
        ElementRef<MawbitCardPreview> UpPreview;   // mascot tab only
        ElementRef<MawbitCardPreview> DownPreview; // mascot tab only
        int Index = 0;
    };

    struct ModeState {
        // The tab's column of card rows, or none before it was built.
        ElementRef<Framework::Visual::VBox> Grid;
        // Holds the grid while another tab is shown.
        std::unique_ptr<Framework::Visual::VBox> ParkedGrid;
        std::vector<SlotButtonData> Slots;
        // The tab's animated preview (mascot tab only).
        ElementRef<MawbitCardPreview> PreviewElement;

        bool HasGrid() const { return Grid.get() != nullptr; }
    };

    class ModeCache {
    public:
        struct Activation {
            ModeState& State;
            CandySelectionMode Mode;
            bool NeedsBuild;
        };

        ModeState& Get(CandySelectionMode mode) { return states_[static_cast<std::size_t>(mode)]; }
        Activation ActivateMode(CandySelectionMode mode);
        void StoreState(CandySelectionMode mode, Framework::Visual::VBox* grid, std::vector<SlotButtonData> slots,
                        MawbitCardPreview* previewElement);

    private:
        std::array<ModeState, TabCount> states_;
    };

    struct MawbitPreviewBuildState {
        ElementRef<MawbitCardPreview> Element;
    };

    struct MawbitWarmupState {
        std::unique_ptr<Framework::Visual::VBox> Grid;
        std::vector<SlotButtonData> Slots;
        MawbitPreviewBuildState Preview;
        ElementRef<Framework::Visual::HBox> CurrentRow;
        int Selected = 0;
        int Total = 0;
        int Built = 0;
        int RowCount = 0;
        SkinSelectionLayout Layout;
    };

    using WarmupTask = Framework::Helpers::Task<bool>;
    // Starts the warm-up's work somewhere and hands back its task (the thread pool unless a test
    // swaps it).
    using WarmupRunner = std::function<std::shared_ptr<WarmupTask>(std::function<bool()>)>;

    CandySelectionView() = delete;

    // Builds the window in a new view and hands out its scroller (for the mouse wheel).
    static std::unique_ptr<MenuView> CreateCandySelection(Framework::Visual::IButtonDelegation* delegate,
                                                          Framework::Visual::ScrollableContainer*& window);
    static void SwitchToMode(CandySelectionMode mode);
    static void UpdateCandySlotButtons(int index);
    static void SelectMawbitSlot(int index);
    // The warm-up step, then the animated preview on the mascot tab.
    static void Update(float dt);
    static void Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout);

    static SkinSelectionLayout LayoutFor(const Framework::Visual::ViewportLayoutSnapshot& layout);
    // The cards of the candy, rope or trace tab in rows; the mascot tab is an InvalidOperationError.
    static std::unique_ptr<Framework::Visual::VBox> CreateGrid(CandySelectionMode mode);
    // A mascot preview of card `index`; a mode outside 0..2 is an ArgumentError naming
    // "previewMode". When animated, the holder receives it.
    static std::unique_ptr<MawbitCardPreview> CreateMawbitPreview(int index, MawbitSlotPreviewMode mode, bool animated,
                                                                  MawbitPreviewBuildState* holder);
    static int CardCount(CandySelectionMode mode);

    static void StartMawbitWarmup();
    // The background parse of every skin's Flash-XML file and the two shared effect files.
    static void PreparseMawbitXmlDefinitions();
    static void WarmMawbitGridIncrementally();
    static void BuildMawbitWarmupSlots(MawbitWarmupState& state, int count);
    static void CompleteMawbitWarmupSynchronously();

    // What the window shows.
    static CandySelectionMode CurrentMode();
    static const std::vector<SlotButtonData>& CurrentSlots();
    static ModeCache* Cache();
    static Framework::Visual::ScrollableContainer* Window();
    static Framework::Visual::BaseElement* GridHolder();
    static Framework::Visual::Button* Tab(CandySelectionMode mode);
    static MawbitCardPreview* PreviewElement();
    static ITargetAnimationBackend* PreviewBackend();
    static const MawbitWarmupState* WarmupState();
    static const std::shared_ptr<WarmupTask>& CurrentWarmupTask();
    // The view the window was last built in.
    static bool IsWindowOf(const Framework::Core::View* view);

    // Waits for every warm-up still running (they read the content folder and the parse cache).
    static void WaitForWarmups();
    // Waits, then forgets the window and everything it keeps (the view that holds it is going).
    static void Release();
    static void SetWarmupRunnerForTesting(WarmupRunner runner);

private:
    static std::unique_ptr<Framework::Visual::Button> CreateSlotButton(CandySelectionMode mode, int index,
                                                                       bool selected, SlotButtonData& data);
    static std::unique_ptr<Framework::Visual::Button>
    CreateMawbitSlotButton(int index, bool selected, MawbitPreviewBuildState& holder, SlotButtonData& data);
    static void SizeSlot(const SlotButtonData& slot, const SkinSelectionLayout& layout);
    static void SetCardFaces(const SlotButtonData& slot, bool selected);
    static std::unique_ptr<Framework::Visual::HBox> NewRow(const SkinSelectionLayout& layout);
    static std::unique_ptr<Framework::Visual::VBox> NewGrid(const SkinSelectionLayout& layout);
    static std::unique_ptr<Framework::Visual::VBox> FlowGrid(std::vector<SlotButtonData>& slots,
                                                             const SkinSelectionLayout& layout);
    static void ReflowGrids(const SkinSelectionLayout& layout);
    static void PlaceTabs(const SkinSelectionLayout& layout);
    static void PlaceWindow(const SkinSelectionLayout& layout);
    static void UpdateTabButtonStates();
    static void StoreCurrentModeState();
    static void DetachModeGrid(CandySelectionMode mode);
    static void AttachCurrentModeGrid();
    static void AttachCachedGrid(ModeState& state);
    static void EnsureMawbitGridReady();
    static void StoreCompletedMawbitWarmupState();
    static void CleanupPreview();
    static void ReplaceUpPreview(SlotButtonData& slot, std::unique_ptr<MawbitCardPreview> preview);
    static void CoverBackground(const Framework::Core::Rectangle& bounds);
    static bool WarmupTaskEnded();
    static int NextPreviewRandom(int low, int high);
};

} // namespace Vinesnap::GameMain
