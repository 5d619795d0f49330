/*
 * Resizes a running menu through several window shapes and checks which screens are rebuilt, which
 * are kept and whether they still work. The pack screen is replaced when the visible bounds change
 * and the language screen when its column count changes, while the main menu object stays the
 * same. Views are compared by address before and after each resize, and the shapes run in sequence
 * on one menu, so each starts from the layout the last one left.
 */
#include "core/framework/visual/content_fit.hpp"
#include "core/game/menus/menu_fixture.hpp"

namespace Vinesnap::GameMain {
namespace {

class MenuRelayoutTest : public Testing::MenuTest {
protected:
    // Goes through the lifecycle's surface entry as a real resize does, then runs one frame before
    // the caller looks at the result.
    static void Resize(int width, int height) {
        Framework::Core::GameLifecycle::OnSurfaceChanged(width, height, 1.0f);
        Tick();
    }
};

struct WindowShape {
    const char* name;
    int width;
    int height;
};
// All three share a height of 1440, so only the width changes: ratios of about 1.78, then 2.33,
// then 1.33. The menu thus gets wider once and narrower once.
constexpr WindowShape Shapes[] = {{"16:9", 2560, 1440}, {"21:9", 3360, 1440}, {"4:3", 1920, 1440}};

TEST_F(MenuRelayoutTest, EveryShapeRebuildsWhatDependsOnItAndScalesTheBackButtons) {
    BootToMenu();
    for (const WindowShape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        const Framework::Core::View* packs = View(Menus::PackSelectViewId);
        const Framework::Core::View* languages = View(Menus::LanguageViewId);
        const Framework::Core::View* main = View(Menus::MainMenuViewId);
        const int columns = Menu()->LanguageColumnsBuilt;
        const Framework::Core::Rectangle boundsBefore = Menu()->PackSelectBounds;
        Resize(shape.width, shape.height);
        const Framework::Core::Rectangle bounds = Menus::get_VisibleBounds();

        // The check runs both ways: changed bounds must replace the pack screen, and equal bounds
        // must keep it. A shape that matches the present bounds therefore expects no rebuild.
        const bool packBoundsChanged = bounds.width != boundsBefore.width || bounds.height != boundsBefore.height;
        EXPECT_EQ(View(Menus::PackSelectViewId) != packs, packBoundsChanged) << "the pack screen follows its bounds";
        EXPECT_FLOAT_EQ(Menu()->PackSelectBounds.width, bounds.width);
        EXPECT_EQ(Menu()->LanguageColumnsBuilt, Menu()->LanguageColumns());
        EXPECT_EQ(View(Menus::LanguageViewId) != languages, Menu()->LanguageColumnsBuilt != columns);
        EXPECT_EQ(View(Menus::MainMenuViewId), main) << "the main menu is only laid out again";

        const float fit =
            Framework::Visual::ContentFit::ScaleForAspect(Framework::Visual::ScreenPresentation::Current().Aspect());
        for (int id : {Menus::OptionsViewId, Menus::PackSelectViewId, Menus::LanguageViewId, Menus::ResetViewId}) {
            Framework::Visual::Button* back = Menus::BackButton(View(id));
            ASSERT_NE(back, nullptr) << "view " << id;
            // The content scale is a lower limit; a back button may be drawn larger than that.
            EXPECT_GE(back->scaleX, fit) << "view " << id;
        }

        // A second layout of the same shape rebuilds nothing.
        packs = View(Menus::PackSelectViewId);
        // The pointers are taken afresh because the resize above may have replaced both views.
        languages = View(Menus::LanguageViewId);
        Menu()->Relayout(Framework::Visual::ScreenPresentation::Current());
        EXPECT_EQ(View(Menus::PackSelectViewId), packs);
        EXPECT_EQ(View(Menus::LanguageViewId), languages);
    }
}

TEST_F(MenuRelayoutTest, ButtonsStillTakeTheirTapsInEveryShape) {
    BootToMenu();
    for (const WindowShape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        Resize(shape.width, shape.height);
        TapId(MenuCommand::Options);
        EXPECT_EQ(Shown(), Menus::OptionsViewId);
        TapId(MenuCommand::OptionsBack);
        TapId(MenuCommand::Play);
        ASSERT_EQ(Shown(), Menus::PackSelectViewId);
        SettleStrip();
        TapId(MenuButtonId::ForPack(0));
        EXPECT_EQ(Shown(), Menus::LevelSelectViewId);
        // Back from the levels leads to the pack screen, where the strip settles again before the
        // next tap. The round ends on the main menu, where the next shape starts.
        TapId(MenuCommand::LevelSelectBack);
        SettleStrip();
        TapId(MenuCommand::PackSelectBack);
        EXPECT_EQ(Shown(), Menus::MainMenuViewId);
    }
}

TEST_F(MenuRelayoutTest, AResizeWhileOnThePackScreenKeepsItShownAtTheSelectedBox) {
    BootToMenu();
    TapId(MenuCommand::Play);
    SettleStrip();
    // Moves to box 1 because box 0 would prove nothing: a rebuilt strip that forgot its place
    // could stand there too.
    TapId(MenuCommand::NextPack);
    SettleStrip();
    ASSERT_EQ(Menu()->SelectedPack, 1);
    Resize(1920, 1440);
    EXPECT_EQ(Shown(), Menus::PackSelectViewId) << "the rebuilt screen is shown again";
    EXPECT_EQ(Menu()->SelectedPack, 1) << "at the stored last box";
    // The strip's offset is the negated scroll point of the box. The exact match after a single
    // frame shows that the strip was placed there and did not scroll from the first box.
    EXPECT_EQ(Menu()->PackContainer->GetScroll().x, -Menu()->PackContainer->scrollPoints.at(1).x);
}

} // namespace
} // namespace Vinesnap::GameMain
