#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class ScrollableContainer;
}

namespace Vinesnap::Commons {

// A modal message box: it dims the screen, scales in with a bounce, swallows every touch while it
// is in the tree (also while it closes), gives the mouse wheel to its scrolling text and removes
// itself from its parent when its closing animation ends.
class Popup : public Framework::Visual::BaseElement, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int OpeningTimeline = 0;
    static constexpr int ClosingTimeline = 1;

    // The 2560 x 1440 holder of the popup's children, centred on the popup; its children are
    // placed from its top-left corner.
    class PopupContent : public Framework::Visual::BaseElement {
    public:
        int AddChildwithID(std::unique_ptr<Framework::Visual::BaseElement> child, int id) override;
    };

    Popup();
    ~Popup() override;
    using FrameworkTypes::Dispose;

    // Releases a half-pressed button of the screen under it, takes the visible size and opens.
    void ShowPopup();
    void Relayout(const Framework::Core::Rectangle& bounds) override;
    bool OnTouchDownXY(float touchX, float touchY) override;
    bool OnTouchUpXY(float touchX, float touchY) override;
    bool OnTouchMoveXY(float touchX, float touchY) override;
    // True when the popup is shown and has a scrolling text, which then scrolls.
    bool HandleMouseWheel(int delta);
    void Draw() override;

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // The closing ended: the popup leaves its parent.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    // Takes input; the menu clears it when it closes the popup.
    bool IsShown = false;
    PopupContent* Content = nullptr;
    Framework::Visual::ScrollableContainer* Scroller = nullptr;
};

} // namespace Vinesnap::Commons
