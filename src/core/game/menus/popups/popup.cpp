/*
 * Runs the life of a modal popup, from scaling in to leaving the tree. The constructor builds the
 * content holder and both timelines; ShowPopup then takes the visible size, turns input on and
 * plays the opening. IsShown decides whether touches reach the children, but they are consumed
 * either way. To close, IsShown is cleared and ClosingTimeline played; the popup is that
 * timeline's delegate, so its end leads to TimelineFinished and removal from the parent.
 */
#include "core/game/menus/popups/popup.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/timeline.hpp"

namespace Vinesnap::Commons {

using Framework::Core::Renderer;
using Framework::Visual::BaseElement;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;

void TakeVisibleSize(BaseElement& element, const Framework::Core::Rectangle& bounds) {
    element.width = Framework::Core::SaturatingToInt(bounds.width);
    element.height = Framework::Core::SaturatingToInt(bounds.height);
}

} // namespace

// Overwrites any parentAnchor the child came with, so its position counts from the content's
// top-left corner; the child's own anchor stays as set. A null child is passed on to the base
// class as it is.
int Popup::PopupContent::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    if (child) {
        child->parentAnchor = TopLeft;
    }
    return BaseElement::AddChildwithID(std::move(child), id);
}

Popup::Popup() {
    name = "popup";
    auto content = std::make_unique<PopupContent>();
    content->width = 2560;
    content->height = 1440;
    content->anchor = Centre;
    content->parentAnchor = Centre;
    // Taken before the move at the end of the constructor, which gives the content to the popup's
    // children and leaves the local pointer null.
    Content = content.get();

    auto opening = std::make_unique<Timeline>(4, Timeline::LoopNone);
    opening->AddKeyFrame(KeyFrame::MakeScale(0, 0, KeyFrame::TransitionLinear, 0));
    opening->AddKeyFrame(KeyFrame::MakeScale(1.1f, 1.1f, KeyFrame::TransitionLinear, 0.3f));
    opening->AddKeyFrame(KeyFrame::MakeScale(0.9f, 0.9f, KeyFrame::TransitionLinear, 0.1f));
    opening->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionLinear, 0.2f));
    AddTimelinewithID(std::move(opening), OpeningTimeline);
    auto closing = std::make_unique<Timeline>(2, Timeline::LoopNone);
    closing->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionLinear, 0));
    closing->AddKeyFrame(KeyFrame::MakeScale(0, 0, KeyFrame::TransitionLinear, 0.3f));
    // Only the closing timeline gets the delegate. TimelineFinished does not check which timeline
    // ended, so setting it on the opening as well would remove the popup once it had opened.
    closing->delegate = this;
    AddTimelinewithID(std::move(closing), ClosingTimeline);

    TakeVisibleSize(*this, get_VisibleBounds());
    AddChild(std::move(content));
}

Popup::~Popup() = default;

void Popup::ShowPopup() {
    if (Framework::Core::RootController* root = Framework::Core::Application::ExistingRootController()) {
        root->DeactivateAllButtons();
    }
    TakeVisibleSize(*this, get_VisibleBounds());
    // Set before the animation starts, so the children already take touches while the popup scales
    // in.
    IsShown = true;
    PlayTimeline(OpeningTimeline);
}

void Popup::Relayout(const Framework::Core::Rectangle& bounds) {
    // The new size must be in place before the base class lays out with it.
    TakeVisibleSize(*this, bounds);
    BaseElement::Relayout(bounds);
}

bool Popup::OnTouchDownXY(float touchX, float touchY) {
    if (IsShown) {
        BaseElement::OnTouchDownXY(touchX, touchY);
    }
    return true;
}

bool Popup::OnTouchUpXY(float touchX, float touchY) {
    if (IsShown) {
        BaseElement::OnTouchUpXY(touchX, touchY);
    }
    return true;
}

bool Popup::OnTouchMoveXY(float touchX, float touchY) {
    if (IsShown) {
        BaseElement::OnTouchMoveXY(touchX, touchY);
    }
    return true;
}

bool Popup::HandleMouseWheel(int delta) {
    // Unlike a touch, the wheel is left to the caller while the popup is closing or has no
    // scrolling text.
    if (!IsShown || Scroller == nullptr) {
        return false;
    }
    Scroller->HandleMouseWheel(delta);
    return true;
}

void Popup::Draw() {
    using Framework::Platform::BlendingFactor;
    Renderer::Enable(Renderer::StateBlending);
    Renderer::Disable(Renderer::StateTexturing);
    // With this blending, black at alpha 0.5 adds nothing and keeps half of what lies behind: a
    // channel of 200 becomes 100.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    // The dimming covers the whole screen, also while the popup itself is scaled small.
    const Framework::Core::Rectangle visible = get_VisibleBounds();
    Framework::Visual::DrawHelper::DrawSolidRectWOBorder(visible.x, visible.y, visible.width, visible.height,
                                                         Framework::Core::RGBAColor(0, 0, 0, 0.5f));
    // The plain rectangle needed texturing off; the children need it on again, and white keeps
    // them untinted.
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::SetColor(Renderer::OpaqueWhite);
    PreDraw();
    PostDraw();
    Renderer::Disable(Renderer::StateBlending);
}

void Popup::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) {
    (void)timeline;
    (void)keyFrame;
    (void)index;
}

void Popup::TimelineFinished(Timeline* timeline) {
    (void)timeline;
    if (parent != nullptr) {
        // The parent owns the popup and may destroy it here, so no member may be used after this
        // call.
        parent->RemoveChild(this);
    }
}

} // namespace Vinesnap::Commons
