#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/menus/menu_fixture.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::Testing {
namespace {

using Framework::Core::Rectangle;
using Framework::Visual::Image;

class MenuBackdropTest : public MenuTest {
protected:
    // Where the picture lands once scaled about its pivot, in the coordinates of its parent.
    static Rectangle Drawn(const Image& picture) {
        const float w = static_cast<float>(picture.width);
        const float h = static_cast<float>(picture.height);
        const float cx = picture.drawX + w * 0.5f + picture.rotationCenterX;
        const float cy = picture.drawY + h * 0.5f + picture.rotationCenterY;
        const float left = cx + (picture.drawX - cx) * picture.scaleX;
        const float top = cy + (picture.drawY - cy) * picture.scaleY;
        return {left, top, w * picture.scaleX, h * picture.scaleY};
    }
};

// Whatever the window's shape, no edge of the main menu's picture shows: on a window taller than
// 16:9 a picture scaled about its top edge grew down past the screen and left a bare band above.
TEST_F(MenuBackdropTest, TheMainMenuPictureCoversWindowsOfEveryShape) {
    BootToMenu();
    struct Case {
        int width, height;
    };
    for (const Case window : {Case{2560, 1440}, Case{1180, 700}, Case{1440, 1440}, Case{3440, 1440}, Case{1024, 768}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        Framework::Core::GameLifecycle::OnSurfaceChanged(window.width, window.height, 1.0f);
        Tick(2);
        const auto record = Menu()->Backdrops.find(GameMain::MenuController::MainMenuViewId);
        ASSERT_NE(record, Menu()->Backdrops.end());
        const Element* root = record->second.Root.get();
        const Image* picture = record->second.Backdrop.get();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(picture, nullptr);
        const Rectangle drawn = Drawn(*picture);
        EXPECT_LE(drawn.x, root->drawX + 0.5f);
        EXPECT_LE(drawn.y, root->drawY + 0.5f) << "a band above the picture shows";
        EXPECT_GE(drawn.x + drawn.width, root->drawX + static_cast<float>(root->width) - 0.5f);
        EXPECT_GE(drawn.y + drawn.height, root->drawY + static_cast<float>(root->height) - 0.5f);
    }
}

} // namespace
} // namespace Vinesnap::Testing
