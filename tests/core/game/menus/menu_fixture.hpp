#pragma once

// The menu on the flow's content fixture, reached as a player reaches it: taps go through the
// lifecycle's touch entry at an element's drawn centre, in view pixels, with a tick and a draw
// every frame. A press is held for 0.6 s of frames before it is let go, longer than the half
// second a scroller holds a touch back from its children.
//
//   MenuTest: BootToMenu(); Tap(*Find(MenuCommand::Play)); EXPECT_EQ(Shown(), ...);

#include "core/framework/core/touch_location.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/menus/menu_button_id.hpp"
#include "core/game/menus/touch_base_element.hpp"

#include <span>

namespace Vinesnap::Testing {

class MenuTest : public FlowTest {
protected:
    using Element = Framework::Visual::BaseElement;
    using Menus = GameMain::MenuController;
    static constexpr int HoldFrames = 38; // 0.608 s at 16 ms

    static int Shown() { return Menu()->activeViewID; }
    static Framework::Core::View* View(int id) { return Menu()->GetView(id); }

    // The first visible element under `root` (depth first) that carries the button id: a button,
    // a toggle or a pack box / level button.
    static Element* FindIn(Element* root, int id) {
        if (root == nullptr || !root->visible) {
            return nullptr;
        }
        if (auto* toggle = dynamic_cast<Framework::Visual::ToggleButton*>(root); toggle && toggle->buttonId == id) {
            return toggle;
        }
        if (auto* button = dynamic_cast<Framework::Visual::Button*>(root);
            button && button->buttonId == id && button->delegate != nullptr &&
            dynamic_cast<Framework::Visual::ToggleButton*>(button->parent) == nullptr) {
            return button;
        }
        if (auto* box = dynamic_cast<Menus::TouchBaseElement*>(root); box && box->ButtonId == id) {
            return box;
        }
        for (int i = 0; i < root->ChildsCount(); ++i) {
            if (Element* found = FindIn(root->GetChild(i), id)) {
                return found;
            }
        }
        return nullptr;
    }
    // In the shown screen.
    static Element* Find(int id) { return FindIn(Menu()->ActiveView(), id); }

    // The element's drawn centre in view pixels: back out through every scaled group above it.
    static Framework::Core::Vector CentreInViewPixels(const Element& element) {
        float x = element.drawX + static_cast<float>(element.width) * 0.5f;
        float y = element.drawY + static_cast<float>(element.height) * 0.5f;
        if (const auto* box = dynamic_cast<const Menus::TouchBaseElement*>(&element)) {
            const Framework::Core::Rectangle zone = box->TouchRectangle();
            x = zone.x + zone.width * 0.5f;
            y = zone.y + zone.height * 0.5f;
        }
        for (const Element* up = element.parent; up != nullptr; up = up->parent) {
            if (const auto* group = dynamic_cast<const Framework::Visual::FittedGroup*>(up)) {
                const float cx = group->drawX + static_cast<float>(group->width >> 1);
                const float cy = group->drawY + static_cast<float>(group->height >> 1);
                x = (x - cx) * group->scaleX + cx;
                y = (y - cy) * group->scaleY + cy;
            }
        }
        const float scale = Framework::Visual::ScreenPresentation::Current().scale;
        return {x * scale, y * scale};
    }

    static void Touch(int state, Framework::Core::Vector at) {
        const Framework::Core::TouchLocation touch{0, state, at};
        Framework::Core::GameLifecycle::ProcessTouches(std::span(&touch, 1));
    }
    // Press, hold, let go, one more frame; a screen fade of the root (which takes no touches) ends
    // first.
    static void TapAt(Framework::Core::Vector at) {
        for (int i = 0; i < 200 && Root().IsTransitionRunning(); ++i) {
            Tick();
        }
        Touch(Framework::Core::TouchLocation::StatePressed, at);
        Tick(HoldFrames);
        Touch(Framework::Core::TouchLocation::StateReleased, at);
        Tick();
    }
    static void Tap(const Element& element) { TapAt(CentreInViewPixels(element)); }
    // Taps the button of the id in the shown screen; fails the test when there is none.
    static void TapId(int id) {
        Element* element = Find(id);
        ASSERT_NE(element, nullptr) << "no visible button " << id << " in view " << Shown();
        Tap(*element);
    }
    // Frames until the pack strip stands still (at most `limit`).
    static void SettleStrip(int limit = 600) {
        for (int i = 0; i < limit && Menu()->PackContainer && Menu()->PackContainer->movingToScrollPoint; ++i) {
            Tick();
        }
        Tick();
    }
};

} // namespace Vinesnap::Testing
