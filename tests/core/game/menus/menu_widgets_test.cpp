/*
 * Builds the menu's widgets through the controller's static factory functions and inspects the
 * resulting trees: atlas, quad, size, scale, touch area and labels. A plain button holds its
 * resting face as child 0 and its pressed face as child 1; a toggle holds two such buttons and
 * shows one at a time. Presses go to a recording delegate, which separates a mere change of face
 * from a press that is sent on. Most expected sizes are worked out from the atlas or from a
 * measured text, so they follow the content.
 */
#include "core/framework/helpers/utf8_text.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/menus/menu_view.hpp"
#include "core/game/seasonal/snowfall_overlay.hpp"

#include <gmock/gmock.h>

#include <stdexcept>

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::Image;
using Framework::Visual::Text;
using Framework::Visual::ToggleButton;

// Keeps the received ids in order, so a test can check both that a press arrived and that nothing
// else did.
class Presses final : public Framework::Visual::IButtonDelegation {
public:
    void OnButtonPressed(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

class MenuWidgetsTest : public Testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The menu is up in every test, although the widgets under test are not attached to any of
        // its screens.
        BootToMenu();
    }
    // The cast is unchecked, so the caller must know that this child exists and is an image.
    static const Image& Face(const BaseElement& button, int child) {
        return *static_cast<const Image*>(button.GetChild(child));
    }
    // Returns an address, since a face uses an atlas when it points to the same texture object.
    static const Framework::Visual::Texture2D* Atlas(std::string_view name) {
        return &Framework::Core::Application::GetTexture(name);
    }
    Presses presses;
};

TEST_F(MenuWidgetsTest, TextButtonsShowTheirLabelOnTheWideOrShortArtWithATouchMargin) {
    std::unique_ptr<Button> wide = MenuController::CreateButtonWithTextIDDelegate("PLAY", 4, &presses);
    EXPECT_EQ(Face(*wide, 0).drawQuad, 0);
    EXPECT_EQ(Face(*wide, 1).drawQuad, 1);
    EXPECT_EQ(Face(*wide, 0).texture, Atlas("menu_buttons"));
    EXPECT_EQ(wide->buttonId, 4);
    EXPECT_EQ(wide->delegate, &presses);
    EXPECT_EQ(wide->touchLeftInc, 15);
    EXPECT_EQ(wide->touchBottomInc, 15);
    const auto* label = static_cast<const Text*>(Face(*wide, 0).GetChild(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, U"PLAY");
    EXPECT_TRUE(label->pingPongEnabled) << "a long label scrolls";
    EXPECT_EQ(label->anchor, 18);
    EXPECT_EQ(label->parentAnchor, 18);
    ASSERT_NE(Face(*wide, 1).GetChild(0), nullptr) << "each face has its own label";

    // Highlighting swaps the two quads: normally 3 at rest and 2 while pressed, and the other way
    // round when highlighted. A highlighted button thus looks held down until it is pressed.
    for (const auto& [highlighted, up, down] : {std::tuple{false, 3, 2}, std::tuple{true, 2, 3}}) {
        std::unique_ptr<Button> button =
            MenuController::CreateShortButtonWithTextIDDelegate("EN", 7, &presses, highlighted);
        EXPECT_EQ(Face(*button, 0).drawQuad, up) << highlighted;
        EXPECT_EQ(Face(*button, 1).drawQuad, down) << highlighted;
    }
}

TEST_F(MenuWidgetsTest, ImageButtonsTakeTheirTouchZoneFromTheAtlasAndRefuseAQuadItLacks) {
    const Framework::Visual::Texture2D& hud = *Atlas("hud_ui");
    std::unique_ptr<Button> restart = MenuController::CreateButtonWithImageQuadIDDelegate("hud_ui", 0, 1, &presses);
    EXPECT_FLOAT_EQ(Face(*restart, 0).color.a, 0.6f) << "dim at rest";
    EXPECT_FLOAT_EQ(Face(*restart, 1).color.a, 1.0f) << "bright while pressed";
    EXPECT_EQ(Face(*restart, 1).drawQuad, 0);
    // The touch zone takes both its size and its offset from the quad's place in the atlas, not
    // from the button's own size.
    EXPECT_FLOAT_EQ(restart->forcedTouchZone.width, Image::GetQuadSize(hud, 0).x);
    EXPECT_FLOAT_EQ(restart->forcedTouchZone.x, Image::GetQuadOffset(hud, 0).x);
    // The quad count is the smallest index that is out of range, as the last quad has the index
    // one below it.
    EXPECT_THROW(MenuController::CreateButtonWithImageQuad1Quad2IDDelegate("hud_ui", hud.quadsCount, 0, 1, &presses),
                 std::out_of_range);

    std::unique_ptr<Button> back = MenuController::CreateBackButtonWithDelegateID(&presses, 10);
    EXPECT_EQ(back->anchor, 33);
    EXPECT_EQ(back->parentAnchor, 33);
    EXPECT_EQ(Face(*back, 0).texture, Atlas("menu_extra_buttons"));
    EXPECT_EQ(Face(*back, 1).drawQuad, 1);
}

TEST_F(MenuWidgetsTest, AudioToggleShowsOnFirstCrossesTheIconWhenOffAndOnlyAPressSendsItsId) {
    std::unique_ptr<ToggleButton> music =
        MenuController::CreateAudioButtonWithQuadDelegateIDiconOffset(3, &presses, 10);
    // Child 0 of each of the two buttons is its resting face, and the icon, with the cross over it
    // when off, hangs below that face.
    const BaseElement& on = *music->button1->GetChild(0);
    const BaseElement& off = *music->button2->GetChild(0);
    EXPECT_TRUE(music->button1->visible);
    EXPECT_FALSE(music->button2->visible);
    EXPECT_EQ(on.ChildsCount(), 1) << "the icon alone";
    ASSERT_EQ(off.ChildsCount(), 2) << "the icon and its cross";
    EXPECT_FLOAT_EQ(off.GetChild(0)->color.a, 0.5f);
    EXPECT_EQ(static_cast<const Image*>(off.GetChild(1))->drawQuad, 4);
    EXPECT_EQ(static_cast<const Image*>(off.GetChild(0))->drawQuad, 3);
    EXPECT_EQ(static_cast<const Image&>(*music->button1->GetChild(1)).drawQuad, 1) << "pressed base";

    // Toggle turns to the off face in silence. The press then turns back to the on face and
    // reports 10, the toggle's own id, and not the 0 it was called with.
    music->Toggle();
    EXPECT_TRUE(music->button2->visible);
    EXPECT_TRUE(presses.ids.empty()) << "Toggle only swaps the faces";
    music->OnButtonPressed(0);
    EXPECT_TRUE(music->button1->visible);
    EXPECT_THAT(presses.ids, ::testing::ElementsAre(10));

    // From here on the faces come from the other theme's atlas, where the same request for icon 3
    // ends up at quad 4, with quad 5 as its cross.
    MenuTheme::set_Active(MenuStyle::Fizzwork);
    std::unique_ptr<BaseElement> face =
        MenuController::CreateAudioElementForQuadwithCrosspressediconOffset(3, true, false);
    EXPECT_EQ(static_cast<const Image&>(*face).texture, Atlas("menu_audio_fzw"));
    EXPECT_EQ(static_cast<const Image*>(face->GetChild(0))->drawQuad, 4) << "the fizzwork music icon";
    EXPECT_EQ(static_cast<const Image*>(face->GetChild(1))->drawQuad, 5);
    std::unique_ptr<ToggleButton> voice = MenuController::CreateFizzworkVoiceToggle(&presses, 12);
    EXPECT_EQ(static_cast<const Image*>(voice->button1->GetChild(0)->GetChild(0))->drawQuad, 2);
}

TEST_F(MenuWidgetsTest, TwoImageToggleGivesEveryFaceTheLargerSizeAndEnlargesThePressedOnes) {
    EXPECT_EQ(MenuController::CreateElementWithResIdquad("", 3)->width, 0);
    // A quad of -1 asks for no picture, so the result is not an image.
    EXPECT_EQ(dynamic_cast<Image*>(MenuController::CreateElementWithResIdquad("hud_ui", -1).get()), nullptr);
    std::unique_ptr<ToggleButton> toggle =
        MenuController::CreateToggleButtonWithResquadquad2buttonIDdelegate("menu_options_packed", 0, 8, 3, &presses);
    const Framework::Visual::Texture2D& atlas = *Atlas("menu_options_packed");
    // Quads 0 and 8 may differ in width, and the larger one counts for all four faces, so the
    // toggle keeps its size when it flips. The pressed faces are then drawn at 1.2 times that
    // size.
    const int width = static_cast<int>(std::max(Image::GetQuadSize(atlas, 0).x, Image::GetQuadSize(atlas, 8).x));
    for (Button* face : {toggle->button1, toggle->button2}) {
        EXPECT_EQ(face->GetChild(0)->width, width);
        EXPECT_FLOAT_EQ(face->GetChild(0)->scaleX, 1.0f);
        EXPECT_FLOAT_EQ(face->GetChild(1)->scaleX, 1.2f);
    }
}

TEST_F(MenuWidgetsTest, OptionTileGrowsByATitlesExtraLinesAndLowersItsTitle) {
    // Both tiles use the same quad and anchor and differ in their title, so any difference in
    // height comes from the second line.
    std::unique_ptr<BaseElement> oneLine =
        MenuController::CreateControlButtontitleAnchortextbuttonIDdelegate(5, "SOUND", 5, &presses);
    std::unique_ptr<BaseElement> twoLines =
        MenuController::CreateControlButtontitleAnchortextbuttonIDdelegate(5, "CLICK\nTO SNIP", 11, &presses);
    const int h0 = static_cast<int>(Image::GetQuadSize("menu_options_packed", 5).y);
    EXPECT_EQ(oneLine->height, h0 + 140);
    const auto* shortTitle = static_cast<const Text*>(oneLine->GetChild(0));
    const auto* longTitle = static_cast<const Text*>(twoLines->GetChild(0));
    // Three quarters of the additional title height go into the tile: a second line that made the
    // title 40 taller would make the tile 30 taller.
    const float extra = static_cast<float>(longTitle->height - shortTitle->height) * 0.75f;
    EXPECT_EQ(twoLines->height, h0 + static_cast<int>(extra) + 140);
    EXPECT_FLOAT_EQ(longTitle->y - shortTitle->y, 10) << "a taller title sits lower";
    const auto* button = static_cast<const ToggleButton*>(twoLines->GetChildWithName("button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonId, 11);
    // The touch area reaches upwards by 85% of the tile's height, 170 for a tile of 200, so a tap
    // on the title also works the switch.
    EXPECT_FLOAT_EQ(button->button1->touchTopInc, 0.85f * static_cast<float>(twoLines->height));

    std::unique_ptr<BaseElement> fixed =
        MenuController::CreateControlButtontitleAnchortextbuttonIDdelegate(5, "SOUND", -1, &presses);
    EXPECT_EQ(fixed->GetChildWithName("button"), nullptr) << "without an id a fixed switch";
    EXPECT_EQ(fixed->ChildsCount(), 3);
}

TEST_F(MenuWidgetsTest, NumberWithStarShrinksTheNumberFromItsLeftEdgeAndPutsTheStarRightAfterIt) {
    // The two themes differ in box height, star atlas and star quad; the number itself follows the
    // same rules in both.
    for (const auto& [fizzwork, height, starAtlas, starQuad] :
         {std::tuple{false, 50, "menu_pack_ui", 3}, std::tuple{true, 78, "menu_pack_selection_fzw", 13}}) {
        std::unique_ptr<Framework::Visual::HBox> box =
            fizzwork ? MenuController::CreateFizzworkTextWithStar("27") : MenuController::CreateTextWithStar("27");
        EXPECT_EQ(box->height, height);
        const auto* number = static_cast<const Text*>(box->GetChild(0));
        const auto* star = static_cast<const Image*>(box->GetChild(1));
        EXPECT_EQ(number->text, U"27");
        EXPECT_FLOAT_EQ(number->scaleX, 0.7f);
        // An unscaled copy of the text supplies the width to reckon with. If it were 101 wide, the
        // number would report 70 (70.7 cut off) and the star would stand at x 70.
        const std::unique_ptr<Text> plain = Text::CreateWithFontandString("big_font", "27");
        EXPECT_EQ(number->width, static_cast<int>(0.7f * static_cast<float>(plain->width)));
        // Scaling works about this point, which lies half the unscaled width left of the middle.
        // That is the left edge, so the number shrinks towards it and leaves no gap there.
        EXPECT_FLOAT_EQ(number->rotationCenterX, -static_cast<float>(plain->width) / 2);
        EXPECT_FLOAT_EQ(star->x, static_cast<float>(number->width));
        EXPECT_EQ(star->texture, Atlas(starAtlas));
        EXPECT_EQ(star->drawQuad, starQuad);
    }
}

TEST_F(MenuWidgetsTest, SnowfallJoinsAScreenOnlyAtChristmasTime) {
    // The same view is used for both calls. It is still empty after the first, so the one child
    // found later was added in December.
    MenuView view;
    MenuController::AttachSnowfallOverlay(view);
    EXPECT_EQ(view.ChildsCount(), 0) << "not in May";
    Month(12);
    MenuController::AttachSnowfallOverlay(view);
    ASSERT_EQ(view.ChildsCount(), 1);
    const auto* snow = dynamic_cast<const SnowfallOverlay*>(view.GetChild(0));
    ASSERT_NE(snow, nullptr);
    EXPECT_TRUE(snow->get_IsRunning()) << "started as it joins the screen";
    EXPECT_EQ(view.GetChild(0)->anchor, 9);
    EXPECT_EQ(view.GetChild(0)->parentAnchor, 9);
}

} // namespace
} // namespace Vinesnap::GameMain
