// The menu in a desktop run: a host to quit through, its keys on the pack screen and the release
// page it is asked to open.

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/platform/key_code.hpp"
#include "core/framework/platform/update_service.hpp"
#include "core/game/menus/menu_fixture.hpp"
#include "core/game/menus/popups/popup.hpp"

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Platform::KeyCode;
namespace Keys = Framework::Core::PreferenceKeys;

// Gives out a single update and answers no from then on, so the popup can be raised by one poll
// and not by the next. The public flag also lets the test confirm that the menu asked at all.
class OneUpdate final : public Framework::Platform::IUpdateService {
public:
    void StartIfNeeded() override {}
    bool TryConsumeUpdate(Framework::Platform::UpdateInfo& info) override {
        if (consumed) {
            return false;
        }
        consumed = true;
        info.CurrentVersion = "1.0.0";
        info.LatestVersion = "1.1.0";
        info.ReleasePage = "https://example.org/releases/1.1.0";
        return true;
    }
    bool consumed = false;
};

class MenuHostTest : public Testing::MenuTest {
protected:
    // The host is registered before a test calls BootToMenu, because the menu offers its quit
    // button when a host is present. The host is a member and is passed by address, so it lives as
    // long as the fixture.
    void SetUp() override {
        MenuTest::SetUp();
        Framework::Platform::PlatformServices::set_Host(&host);
    }
    // One frame with the key pressed, as the host hands presses over.
    void Press(KeyCode key) {
        // The key is held for exactly one frame and then cleared. If it stayed in the set, every
        // later Tick, including those of SettleStrip, would see it pressed again.
        host.keys.Add(key);
        Tick();
        host.keys.Clear();
    }

    Testing::FakeHost host;
};

TEST_F(MenuHostTest, QuitAsksFirstAndThenEndsTheProgram) {
    BootToMenu();
    ASSERT_NE(Find(MenuCommand::Quit), nullptr) << "a desktop run has QUIT";
    TapId(MenuCommand::Quit);
    ASSERT_NE(Menu()->ActivePopup.get(), nullptr);
    EXPECT_EQ(host.exits, 0);

    // With the popup open, back closes it. With no popup on the main menu, the next back press
    // opens it again, so back alone leaves the exit count at 0.
    EXPECT_TRUE(Framework::Core::GameLifecycle::BackPressed());
    EXPECT_EQ(Menu()->ActivePopup.get(), nullptr) << "the back key answers no";
    EXPECT_EQ(host.exits, 0);

    EXPECT_TRUE(Framework::Core::GameLifecycle::BackPressed());
    ASSERT_NE(Menu()->ActivePopup.get(), nullptr) << "the back key on the main menu asks to quit";
    Menu()->OnButtonPressed(MenuCommand::QuitYes);
    EXPECT_EQ(host.exits, 1);
}

TEST_F(MenuHostTest, ArrowKeysMoveTheStripAndSpaceOpensTheCentredBoxOnlyOnceItArrived) {
    BootToMenu();
    TapId(MenuCommand::Play);
    ASSERT_EQ(Shown(), Menus::PackSelectViewId);
    SettleStrip();
    ASSERT_EQ(Menu()->SelectedPack, 0);

    // Right starts the scroll to box 1, and Space and Enter follow in the next two frames, well
    // before the strip arrives. Both are dropped, not queued: box 1 is merely selected once the
    // strip has settled.
    Press(KeyCode::Right);
    EXPECT_TRUE(Menu()->PackScrollPending);
    Press(KeyCode::Space);
    Press(KeyCode::Enter);
    EXPECT_EQ(Shown(), Menus::PackSelectViewId) << "swallowed while the strip moves";
    SettleStrip();
    EXPECT_EQ(Menu()->SelectedPack, 1);

    Press(KeyCode::Left);
    SettleStrip();
    ASSERT_EQ(Menu()->SelectedPack, 0);
    Press(KeyCode::Enter);
    EXPECT_EQ(Shown(), Menus::LevelSelectViewId) << "the centred, open first box";
}

TEST_F(MenuHostTest, TheUpdatePopupOpensTheReleasePageAndEmptyLinksOpenNothing) {
    OneUpdate updates;
    // The service is in place before the menu is booted. The two frames after the preference is
    // switched on give the menu time to poll it.
    Framework::Platform::PlatformServices::set_UpdateService(&updates);
    BootToMenu();
    Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, false);
    Tick(2);
    ASSERT_TRUE(updates.consumed);
    ASSERT_NE(Menu()->ActivePopup.get(), nullptr) << "the update popup";

    // These two presses come while the update popup is open and must leave its release page alone,
    // since the download below still has to open it.
    Menu()->OnButtonPressed(MenuCommand::FirstSocialPage);
    Menu()->OnButtonPressed(MenuCommand::AboutProjectLink);
    EXPECT_TRUE(host.urls.empty()) << "our social pages and about links are empty";

    Menu()->OnButtonPressed(MenuCommand::UpdateDownload);
    ASSERT_EQ(host.urls.size(), 1u);
    EXPECT_EQ(host.urls[0], "https://example.org/releases/1.1.0");
    EXPECT_EQ(Menu()->ActivePopup.get(), nullptr);
    Menu()->OnButtonPressed(MenuCommand::UpdateDownload);
    EXPECT_EQ(host.urls.size(), 1u) << "the page is opened once";
}

} // namespace
} // namespace Vinesnap::GameMain
