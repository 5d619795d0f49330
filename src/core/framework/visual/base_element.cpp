/*
 * Keeps a tree of elements that own their children and timelines, and passes drawing, updates and
 * touches down it. PreDraw places the element from its parent's position and sets transform,
 * colour and blending; PostDraw draws the children and undoes these settings, so the two must run
 * as a pair. Children sit in slots_, while order_ lists their ids in ascending order: drawing and
 * updates follow ids, touches and show or hide follow slots. Removed or replaced children and
 * timelines go to TreeWalk instead of being destroyed on the spot, because a walk may still be
 * using them.
 */
#include "core/framework/visual/base_element.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/element_link.hpp"
#include "core/framework/visual/timeline.hpp"

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Platform::BlendingFactor;

BaseElement::BaseElement() = default;

BaseElement::~BaseElement() {
    // Links to this element become empty here instead of pointing at freed memory. The loop relies
    // on Detach taking the head link off the list.
    while (links_ != nullptr) {
        links_->Detach();
    }
}

// Starts from the point of the parent chosen by parentAnchor, adds x and y, then shifts back by
// the custom anchor and by this element's own anchor. The parent's drawX and drawY are read as
// they stand, so the parent must be placed first; without a parent, a zero-size box at the origin
// is used. Example: parent at 100 with width 50, x 10 and centred gives 135; an own width of 20,
// also centred, brings drawX to 125.
void BaseElement::CalculateTopLeft() {
    float px = 0, py = 0;
    int pw = 0, ph = 0;
    if (parent != nullptr) {
        px = parent->drawX;
        py = parent->drawY;
        pw = parent->width;
        ph = parent->height;
    }
    if (parentAnchor == AnchorAbsolute) {
        drawX = x;
        drawY = y;
    } else {
        if ((parentAnchor & AnchorLeft) != 0) {
            drawX = px + x;
        } else if ((parentAnchor & AnchorHCenter) != 0) {
            // Halving by shift keeps whole units: a parent width of 51 adds 25.
            drawX = (px + x) + static_cast<float>(pw >> 1);
        } else if ((parentAnchor & AnchorRight) != 0) {
            drawX = (px + x) + static_cast<float>(pw);
        }
        if ((parentAnchor & AnchorTop) != 0) {
            drawY = py + y;
        } else if ((parentAnchor & AnchorVCenter) != 0) {
            drawY = (py + y) + static_cast<float>(ph >> 1);
        } else if ((parentAnchor & AnchorBottom) != 0) {
            drawY = (py + y) + static_cast<float>(ph);
        }
    }
    if (useCustomAnchor) {
        drawX -= customAnchorX;
        drawY -= customAnchorY;
    }
    // A bottom or right anchor moves the box back by its full size, so that this edge lands on the
    // computed point. With no bit set for an axis, the top or left edge lands there.
    if ((anchor & AnchorTop) == 0) {
        if ((anchor & AnchorVCenter) != 0) {
            drawY -= static_cast<float>(height >> 1);
        } else if ((anchor & AnchorBottom) != 0) {
            drawY -= static_cast<float>(height);
        }
    }
    if ((anchor & AnchorLeft) == 0) {
        if ((anchor & AnchorHCenter) != 0) {
            drawX -= static_cast<float>(width >> 1);
        } else if ((anchor & AnchorRight) != 0) {
            drawX -= static_cast<float>(width);
        }
    }
}

void BaseElement::PreDraw() {
    CalculateTopLeft();
    const bool scaled = scaleX != 1 || scaleY != 1;
    const bool rotated = rotation != 0;
    const bool skewed = skewX != 0 || skewY != 0;
    const bool translated = translateX != 0 || translateY != 0;
    if (scaled || rotated || skewed || translated) {
        Renderer::PushMatrix();
        matrixPushed = true;
        if (scaled || rotated || skewed) {
            // The pivot is the box centre plus the rotation centre offset: drawX 100 and width 40
            // give 120, and an offset of -20 moves it to the left edge. The two translations
            // around the rotation, skew and scale keep that point in place.
            const float cx = drawX + static_cast<float>(width >> 1) + rotationCenterX;
            const float cy = drawY + static_cast<float>(height >> 1) + rotationCenterY;
            Renderer::Translate(cx, cy);
            if (rotated) {
                Renderer::RotateDegrees(rotation, 0, 0, 1);
            }
            if (skewed) {
                Renderer::Skew(skewX, skewY);
            }
            if (scaled) {
                Renderer::Scale(scaleX, scaleY);
            }
            Renderer::Translate(-cx, -cy);
        }
        if (translated) {
            // This comes after the scale and rotation, so they affect the offset too: translateX
            // 10 under scaleX 2 moves the element by 20.
            Renderer::Translate(translateX, translateY);
        }
    }
    if (IsTinted()) {
        Renderer::SetColor(fullColorTint ? color.ToColor() : color.ToWhiteAlphaColor());
    }
    if (blendingMode != -1) {
        // The pair is saved before the switch changes it, for PostDraw to put back. A mode outside
        // 0 to 4 changes nothing, though the pair is still saved and restored.
        savedBlendSource = Renderer::BlendSource();
        savedBlendDestination = Renderer::BlendDestination();
        blendChanged = true;
        switch (blendingMode) {
        case 0:
            Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
            break;
        case 1:
            Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
            break;
        case 2:
            Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::One);
            break;
        case 3:
            Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::One);
            break;
        case 4:
            Renderer::Disable(Renderer::StateBlending);
            blendingSwitchedOff = true;
            break;
        default:
            break;
        }
    }
}

void BaseElement::Draw() {
    PreDraw();
    PostDraw();
}

void BaseElement::PostDraw() {
    // Popping first means that the children miss this element's scale, rotation, skew and
    // translation. They are still placed relative to its drawX and drawY.
    if (!childsInheritTransform) {
        RestoreTransformations();
    }
    if (!childsInheritColor) {
        RestoreColor();
    }
    ForEachChildByAscendingId([](BaseElement& child) {
        if (child.visible) {
            child.Draw();
        }
    });
    if (childsInheritTransform) {
        RestoreTransformations();
    }
    if (childsInheritColor) {
        RestoreColor();
    }
    // Blending is restored only after the children, so they draw with this element's mode unless
    // they set their own.
    if (blendingSwitchedOff) {
        Renderer::Enable(Renderer::StateBlending);
        blendingSwitchedOff = false;
    }
    if (blendChanged) {
        Renderer::SetBlendFunc(savedBlendSource, savedBlendDestination);
        blendChanged = false;
    }
}

void BaseElement::RestoreTransformations() {
    // Only a matrix this element pushed is popped: popping on a transform value alone would take
    // the parent's matrix when the value changed during the draw.
    if (matrixPushed) {
        Renderer::PopMatrix();
        matrixPushed = false;
    }
}

bool BaseElement::IsTinted() const {
    return !Core::RGBAColor::RGBAEqual(color, Core::RGBAColor(1, 1, 1, 1));
}

void BaseElement::RestoreColor() {
    // An untinted element sets no colour in PreDraw and draws in whatever is current, so a tinted
    // one leaves opaque white behind.
    if (IsTinted()) {
        Renderer::SetColor(Renderer::OpaqueWhite);
    }
}

void BaseElement::Relayout(const Core::Rectangle& bounds) {
    ForEachChildByAscendingId([&bounds](BaseElement& child) { child.Relayout(bounds); });
}

void BaseElement::Update(float dt) {
    // Keeps children and timelines that are removed during this update alive until the walk is
    // over.
    TreeWalk::Guard guard;
    ForEachChildByAscendingId([dt](BaseElement& child) {
        if (child.updateable) {
            child.Update(dt);
        }
    });
    // Read only after the children have run, since their updates may have changed or cleared the
    // current timeline.
    if (currentTimeline != nullptr) {
        currentTimeline->UpdateTimeline(dt);
    }
}

// Answers false for a name it does not know, so that a caller or an override can tell that the
// action is still unhandled. Flags and the timeline to play come from subParam, the anchor and
// rotation centre from the two floats.
bool BaseElement::HandleAction(const ActionData& action) {
    const std::string& n = action.name;
    if (n == "ACTION_SET_VISIBLE") {
        visible = action.subParam != 0;
    } else if (n == "ACTION_SET_UPDATEABLE") {
        updateable = action.subParam != 0;
    } else if (n == "ACTION_SET_TOUCHABLE") {
        touchable = action.subParam != 0;
    } else if (n == "ACTION_PLAY_TIMELINE") {
        PlayTimeline(action.subParam);
    } else if (n == "ACTION_PAUSE_TIMELINE") {
        if (currentTimeline != nullptr) {
            // A paused timeline stays current, and PlayTimeline still stops it before starting
            // another.
            currentTimeline->state = Timeline::StatePaused;
        }
    } else if (n == "ACTION_STOP_TIMELINE") {
        StopCurrentTimeline();
    } else if (n == "ACTION_SET_CUSTOM_ANCHOR") {
        customAnchorX = action.floatParam;
        customAnchorY = action.floatSubParam;
        // Without this flag CalculateTopLeft would ignore the two offsets.
        useCustomAnchor = true;
    } else if (n == "ACTION_SET_ROTATION_CENTER") {
        rotationCenterX = action.floatParam;
        rotationCenterY = action.floatSubParam;
    } else if (n == "ACTION_JUMP_TO_TIMELINE_FRAME") {
        if (currentTimeline != nullptr) {
            currentTimeline->JumpToTrackKeyFrame(action.param, action.subParam);
        }
    } else {
        return false;
    }
    return true;
}

// ---- child table ----

int BaseElement::FindOrder(int id) const {
    // The binary search needs order_ sorted by id. The result is a position in order_, not a slot
    // number; -1 means that the id has no entry.
    const auto it =
        std::lower_bound(order_.begin(), order_.end(), id, [](const OrderEntry& e, int value) { return e.id < value; });
    if (it == order_.end() || it->id != id) {
        return -1;
    }
    return static_cast<int>(it - order_.begin());
}

std::size_t BaseElement::NextPositionAfter(int id) const {
    const auto it =
        std::upper_bound(order_.begin(), order_.end(), id, [](int value, const OrderEntry& e) { return value < e.id; });
    // With ids 0, 2 and 5, both 2 and 3 give position 2, the place of id 5. The id itself need not
    // exist.
    return static_cast<std::size_t>(it - order_.begin());
}

void BaseElement::InsertEntry(int id, std::unique_ptr<BaseElement> child) {
    int slot;
    // The slot freed last is reused first, so slot order can differ from both id order and the
    // order of adding. The caller has already made sure that the id has no entry.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    ChildSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.id = id;
    s.used = true;
    s.element = std::move(child);
    // Inserting at the sorted place keeps the binary searches valid.
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(NextPositionAfter(id)), OrderEntry{id, slot});
    ++childVersion_;
}

std::unique_ptr<BaseElement> BaseElement::TakeEntryAt(int orderIndex) {
    // Copied, because the erase below would invalidate a reference into order_.
    const OrderEntry entry = order_[static_cast<std::size_t>(orderIndex)];
    ChildSlot& s = slots_[static_cast<std::size_t>(entry.slot)];
    std::unique_ptr<BaseElement> element = std::move(s.element);
    s.used = false;
    // The slot stays in the table as vacant. Erasing it would shift the later slots and break the
    // numbers stored in order_.
    freeSlots_.push_back(entry.slot);
    order_.erase(order_.begin() + orderIndex);
    ++childVersion_;
    return element;
}

int BaseElement::FindSlotOf(const BaseElement* child) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].used && slots_[i].element.get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int BaseElement::AddChild(std::unique_ptr<BaseElement> child) {
    return AddChildwithID(std::move(child), -1);
}

int BaseElement::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    if (child) {
        child->parent = this;
    }
    // An id of -1 asks for an automatic one. An id in use has its element replaced in the same
    // slot, so its place in the drawing and touch order stays.
    if (id != -1) {
        const int at = FindOrder(id);
        if (at >= 0) {
            ChildSlot& s = slots_[static_cast<std::size_t>(order_[static_cast<std::size_t>(at)].slot)];
            std::unique_ptr<BaseElement> old = std::move(s.element);
            // The new child is in place before the old one is disposed, so code run by that
            // Dispose already finds the new one under this id.
            s.element = std::move(child);
            ++childVersion_;
            if (old) {
                old->Dispose();
                TreeWalk::Retire(std::move(old));
            }
        } else {
            InsertEntry(id, std::move(child));
        }
        return id;
    }
    // The lowest id from 0 with no entry, or an entry that holds no element.
    int candidate = 0;
    // Negative ids are skipped. With 0, 1 and 3 taken, the walk reaches candidate 2, sees id 3
    // above it and stops, so the new child gets 2.
    for (std::size_t i = NextPositionAfter(-1); i < order_.size(); ++i) {
        const OrderEntry& e = order_[i];
        if (e.id > candidate) {
            break;
        }
        if (!slots_[static_cast<std::size_t>(e.slot)].element) {
            slots_[static_cast<std::size_t>(e.slot)].element = std::move(child);
            ++childVersion_;
            return candidate;
        }
        candidate = e.id + 1;
    }
    InsertEntry(candidate, std::move(child));
    return candidate;
}

bool BaseElement::RemoveChildWithID(int id) {
    const int at = FindOrder(id);
    if (at < 0) {
        return false;
    }
    std::unique_ptr<BaseElement> child = TakeEntryAt(at);
    if (child) {
        child->parent = nullptr;
        TreeWalk::Retire(std::move(child));
    }
    // True means that the id had an entry, even one that held no element.
    return true;
}

void BaseElement::RemoveChild(BaseElement* child) {
    const int slot = FindSlotOf(child);
    if (slot < 0) {
        return;
    }
    TreeWalk::Retire(TakeEntryAt(FindOrder(slots_[static_cast<std::size_t>(slot)].id)));
}

std::unique_ptr<BaseElement> BaseElement::DetachChildWithID(int id) {
    const int at = FindOrder(id);
    if (at < 0) {
        return nullptr;
    }
    // Not retired, unlike a removal: from here on the caller owns the child and decides how long
    // it lives.
    std::unique_ptr<BaseElement> child = TakeEntryAt(at);
    if (child) {
        child->parent = nullptr;
    }
    return child;
}

BaseElement* BaseElement::GetChild(int id) const {
    const int at = FindOrder(id);
    // Null stands both for an unknown id and for an entry that holds no element.
    return at < 0 ? nullptr : slots_[static_cast<std::size_t>(order_[static_cast<std::size_t>(at)].slot)].element.get();
}

int BaseElement::GetChildId(const BaseElement* child) const {
    // Null is ruled out first because FindSlotOf would match it to an entry that holds no element.
    const int slot = child != nullptr ? FindSlotOf(child) : -1;
    return slot < 0 ? -1 : slots_[static_cast<std::size_t>(slot)].id;
}

int BaseElement::ChildsCount() const {
    return static_cast<int>(order_.size());
}

BaseElement* BaseElement::GetChildWithName(std::string_view childName) const {
    for (const ChildSlot& s : slots_) {
        if (!s.used || !s.element) {
            continue;
        }
        // Searches depth first in slot order, testing a child before its descendants. Unnamed
        // children never match, but their descendants are still searched.
        if (!s.element->name.empty() && s.element->name == childName) {
            return s.element.get();
        }
        if (BaseElement* found = s.element->GetChildWithName(childName)) {
            return found;
        }
    }
    return nullptr;
}

// ---- timelines ----

int BaseElement::AddTimeline(std::unique_ptr<Timeline> timeline) {
    int id = TimelinesCount();
    // Ids given by hand may already occupy the starting number, so the search goes up to the first
    // free one.
    while (timelines_.contains(id)) {
        ++id;
    }
    AddTimelinewithID(std::move(timeline), id);
    return id;
}

void BaseElement::AddTimelinewithID(std::unique_ptr<Timeline> timeline, int id) {
    if (timeline) {
        timeline->element = this;
    }
    std::unique_ptr<Timeline>& slot = timelines_[id];
    // Stopping it first keeps currentTimeline from pointing at a timeline that is about to be
    // replaced.
    if (slot && slot.get() == currentTimeline) {
        StopCurrentTimeline();
    }
    std::unique_ptr<Timeline> old = std::move(slot);
    slot = std::move(timeline);
    TreeWalk::Retire(std::move(old));
}

Timeline* BaseElement::GetTimeline(int id) const {
    const auto it = timelines_.find(id);
    return it == timelines_.end() ? nullptr : it->second.get();
}

void BaseElement::StopCurrentTimeline() {
    if (currentTimeline != nullptr) {
        currentTimeline->Stop();
    }
    currentTimeline = nullptr;
    currentTimelineIndex = -1;
}

void BaseElement::PlayTimeline(int id) {
    Timeline* found = GetTimeline(id);
    // An unknown id leaves the current timeline running.
    if (found == nullptr) {
        return;
    }
    if (currentTimeline != nullptr && currentTimeline->state != Timeline::StateStopped) {
        currentTimeline->Stop();
    }
    currentTimelineIndex = id;
    // Set before the start, so that anything the new timeline triggers at once already sees it as
    // current.
    currentTimeline = found;
    found->PlayTimeline();
}

// ---- touches, show and hide ----

bool BaseElement::RouteTouch(bool (BaseElement::*handler)(float, float), float touchX, float touchY) {
    // Children are asked from the highest slot down, and visibility plays no part. The first to
    // take the touch ends the walk unless touchAllChilds is set; then the others are asked too,
    // and the result tells whether any child took it.
    TreeWalk::Guard guard;
    bool taken = false;
    for (std::size_t i = slots_.size(); i-- > 0;) {
        if (i >= slots_.size()) {
            continue; // the table shrank during the walk
        }
        // Looked up afresh at each step, because a handler may add or remove children.
        BaseElement* child = slots_[i].used ? slots_[i].element.get() : nullptr;
        if (child == nullptr || !child->touchable) {
            continue;
        }
        if ((child->*handler)(touchX, touchY)) {
            if (!touchAllChilds) {
                return true;
            }
            taken = true;
        }
    }
    return taken;
}

bool BaseElement::OnTouchDownXY(float touchX, float touchY) {
    return RouteTouch(&BaseElement::OnTouchDownXY, touchX, touchY);
}

bool BaseElement::OnTouchUpXY(float touchX, float touchY) {
    return RouteTouch(&BaseElement::OnTouchUpXY, touchX, touchY);
}

bool BaseElement::OnTouchMoveXY(float touchX, float touchY) {
    return RouteTouch(&BaseElement::OnTouchMoveXY, touchX, touchY);
}

void BaseElement::OfferToVisibleChildren(void (BaseElement::*handler)()) {
    TreeWalk::Guard guard;
    // Walks by index and rereads the size, so a child added by a handler cannot invalidate the
    // loop.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        BaseElement* child = slots_[i].used ? slots_[i].element.get() : nullptr;
        if (child != nullptr && child->visible) {
            (child->*handler)();
        }
    }
}

void BaseElement::Show() {
    OfferToVisibleChildren(&BaseElement::Show);
}

void BaseElement::Hide() {
    OfferToVisibleChildren(&BaseElement::Hide);
}

void BaseElement::SetSizeToChildsBounds() {
    // The children's positions build on this element's drawX and drawY, so these are brought up to
    // date first.
    CalculateTopLeft();
    float left = drawX;
    float top = drawY;
    float right = drawX + static_cast<float>(width);
    float bottom = drawY + static_cast<float>(height);
    for (ChildSlot& s : slots_) {
        if (!s.used || !s.element) {
            continue;
        }
        BaseElement& child = *s.element;
        child.CalculateTopLeft();
        // Hidden children count as well, but grandchildren do not. Example: a box from 0 to 100
        // with a child at 80 of width 50 reaches 130.
        left = std::min(left, child.drawX);
        top = std::min(top, child.drawY);
        right = std::max(right, child.drawX + static_cast<float>(child.width));
        bottom = std::max(bottom, child.drawY + static_cast<float>(child.height));
    }
    // Written only after the loop, because children anchored to the centre or far edge are placed
    // by the old size.
    width = Core::SaturatingToInt(right - left);
    height = Core::SaturatingToInt(bottom - top);
}

void BaseElement::Dispose(bool disposing) {
    if (disposing) {
        // Cleared first, so that an Update still running on this element finds no timeline to
        // advance.
        currentTimeline = nullptr;
        currentTimelineIndex = -1;
        // Retired, not destroyed: the walk that led here may still be running on them.
        for (ChildSlot& s : slots_) {
            TreeWalk::Retire(std::move(s.element));
        }
        slots_.clear();
        freeSlots_.clear();
        order_.clear();
        ++childVersion_;
        for (auto& [id, timeline] : timelines_) {
            TreeWalk::Retire(std::move(timeline));
        }
        timelines_.clear();
    }
    FrameworkTypes::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
