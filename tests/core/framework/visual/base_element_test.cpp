/*
 * Exercises the element tree: layout by anchors, child ids, touch routing, actions, ownership and
 * the renderer state around a draw. Most tree tests hang probes under a root and compare the
 * journal they write, so both the calls and their order are checked. A group of tests changes the
 * tree from inside a walk, where removed children have to stay alive until the outermost walk
 * ends. The drawing tests use a recording backend and read back vertices, matrix depth, colour and
 * blend factors.
 */
#include "core/framework/visual/base_element.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/timeline.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// Records what happens to it into a shared journal; optional hooks run inside its update, draw and
// touch handling.
class Probe : public BaseElement {
public:
    // The journal is kept by reference and written to even by the destructor, so it must outlive
    // the probe.
    Probe(std::string tag, std::vector<std::string>& journal) : tag_(std::move(tag)), journal_(journal) {}
    ~Probe() override { journal_.push_back("~" + tag_); }

    void Update(float dt) override {
        // Written before the hook and before the base class walks the children, so a parent's line
        // precedes those of its children.
        journal_.push_back("update " + tag_);
        if (onUpdate) {
            onUpdate();
        }
        BaseElement::Update(dt);
    }
    void Draw() override {
        PreDraw();
        journal_.push_back("draw " + tag_);
        if (onDraw) {
            onDraw();
        }
        PostDraw();
    }
    bool OnTouchDownXY(float x, float y) override {
        journal_.push_back("touch " + tag_);
        if (onTouch) {
            onTouch();
        }
        // The base call still offers the touch to the probe's own children, but its answer is
        // dropped: takesTouches alone decides what the parent sees.
        BaseElement::OnTouchDownXY(x, y);
        return takesTouches;
    }
    // The base version is not called, so the children of a probe are not shown through it.
    void Show() override { journal_.push_back("show " + tag_); }

    std::function<void()> onUpdate, onDraw, onTouch;
    bool takesTouches = false;

protected:
    void Dispose(bool disposing) override {
        // Separates an explicit disposal from plain destruction, which leaves only the "~" line in
        // the journal.
        if (disposing) {
            journal_.push_back("dispose " + tag_);
        }
        BaseElement::Dispose(disposing);
    }

private:
    std::string tag_;
    std::vector<std::string>& journal_;
};

class BaseElementTest : public ::testing::Test {
protected:
    // Ownership goes to the parent and the returned pointer only observes, so it dangles once the
    // parent lets the child go, unless a tree walk is holding the child back. An id of -1 asks for
    // the lowest free id, so probes added without one get 0, 1, 2 and so on.
    Probe* Add(BaseElement& parent, const std::string& tag, int id = -1) {
        auto probe = std::make_unique<Probe>(tag, journal);
        Probe* raw = probe.get();
        parent.AddChildwithID(std::move(probe), id);
        return raw;
    }
    // Empties the journal while reading it, so that the next expectation sees only what happened
    // since.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    // Declared before root and therefore destroyed after it: probes still in the tree write their
    // last line here while root is torn down.
    std::vector<std::string> journal;
    BaseElement root;
};

using Lines = std::vector<std::string>;

} // namespace

TEST(BaseElementLayoutTest, TopLeftFollowsTheParentAnchorAndTheOwnAnchor) {
    struct Case {
        // In these cases 9 means top-left, 18 centre and 36 bottom-right; a parent anchor of -1
        // ignores the parent's position.
        std::int8_t parentAnchor, anchor;
        int width, height;
        float x, y;
        bool custom;
        float expectedX, expectedY;
    };
    // Parent at (10, 20), 100 x 50.
    const Case cases[] = {
        {18, 18, 30, 11, 0, 0, false, 45, 40}, // centre in centre: 11 >> 1 = 5
        {-1, 9, 30, 11, 3, 4, false, 3, 4},    // absolute position
        {9, 36, 30, 10, 0, 0, false, -20, 10}, // bottom-right corner on the parent's top-left
        {36, 9, 30, 10, 1, 2, false, 111, 72}, // top-left on the parent's bottom-right
        {-1, 18, -7, 0, 0, 0, false, 4, 0},    // -7 >> 1 = -4
        {9, 9, 0, 0, 5, 5, true, 13, 18},      // custom anchor (2, 7) subtracted
    };
    // The first case works out as x = 10 + 100 / 2 - 30 / 2 = 45 and y = 20 + 50 / 2 - 5 = 40. The
    // halves come from a shift, which rounds down, so an odd or negative size is off by half a
    // unit from true division. The last case is 10 + 5 - 2 = 13 and 20 + 5 - 7 = 18.
    for (const Case& c : cases) {
        BaseElement parent;
        parent.x = 10;
        parent.y = 20;
        parent.width = 100;
        parent.height = 50;
        // The child's position builds on the parent's drawX and drawY, so the parent has to be
        // laid out first.
        parent.CalculateTopLeft();
        auto child = std::make_unique<BaseElement>();
        BaseElement* e = child.get();
        parent.AddChild(std::move(child));
        e->parentAnchor = c.parentAnchor;
        e->anchor = c.anchor;
        e->width = c.width;
        e->height = c.height;
        e->x = c.x;
        e->y = c.y;
        if (c.custom) {
            // The last two numbers carry the custom anchor, which is subtracted in place of one
            // derived from the size.
            e->HandleAction({"ACTION_SET_CUSTOM_ANCHOR", 0, 0, 2, 7});
        }
        e->CalculateTopLeft();
        // Without the casts the std::int8_t anchors would be printed as characters.
        EXPECT_FLOAT_EQ(e->drawX, c.expectedX) << int(c.parentAnchor) << "/" << int(c.anchor);
        EXPECT_FLOAT_EQ(e->drawY, c.expectedY) << int(c.parentAnchor) << "/" << int(c.anchor);
    }
}

TEST(BaseElementLayoutTest, SizeToChildsBoundsCoversTheElementAndItsChildren) {
    BaseElement parent;
    auto child = std::make_unique<BaseElement>();
    child->x = 10;
    child->y = 10;
    child->width = 5;
    child->height = 5;
    parent.AddChild(std::move(child));
    // The bounds start from the parent's own empty box at the origin, so the width runs from 0 to
    // 10 + 5 = 15 and is not just the child's 5.
    parent.SetSizeToChildsBounds();
    EXPECT_EQ(parent.width, 15);
    EXPECT_EQ(parent.height, 15);
}

TEST_F(BaseElementTest, ChildrenAreDrawnByAscendingIdAndOfferedTouchesInReverseOrderOfAdding) {
    // Constructing the backend is enough to make it the one that Renderer uses; it is not passed
    // to anything.
    RecordingRenderBackend backend;
    // Ids and order of adding differ on purpose, so that the two walks can be told apart: drawing
    // sorts by id, touches go backwards through the slots 5, 0, 2.
    Add(root, "5", 5);
    Add(root, "0", 0);
    Add(root, "2", 2);
    root.Draw();
    EXPECT_EQ(Take(), (Lines{"draw 0", "draw 2", "draw 5"}));
    root.OnTouchDownXY(0, 0);
    EXPECT_EQ(Take(), (Lines{"touch 2", "touch 0", "touch 5"}));
}

TEST_F(BaseElementTest, DrawingTerminatesForNegativeAndSparseIds) {
    // A walk that counted from 0 up to the number of children would miss both the large and the
    // negative id; it has to step to the next id in use.
    Add(root, "big", 1000000);
    Add(root, "negative", -5);
    Add(root, "zero", 0);
    root.Draw();
    root.Update(0.016f);
    EXPECT_EQ(Take(),
              (Lines{"draw negative", "draw zero", "draw big", "update negative", "update zero", "update big"}));
}

TEST_F(BaseElementTest, AFreedSlotIsReusedByTheNextChildForTouchOrder) {
    Add(root, "a");
    Add(root, "b");
    Add(root, "c");
    // No walk is running, so the child is destroyed at once; the Take below discards its "~a"
    // line.
    root.RemoveChildWithID(0);
    Take();
    Add(root, "d", 10); // takes a's slot, the first one
    root.OnTouchDownXY(0, 0);
    // The slots now hold d, b, c and are asked from the back. The id 10 has no influence here,
    // although it would put d last when drawing.
    EXPECT_EQ(Take(), (Lines{"touch c", "touch b", "touch d"}));
}

TEST_F(BaseElementTest, TheFirstTakerEndsTouchRoutingUnlessEveryChildIsAsked) {
    Probe* first = Add(root, "first");
    Probe* last = Add(root, "last");
    last->takesTouches = true;
    first->takesTouches = true;
    // The child added last is asked first and takes the touch, so the other one writes nothing
    // even though it would have taken it too.
    EXPECT_TRUE(root.OnTouchDownXY(0, 0));
    EXPECT_EQ(Take(), (Lines{"touch last"}));
    root.touchAllChilds = true;
    last->takesTouches = false;
    EXPECT_TRUE(root.OnTouchDownXY(0, 0));
    EXPECT_EQ(Take(), (Lines{"touch last", "touch first"}));
}

TEST_F(BaseElementTest, TouchesIgnoreVisibilityButSkipUntouchableChildren) {
    Probe* hidden = Add(root, "hidden");
    Probe* untouchable = Add(root, "untouchable");
    hidden->visible = false;
    untouchable->touchable = false;
    root.OnTouchDownXY(0, 0);
    EXPECT_EQ(Take(), (Lines{"touch hidden"}));
}

TEST_F(BaseElementTest, AutomaticIdsFillTheLowestFreeIdIncludingEmptyEntries) {
    // Registers the id 0 with no element behind it.
    root.AddChildwithID(nullptr, 0);
    Add(root, "x", 1);
    // The empty entry counts as a child. It also counts as free, so the next automatic id is 0 and
    // fills it without raising the count; only the one after that, id 2, brings the count to 3.
    EXPECT_EQ(root.ChildsCount(), 2);
    EXPECT_EQ(root.AddChild(std::make_unique<BaseElement>()), 0);
    EXPECT_EQ(root.AddChild(std::make_unique<BaseElement>()), 2);
    EXPECT_EQ(root.ChildsCount(), 3);
}

TEST_F(BaseElementTest, AnExplicitIdDisposesTheChildItReplaces) {
    Add(root, "old", 3);
    Probe* replacement = Add(root, "new", 3);
    // Replacement disposes the old child explicitly before destroying it, unlike a removal by id,
    // which leaves only the "~" line.
    EXPECT_EQ(Take(), (Lines{"dispose old", "~old"}));
    EXPECT_EQ(root.GetChild(3), replacement);
    EXPECT_EQ(replacement->parent, &root);
}

TEST_F(BaseElementTest, RemovingByIdClearsTheParentLinkButRemovingByElementKeepsIt) {
    Probe* byId = Add(root, "byId");
    Probe* byElement = Add(root, "byElement");
    TreeWalk::Guard walk; // keeps the removed children alive for the checks
    // The result tells whether a child was there to remove, hence false the second time.
    EXPECT_TRUE(root.RemoveChildWithID(0));
    EXPECT_FALSE(root.RemoveChildWithID(0));
    root.RemoveChild(byElement);
    // Both pointers can be read only because the guard is still in scope. It ends with the test
    // body, before the fixture's journal goes away, so the probes can still write their last
    // lines.
    EXPECT_EQ(byId->parent, nullptr);
    // The link is stale: the element no longer belongs to root, as the lookup below returning -1
    // shows. A parent pointer alone therefore does not prove membership.
    EXPECT_EQ(byElement->parent, &root);
    EXPECT_EQ(root.ChildsCount(), 0);
    EXPECT_EQ(root.GetChildId(byElement), -1);
}

TEST_F(BaseElementTest, ADetachedChildCanMoveToAnotherParent) {
    Probe* child = Add(root, "child", 4);
    BaseElement other;
    // Detaching hands ownership to the caller and clears the parent link, so the same object can
    // be added elsewhere without being disposed.
    std::unique_ptr<BaseElement> taken = root.DetachChildWithID(4);
    ASSERT_EQ(taken.get(), child);
    EXPECT_EQ(child->parent, nullptr);
    other.AddChild(std::move(taken));
    EXPECT_EQ(child->parent, &other);
    EXPECT_EQ(root.DetachChildWithID(4), nullptr);
}

TEST_F(BaseElementTest, NamesAreFoundDepthFirstBeforeLaterSiblings) {
    Probe* a = Add(root, "a");
    Probe* b = Add(root, "b");
    Probe* deep = Add(*a, "deep");
    deep->name = "target";
    b->name = "target";
    // The whole subtree of a is searched before b is looked at, so the deeper match wins over the
    // nearer one.
    EXPECT_EQ(root.GetChildWithName("target"), deep);
    EXPECT_EQ(root.GetChildWithName("none"), nullptr);
    root.name = "root";
    // The search covers descendants only; the element it starts from is not a candidate.
    EXPECT_EQ(root.GetChildWithName("root"), nullptr);
}

TEST_F(BaseElementTest, ShowReachesOnlyVisibleChildren) {
    Add(root, "shown");
    Add(root, "hidden")->visible = false;
    root.Show();
    EXPECT_EQ(Take(), (Lines{"show shown"}));
}

TEST_F(BaseElementTest, ActionsSetFlagsByTheirSubParameter) {
    BaseElement& e = root;
    // The second number decides, not the first: 1, 0 still hides the element. Any value other than
    // zero should count as true, which the 2 given to ACTION_SET_UPDATEABLE checks.
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_VISIBLE", 1, 0, 0, 0}));
    EXPECT_FALSE(e.visible);
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_TOUCHABLE", 0, 0, 0, 0}));
    EXPECT_FALSE(e.touchable);
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_UPDATEABLE", 0, 2, 0, 0}));
    EXPECT_TRUE(e.updateable);
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_ROTATION_CENTER", 0, 0, 3, 4}));
    EXPECT_FLOAT_EQ(e.rotationCenterX, 3);
    EXPECT_FLOAT_EQ(e.rotationCenterY, 4);
    // False means that the action was not recognised, here because a plain element has no such
    // action; the line below shows that names are case-sensitive.
    EXPECT_FALSE(e.HandleAction({"ACTION_SET_DRAWQUAD", 1, 0, 0, 0}));
    EXPECT_FALSE(e.HandleAction({"action_set_visible", 0, 1, 0, 0}));
}

TEST_F(BaseElementTest, TimelineActionsWithoutACurrentTimelineDoNothing) {
    for (const char* action :
         {"ACTION_PAUSE_TIMELINE", "ACTION_STOP_TIMELINE", "ACTION_JUMP_TO_TIMELINE_FRAME", "ACTION_PLAY_TIMELINE"}) {
        // The action still counts as handled when there is no timeline to act on, so true does not
        // mean that anything changed.
        EXPECT_TRUE(root.HandleAction({action, 0, 7, 0, 0})) << action;
        EXPECT_EQ(root.currentTimeline, nullptr) << action;
    }
}

TEST_F(BaseElementTest, DisposeReleasesChildrenOnceAndCanBeRepeated) {
    Add(root, "a");
    root.Dispose();
    // The first call has already let the children go, so the second finds none and adds no line.
    root.Dispose();
    EXPECT_EQ(Take(), (Lines{"~a"}));
    EXPECT_EQ(root.ChildsCount(), 0);
}

// ---- changes to the tree while it is being walked ----

TEST_F(BaseElementTest, AChildMayRemoveItselfDuringItsOwnUpdate) {
    Probe* self = Add(root, "self");
    Add(root, "next");
    // The hook runs inside the probe it removes, so destroying the probe at once would pull the
    // running function away. The removal takes effect immediately, but "~self" comes only after
    // the sibling's update, when the walk is over.
    self->onUpdate = [&] { root.RemoveChildWithID(0); };
    root.Update(0.016f);
    EXPECT_EQ(Take(), (Lines{"update self", "update next", "~self"}));
}

TEST_F(BaseElementTest, ASiblingAddedAboveTheCurrentIdIsVisitedInTheSamePass) {
    Probe* first = Add(root, "first", 1);
    first->onUpdate = [&] {
        first->onUpdate = nullptr;
        // The walk goes on to the next id above the current one, which is 1: 7 is still ahead and
        // gets visited, while 0 is already behind and has to wait for the next pass.
        Add(root, "added", 7);
        Add(root, "below", 0);
    };
    root.Update(0.016f);
    EXPECT_EQ(Take(), (Lines{"update first", "update added"}));
}

TEST_F(BaseElementTest, AChildMayReplaceASiblingWhileTheTreeIsDrawn) {
    RecordingRenderBackend backend;
    Probe* first = Add(root, "first", 0);
    Add(root, "doomed", 1);
    // The id 1 is looked up when the walk reaches it, so the replacement is drawn and the old
    // child is not. Disposal happens at once, destruction after the walk.
    first->onDraw = [&] { Add(root, "replacement", 1); };
    root.Draw();
    EXPECT_EQ(Take(), (Lines{"draw first", "dispose doomed", "draw replacement", "~doomed"}));
}

TEST_F(BaseElementTest, AChildMayEmptyItsParentDuringTouchRouting) {
    Add(root, "a");
    Probe* b = Add(root, "b");
    // Empties the tree while b is handling the touch: a is no longer asked, and both probes live
    // until the routing has returned.
    b->onTouch = [&] { root.Dispose(); };
    root.OnTouchDownXY(0, 0);
    EXPECT_EQ(Take(), (Lines{"touch b", "~a", "~b"}));
}

TEST_F(BaseElementTest, ANestedChildMayDisposeTheWholeSubtreeAboveIt) {
    Probe* parent = Add(root, "parent");
    Probe* child = Add(*parent, "child");
    child->onUpdate = [&] { root.RemoveChildWithID(0); };
    root.Update(0.016f);
    // The removed parent keeps its child alive while both are still on the call stack. Then
    // "~parent" comes first, because the derived destructor's body runs before the base class
    // releases the children.
    EXPECT_EQ(Take(), (Lines{"update parent", "update child", "~parent", "~child"}));
}

// ---- drawing state ----

namespace {

// Draws one coloured triangle at its draw position so that the recorded vertices show the transform.
class Marker : public BaseElement {
public:
    void Draw() override {
        PreDraw();
        const std::array<VertexPositionColor, 3> v{
            {{drawX, drawY, 0, 0xFFFFFFFFu}, {drawX + 10, drawY, 0, 0xFFFFFFFFu}, {drawX, drawY + 10, 0, 0xFFFFFFFFu}}};
        // Read between PreDraw and PostDraw, so it tells whether PreDraw pushed a matrix: 0 for a
        // plain element, 1 for one with a transform of its own.
        depthWhileDrawing = Renderer::Backend()->Matrices().Depth();
        Renderer::DrawTriangleStrip(v, 3);
        PostDraw();
    }
    std::size_t depthWhileDrawing = 0;
};

} // namespace

TEST(BaseElementDrawTest, APlainElementTouchesNoRendererState) {
    RecordingRenderBackend backend;
    Marker marker;
    marker.Draw();
    // With no transform, tint or blending mode set, the only recorded call is the triangle strip
    // itself, with no push and no state change around it.
    EXPECT_EQ(marker.depthWhileDrawing, 0u);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"DrawTriangleStrip(3)"}));
}

TEST(BaseElementDrawTest, TransformsApplyAboutThePivotAndAreUndoneAfterwards) {
    RecordingRenderBackend backend;
    Marker marker;
    marker.x = 100;
    marker.y = 100;
    marker.width = 20;
    marker.height = 20;
    marker.rotation = 90; // about the centre (110, 110)
    marker.Draw();
    EXPECT_EQ(marker.depthWhileDrawing, 1u);
    const auto& v = backend.draws[0].vertices;
    // With y pointing down, a clockwise quarter turn maps an offset (dx, dy) to (-dy, dx): (-10,
    // -10) becomes (10, -10), which gives (120, 100). The tolerance absorbs the rounding of sine
    // and cosine.
    EXPECT_NEAR(v[0].x, 120, 1e-4f); // (100, 100) turned clockwise about (110, 110)
    EXPECT_NEAR(v[0].y, 100, 1e-4f);
    EXPECT_NEAR(v[1].x, 120, 1e-4f); // (110, 100)
    EXPECT_NEAR(v[1].y, 110, 1e-4f);
    EXPECT_EQ(backend.Matrices().Depth(), 0u);
    EXPECT_EQ(backend.Matrices().ModelView(), Matrix4x4::Identity());
}

TEST(BaseElementDrawTest, AnExtraTranslationAloneIsAppliedBeforeTheScale) {
    RecordingRenderBackend backend;
    Marker marker;
    marker.translateX = 5;
    marker.Draw();
    EXPECT_EQ(marker.depthWhileDrawing, 1u);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 5);

    backend.ClearRecords();
    marker.scaleX = 2; // about the centre (0, 0) of a 0 x 0 element
    marker.Draw();
    // The other order would give 10 x 2 + 5 = 25.
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[1].x, 30); // (10 + 5) x 2
}

TEST(BaseElementDrawTest, ChildrenInheritTheTransformUnlessTheParentSaysOtherwise) {
    RecordingRenderBackend backend;
    BaseElement parent;
    parent.translateX = 50;
    auto marker = std::make_unique<Marker>();
    parent.AddChild(std::move(marker));
    parent.Draw();
    // The translation reaches the child through the matrix alone; its drawX stays 0, which is what
    // the second draw shows.
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 50);
    backend.ClearRecords();
    // The parent's transform now has to be undone before its children are drawn, instead of after
    // them.
    parent.childsInheritTransform = false;
    parent.Draw();
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 0);
    EXPECT_EQ(backend.Matrices().Depth(), 0u);
}

TEST(BaseElementDrawTest, TheTintIsWhiteWithTheAlphaUnlessTheFullColourIsAsked) {
    RecordingRenderBackend backend;
    Marker marker;
    marker.color = RGBAColor(1, 0, 0, 0.5f);
    marker.Draw();
    // The alpha is truncated, not rounded: 0.5 x 255 = 127.5 gives 127, or 0x7F. Red sits in the
    // lowest byte, as the full tint further down shows.
    EXPECT_EQ(backend.draws[0].currentColor, 0x7FFFFFFFu);
    // The current colour is back to opaque white, so the tint does not leak into whatever is drawn
    // next.
    EXPECT_EQ(backend.CurrentColor(), 0xFFFFFFFFu);
    backend.ClearRecords();
    marker.fullColorTint = true;
    marker.Draw();
    EXPECT_EQ(backend.draws[0].currentColor, 0x7F0000FFu);
}

TEST(BaseElementDrawTest, BlendingModesSetTheirPairAndRestoreThePreviousOne) {
    struct Case {
        int mode;
        bool blending;
        int source, destination;
    };
    const Case cases[] = {{0, true, 770, 771}, {1, true, 1, 771},  {2, true, 770, 1}, {3, true, 1, 1},
                          {4, false, 1, 771},  {-1, true, 1, 771}, {9, true, 1, 771}};
    for (const Case& c : cases) {
        RecordingRenderBackend backend;
        // Sets the pair that each draw has to restore. Modes -1 and 9 match no entry and draw with
        // this pair unchanged; mode 4 keeps the pair too but switches blending off during the
        // draw.
        Renderer::SetBlendFunc(1, 771);
        Marker marker;
        marker.blendingMode = c.mode;
        marker.Draw();
        const auto& draw = backend.draws.at(0);
        EXPECT_EQ(draw.blending, c.blending) << c.mode;
        EXPECT_EQ(draw.blendSource, c.source) << c.mode;
        EXPECT_EQ(draw.blendDestination, c.destination) << c.mode;
        EXPECT_TRUE(backend.BlendingEnabled()) << c.mode;
        EXPECT_EQ(Renderer::BlendSource(), 1) << c.mode;
        EXPECT_EQ(Renderer::BlendDestination(), 771) << c.mode;
    }
}

TEST(BaseElementDrawTest, ATransformChangedDuringTheDrawDoesNotPopTheParentsMatrix) {
    RecordingRenderBackend backend;
    BaseElement parent;
    parent.translateX = 10;
    auto child = std::make_unique<Marker>();
    Marker* marker = child.get();
    parent.AddChild(std::move(child));
    auto late = std::make_unique<Marker>();
    parent.AddChild(std::move(late));
    // The first child starts drawing plain, then gets a rotation before its post-draw.
    struct Rotator : BaseElement {
        Marker* target = nullptr;
        // Draws nothing itself, so it adds no record: index 0 below is the first marker and index
        // 1 the late one.
        void Draw() override { target->rotation = 45; }
    };
    auto rotator = std::make_unique<Rotator>();
    rotator->target = marker;
    marker->AddChild(std::move(rotator));
    // The first marker begins without a push and ends with a rotation set. If the decision to pop
    // were made from the current fields, it would remove the parent's matrix and the late marker
    // would land at 0 instead of 10.
    parent.Draw();
    // The second child is still drawn inside the parent's translation.
    EXPECT_FLOAT_EQ(backend.draws.at(1).vertices[0].x, 10);
    EXPECT_EQ(backend.Matrices().Depth(), 0u);
}
