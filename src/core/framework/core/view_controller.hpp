#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/touch_delegate.hpp"
#include "core/framework/framework_types.hpp"
#include "core/framework/visual/viewport_layout.hpp"

#include <map>
#include <memory>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::Framework::Core {

class RootController;
class View;

// A node of the controller tree: it owns views (screens) and child controllers under integer ids;
// one controller of the tree is active and shows one of its views. The root controller forwards
// the host's ticks, draws and input to the active one.
//
// Views and children that are replaced or removed are disposed at once and destroyed when the
// current update, draw or input walk is over, so a controller may end its own screen (or its
// parent may replace it) from inside its update or a delayed call. Game thread only.
class ViewController : public FrameworkTypes, public ITouchDelegate {
public:
    static constexpr int StateInactive = 0;
    static constexpr int StateActive = 1;
    static constexpr int StatePaused = 2;

    int controllerState = StateInactive;
    int activeViewID = -1;
    int activeChildID = -1;
    int pausedViewID = -1;

    explicit ViewController(ViewController* parent);
    ~ViewController() override;
    using FrameworkTypes::Dispose;

    ViewController* get_Parent() const { return parent_; }
    // The root of the tree, found through the parents; none for a controller outside one.
    RootController* Root() const;

    virtual void Activate();
    // Deferred: the root deactivates this controller at the end of the current tick.
    virtual void Deactivate();
    virtual void DeactivateImmediately();
    virtual void Update(float dt);
    virtual void Relayout(const Visual::ViewportLayoutSnapshot& layout);
    virtual void OnChildDeactivated(int id);
    bool TouchesBeganwithEvent(std::span<const TouchLocation> touches) override;
    bool TouchesEndedwithEvent(std::span<const TouchLocation> touches) override;
    bool TouchesMovedwithEvent(std::span<const TouchLocation> touches) override;
    bool BackButtonPressed() override { return false; }
    virtual bool EnsurePaused() { return false; }
    virtual void MouseMoved(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void HandleMouseWheel(int delta) { (void)delta; }

    void Pause();
    void Unpause();
    void ActivateChild(int id);
    ViewController* GetChild(int id) const;
    // Stores the child under the id; a different child held there before is disposed.
    ViewController* AddChildwithID(std::unique_ptr<ViewController> child, int id);
    // Disposes the child held under the id, if any.
    void DeleteChild(int id);
    // Takes the child out (to move it elsewhere); none when the id holds none.
    std::unique_ptr<ViewController> DetachChild(int id);
    View* GetView(int id) const;
    // Stores the view under the id; a different view held there before is disposed.
    View* AddViewwithID(std::unique_ptr<View> view, int id);
    void DeleteView(int id);
    // The shown view, or none.
    View* ActiveView() const;

    // Ids that name no view or child are programming errors: they throw std::out_of_range.
    void ShowView(int id);
    void HideActiveView();
    // Releases a pressed button of the shown view at the bottom of the active chain.
    void DeactivateAllButtons();
    static void RelayoutTree(ViewController* controller, const Visual::ViewportLayoutSnapshot& layout);

    // The 2560 x 1440 design box, and its fitted place in the visible bounds at a scale.
    static Rectangle DesignBox() { return Rectangle(0, 0, 2560, 1440); }
    static Rectangle FittedBoxAt(float scale);
    // Lays an element designed on the 2560 x 1440 box out at the fitted box, scaled about its centre.
    static void PlaceFittedGroup(Visual::BaseElement& element, float scale);
    // The same, then smaller when the element's painted content would come nearer than 48 units to
    // the edges of the visible bounds.
    static void PlaceFittedContent(Visual::BaseElement& element, float scale);

protected:
    void Dispose(bool disposing) override;
    // The root controller answers itself.
    virtual RootController* AsRoot() { return nullptr; }

private:
    // The touch of the wanted state among the first two of the batch, converted to design units.
    bool RouteTouch(std::span<const TouchLocation> touches, int state);

    ViewController* parent_ = nullptr; // cleared when disposed: the parent may go first
    bool disposed_ = false;
    std::map<int, std::unique_ptr<View>> views_;
    std::map<int, std::unique_ptr<ViewController>> childs_;
};

} // namespace Vinesnap::Framework::Core
