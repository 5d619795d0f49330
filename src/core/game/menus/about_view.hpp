#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/viewport_layout.hpp"

#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class Button;
class IButtonDelegation;
class ScrollableContainer;
class VBox;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class MenuView;

// The about screen of the menu: a centred scrolling column of texts, two link buttons and logos
// over the menu backdrop, with a back button. Opened, the column scrolls slowly upward by itself
// until the player turns the mouse wheel.
class AboutView {
public:
    static constexpr float ColumnWidth = 1300;
    // The height the window leaves for the rest of the screen.
    static constexpr float ChromeHeight = 340;
    static constexpr float AutoScrollStep = 0.5f;
    static constexpr int BackButtonId = 10;
    static constexpr int ProjectLinkId = 18;
    static constexpr int TeamLinkId = 19;

    // The screen: the scrolling column on the background, the background in a new view, and the
    // back button (menu button 10) named "backb".
    std::unique_ptr<MenuView> CreateAbout(std::unique_ptr<Framework::Visual::BaseElement> background,
                                          Framework::Visual::IButtonDelegation* delegate, float scale);
    void ResetAndEnableAutoScroll();
    // One step of the automatic scrolling; true when it scrolled.
    bool UpdateAutoScroll();
    // The wheel scrolls and ends the automatic scrolling.
    bool HandleMouseWheel(int delta);
    void ResizeWindow(const Framework::Visual::ViewportLayoutSnapshot& layout);
    Framework::Core::Vector ScrollOffset() const;

    // A centred text of the column, wrapped so that it is 1300 wide at the scale.
    static std::unique_ptr<Framework::Visual::BaseElement> CreateCenteredTextBlock(std::string_view text, float width,
                                                                                   float scale);
    static std::unique_ptr<Framework::Visual::Button>
    CreateCenteredLinkButton(std::string_view text, int id, Framework::Visual::IButtonDelegation* delegate, float width,
                             float scale);
    // Every child takes the scale and keeps its top edge; the column's height follows.
    static void GrowFromTop(Framework::Visual::BaseElement& column, float scale);

    Framework::Visual::ScrollableContainer* Scroller = nullptr;
    Framework::Visual::VBox* Column = nullptr;
    Framework::Visual::Button* BackButton = nullptr;
    float TextScale = 1;
    int BaseHeight = 0;
    bool AutoScroll = false;

private:
    std::unique_ptr<Framework::Visual::ScrollableContainer>
    BuildAboutContainer(Framework::Visual::IButtonDelegation* delegate, float scale);
    void ClampVerticalScroll();
};

} // namespace Vinesnap::GameMain
