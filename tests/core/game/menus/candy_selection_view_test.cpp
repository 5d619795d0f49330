/*
 * Checks the skin selection window: the rows of its tabs, the stepwise building of the mascot
 * grid, and the preference that a card stores. The window keeps its state in statics, so the
 * fixture swaps in a runner that only queues the background parse, and clears it again afterwards.
 * RunHeld decides when the parse ends. Ticks after that build one mascot card each, while opening
 * the mascot tab builds the whole grid at once.
 */
#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/helpers/task.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/menu_fixture.hpp"

#include <deque>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

// The skin window with its mascot warm-up under the test's control: the background parse is held
// until the test lets it run.
class CandySelectionViewTest : public Testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Installed before a test boots the menu, so that no parse starts on another runner. The
        // view gets its task back at once, not yet executed.
        CandySelectionView::SetWarmupRunnerForTesting([this](std::function<bool()> work) {
            auto task = std::make_shared<CandySelectionView::WarmupTask>();
            held.emplace_back(task, std::move(work));
            return task;
        });
    }
    void TearDown() override {
        // Held parses run while the menu still exists, so that no task is left unfinished. The
        // runner goes last but must go, because its lambda captures this fixture.
        RunHeld();
        MenuTest::TearDown();
        CandySelectionView::SetWarmupRunnerForTesting(nullptr);
    }
    void RunHeld() {
        while (!held.empty()) {
            // The entry leaves the queue before it runs, so work that starts another parse can
            // append it, and the loop runs that one too.
            auto [task, work] = std::move(held.front());
            held.pop_front();
            task->Execute(work);
        }
    }
    static int Rows(CandySelectionMode mode) { return CandySelectionView::CreateGrid(mode)->ChildsCount(); }
    // -1 means that there is no warm-up, as opposed to 0 for one that has not built a card yet.
    static int Built() {
        const CandySelectionView::MawbitWarmupState* warmup = CandySelectionView::WarmupState();
        return warmup != nullptr ? warmup->Built : -1;
    }

    std::deque<std::pair<std::shared_ptr<CandySelectionView::WarmupTask>, std::function<bool()>>> held;
};

TEST_F(CandySelectionViewTest, TheDesignWindowHasFourColumnsAndTheTabsTheirRows) {
    BootToMenu();
    const SkinSelectionLayout layout = CandySelectionView::LayoutFor(Framework::Visual::ScreenPresentation::Current());
    EXPECT_EQ(layout.Columns, 4);
    EXPECT_FLOAT_EQ(layout.GridWidth, 1144);
    // Rows of four, rounded up: 52 / 4 = 13, while 9 and 11 cards both need 3 rows.
    EXPECT_EQ(Rows(CandySelectionMode::Candy), 13) << "52 candies";
    EXPECT_EQ(Rows(CandySelectionMode::Rope), 3) << "9 ropes";
    EXPECT_EQ(Rows(CandySelectionMode::Trace), 3) << "11 traces";
    EXPECT_THROW((void)CandySelectionView::CreateGrid(CandySelectionMode::Mawbit),
                 Framework::Core::InvalidOperationError);
    // The cast forces in a mode that the preview does not accept; it must throw and not fall back
    // to some preview.
    EXPECT_THROW(
        (void)CandySelectionView::CreateMawbitPreview(0, static_cast<MawbitSlotPreviewMode>(3), false, nullptr),
        Framework::Core::ArgumentError);
}

TEST_F(CandySelectionViewTest, TheMascotCardsComeOneATickOnlyAfterTheBackgroundParse) {
    BootToMenu();
    // Opening the candy tab already starts the warm-up for the mascot tab.
    Menu()->OnButtonPressed(MenuCommand::CandyTab);
    ASSERT_EQ(Shown(), Menus::SkinSelectionViewId);
    ASSERT_FALSE(held.empty()) << "the warm-up's parse was started";
    Tick(5);
    EXPECT_EQ(Built(), 0) << "nothing before the parse ended";

    RunHeld();
    // One card more than the registry has skins, for the classic look.
    const int total = MawbitSkinRegistry::Count() + 1;
    // With fewer than three cards the grid could be complete, and its state gone, before a count
    // of 2 is seen.
    ASSERT_GT(total, 2);
    Tick();
    EXPECT_EQ(Built(), 1);
    Tick();
    EXPECT_EQ(Built(), 2);
    // Two cards stand already, so this is more than enough ticks to finish.
    Tick(total);
    EXPECT_EQ(CandySelectionView::WarmupState(), nullptr) << "the grid is complete and kept";

    Menu()->OnButtonPressed(MenuCommand::MawbitTab);
    EXPECT_EQ(CandySelectionView::CurrentMode(), CandySelectionMode::Mawbit);
    EXPECT_EQ(static_cast<int>(CandySelectionView::CurrentSlots().size()), total);
}

TEST_F(CandySelectionViewTest, OpeningTheMascotTabEarlyCompletesTheGridAtOnce) {
    BootToMenu();
    Menu()->OnButtonPressed(MenuCommand::CandyTab);
    ASSERT_EQ(Built(), 0);
    // The parse is still held here, so the tab cannot wait for it: the cards have to be there when
    // the press returns.
    Menu()->OnButtonPressed(MenuCommand::MawbitTab);
    EXPECT_EQ(CandySelectionView::WarmupState(), nullptr);
    EXPECT_EQ(static_cast<int>(CandySelectionView::CurrentSlots().size()), MawbitSkinRegistry::Count() + 1);
    EXPECT_NE(CandySelectionView::PreviewElement(), nullptr) << "the chosen card's mascot moves";
}

TEST_F(CandySelectionViewTest, TabsSwitchTheWindowAndCardsTheirPreference) {
    BootToMenu();
    Menu()->OnButtonPressed(MenuCommand::CandyTab);
    // The expected preference is the index that IndexOf reads back from the card's id, so the
    // table needs no column for it.
    const std::tuple<int, CandySelectionMode, std::int32_t, std::string_view> cases[] = {
        {MenuCommand::RopeTab, CandySelectionMode::Rope, MenuButtonId::ForRopeSlot(4), Keys::PREFS_SELECTED_ROPE},
        {MenuCommand::TraceTab, CandySelectionMode::Trace, MenuButtonId::ForTraceSlot(3), Keys::PREFS_SELECTED_TRACE},
        {MenuCommand::CandyTab, CandySelectionMode::Candy, MenuButtonId::ForCandySlot(9), Keys::PREFS_SELECTED_CANDY},
    };
    for (const auto& [tab, mode, card, key] : cases) {
        // The tab comes before the card, because CurrentSlots describes the tab that is open.
        Menu()->OnButtonPressed(tab);
        EXPECT_EQ(CandySelectionView::CurrentMode(), mode) << key;
        EXPECT_EQ(static_cast<int>(CandySelectionView::CurrentSlots().size()), CandySelectionView::CardCount(mode));
        Menu()->OnButtonPressed(card);
        EXPECT_EQ(Preferences::GetIntForKey(key), MenuButtonId::IndexOf(card));
    }
    // The candy tab, last in the table, is still open for this card, whose id is put together from
    // category and index. Back must then lead to the main menu.
    Menu()->OnButtonPressed(MenuButtonId::Make(MenuButtonId::CandySlotCategory, 5));
    Menu()->OnButtonPressed(MenuCommand::SkinSelectionBack);
    EXPECT_EQ(Shown(), Menus::MainMenuViewId);
}

} // namespace
} // namespace Vinesnap::GameMain
