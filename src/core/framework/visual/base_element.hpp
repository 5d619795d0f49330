#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/framework/framework_types.hpp"
#include "core/framework/visual/action_data.hpp"
#include "core/framework/visual/tree_walk.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vinesnap::Framework::Visual {

class ElementLink;
class Timeline;

// The scene-graph node every visible thing derives from: a position relative to its parent with
// anchor rules, a transform about a pivot, a tint and blending mode, three behaviour flags,
// children kept by integer id and keyframe timelines kept by integer id.
//
// Ownership: an element owns its children and its timelines; `parent`, timeline targets and
// delegates are links only. Timeline targets are ElementLinks, which the element clears when it is
// destroyed, so a timeline may outlive the sibling it drives. Children may add, remove or replace
// siblings, and timelines may replace the running timeline, while the tree is updated, drawn or
// offered a touch: removed objects stay alive until the walk is over (TreeWalk).
//
// Children are drawn, updated and relaid out in ascending id order and offered touches in reverse
// order of the child table's slots (the order of adding, a freed slot being reused by the next
// child added). Game thread only.
class BaseElement : public FrameworkTypes {
public:
    // Anchor bits; one horizontal and one vertical bit combine (9 is top-left).
    static constexpr std::int8_t AnchorLeft = 1;
    static constexpr std::int8_t AnchorHCenter = 2;
    static constexpr std::int8_t AnchorRight = 4;
    static constexpr std::int8_t AnchorTop = 8;
    static constexpr std::int8_t AnchorVCenter = 16;
    static constexpr std::int8_t AnchorBottom = 32;
    static constexpr std::int8_t AnchorAbsolute = -1; // as a parent anchor: the position is absolute

    std::string name; // empty: no name
    BaseElement* parent = nullptr;
    Timeline* currentTimeline = nullptr;
    int currentTimelineIndex = -1;

    float x = 0, y = 0;
    float drawX = 0, drawY = 0;
    int width = 0, height = 0;
    float rotation = 0; // degrees
    float rotationCenterX = 0, rotationCenterY = 0;
    float customAnchorX = 0, customAnchorY = 0;
    bool useCustomAnchor = false;
    float scaleX = 1, scaleY = 1;
    float skewX = 0, skewY = 0;
    float translateX = 0, translateY = 0;
    Core::RGBAColor color{1, 1, 1, 1};
    bool fullColorTint = false;
    // -1 leaves blending alone; 0 (770, 771); 1 (1, 771); 2 (770, 1); 3 (1, 1); 4 blending off.
    int blendingMode = -1;
    std::int8_t anchor = AnchorLeft | AnchorTop;
    std::int8_t parentAnchor = AnchorAbsolute;
    bool visible = true, touchable = true, updateable = true;
    bool childsInheritTransform = true;
    bool childsInheritColor = true;
    bool touchAllChilds = false;
    bool matrixPushed = false, blendChanged = false, blendingSwitchedOff = false;
    int savedBlendSource = 0, savedBlendDestination = 0;

    BaseElement();
    ~BaseElement() override;
    using FrameworkTypes::Dispose;

    void CalculateTopLeft();

    virtual void PreDraw();
    virtual void Draw();
    virtual void PostDraw();
    void RestoreTransformations();
    void RestoreColor();

    virtual void Relayout(const Core::Rectangle& bounds);
    virtual void Update(float dt);
    // True when the action name was recognised.
    virtual bool HandleAction(const ActionData& action);

    // Returns the id used. AddChild takes the lowest free id from 0.
    virtual int AddChild(std::unique_ptr<BaseElement> child);
    // id -1 asks for the lowest free id. An explicit id replaces (and disposes) the element held there.
    virtual int AddChildwithID(std::unique_ptr<BaseElement> child, int id);
    // False when no entry has that id; otherwise clears the child's parent and retires the entry.
    virtual bool RemoveChildWithID(int id);
    // Retires the first entry (in slot order) holding the child; the child's parent link stays.
    virtual void RemoveChild(BaseElement* child);
    // Takes a child out of the tree and hands it over, with its parent link cleared; none when
    // no entry has that id. Use it to move a child to another parent.
    std::unique_ptr<BaseElement> DetachChildWithID(int id);
    virtual BaseElement* GetChild(int id) const;
    int GetChildId(const BaseElement* child) const;
    // Entries, counting those that hold no element.
    virtual int ChildsCount() const;
    // Depth-first, pre-order in slot order; the element itself is not compared.
    BaseElement* GetChildWithName(std::string_view childName) const;

    // Adds under the element's timeline count (the next id above it when that one is taken) and
    // returns the id. The timeline's element becomes this element.
    int AddTimeline(std::unique_ptr<Timeline> timeline);
    // Replaces an earlier timeline of that id; replacing the current timeline stops it first.
    void AddTimelinewithID(std::unique_ptr<Timeline> timeline, int id);
    Timeline* GetTimeline(int id) const;
    int TimelinesCount() const { return static_cast<int>(timelines_.size()); }
    virtual void PlayTimeline(int id);

    virtual bool OnTouchDownXY(float touchX, float touchY);
    virtual bool OnTouchUpXY(float touchX, float touchY);
    virtual bool OnTouchMoveXY(float touchX, float touchY);
    virtual void Show();
    virtual void Hide();

    bool IsEnabled() const { return visible && touchable && updateable; }
    void SetSizeToChildsBounds();

    // Visits the present children in ascending id order. Safe against changes to the child table
    // made by the visitor: a removed child is not visited, a child added above the current id is.
    template <class Visitor> void ForEachChildByAscendingId(Visitor&& visit) {
        TreeWalk::Guard guard;
        int lastId = INT_MIN;
        bool started = false;
        std::size_t position = 0;
        std::uint64_t version = childVersion_;
        while (true) {
            if (version != childVersion_) {
                position = started ? NextPositionAfter(lastId) : 0;
                version = childVersion_;
            }
            if (position >= order_.size()) {
                return;
            }
            const OrderEntry entry = order_[position++];
            lastId = entry.id;
            started = true;
            if (BaseElement* child = slots_[static_cast<std::size_t>(entry.slot)].element.get()) {
                visit(*child);
            }
        }
    }

protected:
    void Dispose(bool disposing) override;
    // The colour differs from opaque white: drawing sets it as the tint and restores white after.
    bool IsTinted() const;

private:
    friend class ElementLink;

    struct ChildSlot {
        int id = 0;
        bool used = false;
        std::unique_ptr<BaseElement> element;
    };
    struct OrderEntry {
        int id;
        int slot;
    };

    std::size_t NextPositionAfter(int id) const;
    // Index into order_ of the id, or -1.
    int FindOrder(int id) const;
    void InsertEntry(int id, std::unique_ptr<BaseElement> child);
    std::unique_ptr<BaseElement> TakeEntryAt(int orderIndex);
    int FindSlotOf(const BaseElement* child) const;
    bool RouteTouch(bool (BaseElement::*handler)(float, float), float touchX, float touchY);
    // Show and Hide: every visible child in slot order.
    void OfferToVisibleChildren(void (BaseElement::*handler)());
    void StopCurrentTimeline();

    std::vector<ChildSlot> slots_;
    std::vector<int> freeSlots_;    // most recently freed last
    std::vector<OrderEntry> order_; // sorted by id
    std::uint64_t childVersion_ = 0;
    std::map<int, std::unique_ptr<Timeline>> timelines_;
    ElementLink* links_ = nullptr; // the links that point here, cleared on destruction
};

} // namespace Vinesnap::Framework::Visual
