/*
 * Runs a tree of controllers, each owning views and child controllers by id and showing at most
 * one view. Activating a child pauses its parent, which remembers its view; when the child is
 * deactivated the parent is told and by default unpauses and shows that view again. These steps
 * also move the root's activeController link, which steers ticks, draws and input. Showing and
 * hiding a view calls the root's hooks, which capture the screens for a fade. Replaced and deleted
 * objects are retired, not destroyed at once, because a walk may still be inside them.
 */
#include "core/framework/core/view_controller.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/design_extent.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/tree_walk.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace Vinesnap::Framework::Core {

using Visual::ScreenPresentation;
using Visual::TreeWalk;

namespace {

// Throws for an unknown id and also for an empty slot, which adding a null view or child under a
// new id leaves behind.
template <class T> T& Lookup(const std::map<int, std::unique_ptr<T>>& table, int id, const char* what) {
    const auto found = table.find(id);
    if (found == table.end() || !found->second) {
        throw std::out_of_range(std::string("No ") + what + " has the id " + std::to_string(id) + ".");
    }
    return *found->second;
}

// Disposes what is being replaced now and destroys it when the current walk is over.
template <class T> void Retire(std::unique_ptr<T> object) {
    if (object) {
        object->Dispose();
        TreeWalk::Retire(std::move(object));
    }
}

} // namespace

ViewController::ViewController(ViewController* parent) : parent_(parent) {}

ViewController::~ViewController() {
    Dispose(true);
}

// Climbs the parent links on each call. Once Dispose has cleared parent_, a controller finds only
// itself at the top.
RootController* ViewController::Root() const {
    const ViewController* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return const_cast<ViewController*>(top)->AsRoot();
}

void ViewController::Dispose(bool disposing) {
    if (disposing && !disposed_) {
        disposed_ = true;
        if (RootController* root = Root(); root != nullptr && root != this && root->activeController == this) {
            root->activeController = nullptr;
        }
        // The tables are moved into locals first, so a lookup by id during the teardown finds
        // nothing half disposed.
        std::map<int, std::unique_ptr<View>> views = std::move(views_);
        std::map<int, std::unique_ptr<ViewController>> childs = std::move(childs_);
        views_.clear();
        childs_.clear();
        for (auto& [id, view] : views) {
            Retire(std::move(view));
        }
        for (auto& [id, child] : childs) {
            Retire(std::move(child));
        }
        // Cleared after the children are disposed, since they climb through this link to find the
        // root.
        parent_ = nullptr;
    }
    FrameworkTypes::Dispose(disposing);
}

void ViewController::Activate() {
    controllerState = StateActive;
    if (RootController* root = Root(); root != nullptr) {
        // The root does not become its own active controller: it forwards calls to that link and
        // would call itself without end.
        root->activeController = root == this ? nullptr : this;
    }
}

// Only raises a flag. At the end of its tick, after the update has returned, the root deactivates
// whichever controller is active by then.
void ViewController::Deactivate() {
    if (RootController* root = Root()) {
        root->deactivationPending = true;
    }
}

void ViewController::DeactivateImmediately() {
    controllerState = StateInactive;
    if (activeViewID != -1) {
        HideActiveView();
    }
    if (RootController* root = Root()) {
        root->activeController = nullptr;
    }
    // Last: the parent may replace (and so retire) this controller.
    if (parent_ != nullptr) {
        // The id is the parent's record of its active child, so it fits only a child that was
        // started through ActivateChild.
        parent_->OnChildDeactivated(parent_->activeChildID);
    }
}

void ViewController::Pause() {
    controllerState = StatePaused;
    if (RootController* root = Root()) {
        root->activeController = nullptr;
    }
    if (activeViewID != -1) {
        // Stored before the hide, which resets activeViewID to -1. With no view shown, an earlier
        // pausedViewID stays as it is.
        pausedViewID = activeViewID;
        HideActiveView();
    }
}

void ViewController::Unpause() {
    controllerState = StateActive;
    activeChildID = -1;
    // The link is set before ShowView, because the root's show hook draws the active controller's
    // view into the capture.
    if (RootController* root = Root()) {
        root->activeController = root == this ? nullptr : this;
    }
    // The paused view must still be in the table, or ShowView throws.
    if (pausedViewID != -1) {
        ShowView(pausedViewID);
    }
}

void ViewController::OnChildDeactivated(int id) {
    (void)id;
    Unpause();
}

void ViewController::ActivateChild(int id) {
    if (activeChildID != -1) {
        if (ViewController* active = GetChild(activeChildID)) {
            active->Deactivate();
        }
        activeChildID = -1;
    }
    // Pausing hides this controller's view, and lets a fade capture it, before the child can show
    // its own. An unknown id throws only after that, so the child has to be added beforehand.
    Pause();
    activeChildID = id;
    Lookup(childs_, id, "child controller").Activate();
}

ViewController* ViewController::GetChild(int id) const {
    const auto found = childs_.find(id);
    return found != childs_.end() ? found->second.get() : nullptr;
}

ViewController* ViewController::AddChildwithID(std::unique_ptr<ViewController> child, int id) {
    std::unique_ptr<ViewController>& slot = childs_[id];
    if (slot.get() != child.get()) {
        // The slot holds the new child before the old one is disposed, so a lookup during that
        // Dispose finds the replacement. Adding does not activate it.
        Retire(std::exchange(slot, std::move(child)));
    }
    return slot.get();
}

void ViewController::DeleteChild(int id) {
    const auto found = childs_.find(id);
    if (found == childs_.end()) {
        return;
    }
    // Taken out of the table before it is disposed, so code reached from Dispose can no longer
    // find it by id.
    std::unique_ptr<ViewController> child = std::move(found->second);
    childs_.erase(found);
    Retire(std::move(child));
}

// Hands the child over without disposing it. Its parent link still points to this controller.
std::unique_ptr<ViewController> ViewController::DetachChild(int id) {
    const auto found = childs_.find(id);
    if (found == childs_.end()) {
        return nullptr;
    }
    std::unique_ptr<ViewController> child = std::move(found->second);
    childs_.erase(found);
    return child;
}

View* ViewController::GetView(int id) const {
    const auto found = views_.find(id);
    return found != views_.end() ? found->second.get() : nullptr;
}

View* ViewController::AddViewwithID(std::unique_ptr<View> view, int id) {
    std::unique_ptr<View>& slot = views_[id];
    if (slot.get() != view.get()) {
        // Hidden while the old view is still in its slot, because HideActiveView finds it by id
        // and a fade may draw it. The new view stays unshown until ShowView is called.
        if (slot && activeViewID == id) {
            HideActiveView();
        }
        Retire(std::exchange(slot, std::move(view)));
    }
    return slot.get();
}

void ViewController::DeleteView(int id) {
    const auto found = views_.find(id);
    if (found == views_.end()) {
        return;
    }
    if (activeViewID == id) {
        HideActiveView();
    }
    std::unique_ptr<View> view = std::move(found->second);
    views_.erase(found);
    Retire(std::move(view));
}

View* ViewController::ActiveView() const {
    return activeViewID != -1 ? GetView(activeViewID) : nullptr;
}

void ViewController::ShowView(int id) {
    if (activeViewID != -1) {
        HideActiveView();
    }
    // An unknown id throws here, when the previous view is already hidden.
    View& view = Lookup(views_, id, "view");
    // The root's hook at the end may draw this view into a capture, so the id, the visibility and
    // the layout have to be in place before it.
    activeViewID = id;
    view.Show();
    Relayout(ScreenPresentation::Current());
    if (RootController* root = Root()) {
        root->OnControllerViewShow(&view);
    }
}

void ViewController::HideActiveView() {
    View* view = ActiveView();
    // The hook comes before Hide, since it may draw the view once more for the fade.
    if (RootController* root = Root()) {
        root->OnControllerViewHide(view);
    }
    if (view != nullptr) {
        // Releases a button that a touch still holds.
        view->OnTouchUpXY(-10000, -10000);
        view->Hide();
    }
    activeViewID = -1;
}

void ViewController::Update(float dt) {
    if (View* view = ActiveView()) {
        view->Update(dt);
    }
}

void ViewController::Relayout(const Visual::ViewportLayoutSnapshot& layout) {
    const Rectangle& visible = layout.visibleBounds;
    // Covers the views that are not shown too. The size is set before the view's own Relayout,
    // which can then read the new values.
    for (auto& [id, view] : views_) {
        if (!view) {
            continue;
        }
        view->width = SaturatingToInt(visible.width);
        view->height = SaturatingToInt(visible.height);
        view->Relayout(visible);
    }
}

void ViewController::RelayoutTree(ViewController* controller, const Visual::ViewportLayoutSnapshot& layout) {
    // Iterative: the chain of active children can be long, and a child table may change during a
    // relayout (the next child is looked up afresh each step).
    while (controller != nullptr) {
        controller->Relayout(layout);
        controller = controller->activeChildID != -1 ? controller->GetChild(controller->activeChildID) : nullptr;
    }
}

bool ViewController::RouteTouch(std::span<const TouchLocation> touches, int state) {
    View* view = ActiveView();
    if (view == nullptr) {
        return false;
    }
    // At most the first two touches are looked at, and the first one in the wanted state ends the
    // call. For the states moved, pressed, pressed and a wanted StatePressed, the second touch is
    // delivered and the third is never reached.
    const std::size_t limit = touches.size() < 2 ? touches.size() : 2;
    for (std::size_t i = 0; i < limit; ++i) {
        const TouchLocation& touch = touches[i];
        if (touch.state != state) {
            continue;
        }
        const float x = ScreenPresentation::TransformViewToGameX(touch.position.x);
        const float y = ScreenPresentation::TransformViewToGameY(touch.position.y);
        switch (state) {
        case TouchLocation::StatePressed:
            return view->OnTouchDownXY(x, y);
        case TouchLocation::StateReleased:
            return view->OnTouchUpXY(x, y);
        default:
            return view->OnTouchMoveXY(x, y);
        }
    }
    return false;
}

bool ViewController::TouchesBeganwithEvent(std::span<const TouchLocation> touches) {
    return RouteTouch(touches, TouchLocation::StatePressed);
}

bool ViewController::TouchesEndedwithEvent(std::span<const TouchLocation> touches) {
    return RouteTouch(touches, TouchLocation::StateReleased);
}

bool ViewController::TouchesMovedwithEvent(std::span<const TouchLocation> touches) {
    return RouteTouch(touches, TouchLocation::StateMoved);
}

// A paused controller has hidden its view, so the walk passes it and goes down the active children
// to the first one with a view, and only that view gets the release.
void ViewController::DeactivateAllButtons() {
    ViewController* controller = this;
    while (controller != nullptr) {
        if (View* view = controller->ActiveView()) {
            view->OnTouchUpXY(-1, -1);
            return;
        }
        controller = controller->activeChildID != -1 ? controller->GetChild(controller->activeChildID) : nullptr;
    }
}

Rectangle ViewController::FittedBoxAt(float scale) {
    return Visual::LayoutMath::PlaceBox(2560, 1440, get_VisibleBounds(), scale);
}

void ViewController::PlaceFittedGroup(Visual::BaseElement& element, float scale) {
    const Rectangle box = FittedBoxAt(scale);
    element.width = 2560;
    element.height = 1440;
    element.scaleX = scale;
    element.scaleY = scale;
    // The element keeps its full 2560 by 1440 size, and scaling about the centre pulls its corner
    // inwards, so the position is moved back by that amount: 640 and 360 at a scale of 0.5.
    element.x = box.x - static_cast<float>(2560 >> 1) * (1 - scale);
    element.y = box.y - static_cast<float>(1440 >> 1) * (1 - scale);
}

// Placed twice: first at the requested scale, so that the content can be measured in place, then
// at the scale worked out from that extent. The second placement overwrites the position and scale
// of the first, so nothing adds up.
void ViewController::PlaceFittedContent(Visual::BaseElement& element, float scale) {
    PlaceFittedGroup(element, scale);
    const Rectangle extent = Visual::DesignExtent::Measure(&element);
    const float fitted = Visual::FittedContentFit::ScaleFor(get_VisibleBounds(), DesignBox(), extent, scale, 48);
    PlaceFittedGroup(element, fitted);
}

} // namespace Vinesnap::Framework::Core
