/*
 * Checks how boxes place children, how a scaled group converts touches, how rectangles are drawn
 * and how the painted area of a tree is measured. Boxes arrange a child when it is added, using
 * the spacing and alignment set beforehand, and grow along their own direction. The group and the
 * measurement both work with scaling about an element's centre, the first undoing it for touches
 * and the second applying it to image bounds.
 */
#include "core/framework/visual/layout_box.hpp"

#include "core/framework/visual/color_rect.hpp"
#include "core/framework/visual/design_extent.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/rectangle_element.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

constexpr std::int8_t kTopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;

// Elements built here have a size but no content, which is enough for layout and, in the measuring
// tests, shows that size alone does not count as painted.
template <class T = BaseElement> std::unique_ptr<T> Sized(int w, int h) {
    auto element = std::make_unique<T>();
    element->width = w;
    element->height = h;
    return element;
}

// Remembers where touches reached it.
struct TouchProbe : BaseElement {
    bool OnTouchDownXY(float touchX, float touchY) override {
        seen.emplace_back(touchX, touchY);
        // Claims the touch, so the group's own return value shows that the child's answer was
        // passed up.
        return true;
    }
    std::vector<Vector> seen;
};

TEST(LayoutBoxTest, AnHBoxLinesChildrenUpAndGrowsToTheRow) {
    HBox box;
    // Spacing and alignment are set before the children because positions are read below without a
    // Draw in between.
    box.spacing = 10;
    box.align = BaseElement::AnchorVCenter;
    box.height = 80;
    box.AddChild(Sized(50, 20));
    box.AddChild(Sized(30, 40));
    EXPECT_FLOAT_EQ(box.GetChild(0)->x, 0);
    // The second child starts after the first and the gap, 50 + 10 = 60, and the row ends at 60 +
    // 30 = 90 with no gap after the last child.
    EXPECT_FLOAT_EQ(box.GetChild(1)->x, 60);
    // 17 joins the left bit, 1, with the vertical-centre bit, 16. Both anchors get it, so the
    // child's middle sits on the box's middle: (80 - 40) / 2 = 20.
    EXPECT_EQ(box.GetChild(1)->anchor, 17);
    EXPECT_EQ(box.GetChild(1)->parentAnchor, 17);
    EXPECT_EQ(box.width, 90);
    EXPECT_EQ(box.height, 80);
    box.Draw();
    EXPECT_FLOAT_EQ(box.GetChild(1)->drawY, 20) << "centred on the box";

    HBox overlapping;
    // Negative spacing is allowed and makes neighbours overlap: 20 - 5 = 15, for a total of 35.
    overlapping.spacing = -5;
    overlapping.AddChild(Sized(20, 10));
    overlapping.AddChild(Sized(20, 10));
    EXPECT_FLOAT_EQ(overlapping.GetChild(1)->x, 15);
    EXPECT_EQ(overlapping.width, 35);
    EXPECT_EQ(overlapping.GetChild(0)->anchor, kTopLeft);
}

TEST(LayoutBoxTest, AVBoxStacksChildrenAndLeavesAnchorsOfUnknownAlignments) {
    struct Case {
        int align;
        std::int8_t anchors; // -1: the child's own
    };
    // The expected values are the top bit, 8, joined with left 1, right 4 or horizontal centre 2.
    // Alignment 7 matches none of the three, so the child keeps its own anchors.
    for (const Case c : {Case{BaseElement::AnchorLeft, 9}, Case{BaseElement::AnchorRight, 12},
                         Case{BaseElement::AnchorHCenter, 10}, Case{7, -1}}) {
        VBox box;
        box.spacing = 4;
        box.align = c.align;
        box.width = 300;
        auto child = Sized(10, 25);
        // 36 differs from the three expected values, so an untouched anchor can be told from an
        // assigned one.
        child->anchor = 36;
        child->parentAnchor = 36;
        box.AddChild(std::move(child));
        box.AddChild(Sized(10, 15));
        // 25 + 4 = 29 places the second child and 29 + 15 = 44 gives the height. The width of 300
        // is left alone, as a column grows downwards only.
        EXPECT_FLOAT_EQ(box.GetChild(1)->y, 29) << c.align;
        EXPECT_EQ(box.height, 44) << c.align;
        EXPECT_EQ(box.width, 300) << c.align;
        const std::int8_t expected = c.anchors == -1 ? std::int8_t(36) : c.anchors;
        EXPECT_EQ(box.GetChild(0)->anchor, expected) << c.align;
        EXPECT_EQ(box.GetChild(0)->parentAnchor, expected) << c.align;
    }
}

TEST(LayoutBoxTest, AFittedGroupMapsTouchesThroughItsScaleAboutItsCentre) {
    FittedGroup group;
    group.x = 100;
    group.width = 200;
    group.height = 100;
    group.scaleX = 0.5f;
    group.scaleY = 2;
    auto owned = std::make_unique<TouchProbe>();
    TouchProbe& probe = *owned;
    group.AddChild(std::move(owned));
    RecordingRenderBackend backend;
    // Drawing first settles the group's draw position, from which its centre at (200, 50) is taken
    // for the touch below.
    group.Draw();
    EXPECT_TRUE(group.OnTouchDownXY(150, 10));
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_FLOAT_EQ(probe.seen[0].x, 100); // (150 - 200) / 0.5 + 200
    EXPECT_FLOAT_EQ(probe.seen[0].y, 30);  // (10 - 50) / 2 + 50
    group.scaleX = 0;
    // A scale of zero cannot be divided out, so the coordinate comes back unchanged.
    EXPECT_FLOAT_EQ(group.ToDesignX(150), 150);
}

TEST(LayoutBoxTest, RectanglesFillOrOutlineTheirBox) {
    RecordingRenderBackend backend;
    ColorRect fill;
    fill.x = 10;
    fill.y = 20;
    fill.width = 30;
    fill.height = 40;
    fill.rectColor = RGBAColor(1, 0, 0, 1);
    fill.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].kind, DrawKind::ColoredStrip);
    EXPECT_EQ(backend.draws[0].vertices[0].color, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[3].x, 40);
    // Vertex 3 is the corner opposite the origin: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[3].y, 60);

    backend.ClearRecords();
    RectangleElement outline;
    outline.solid = false;
    outline.width = 5;
    outline.height = 5;
    outline.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].kind, DrawKind::LineStrip);
    // The outline must leave the current colour white for the next draw.
    EXPECT_EQ(backend.CurrentColor(), 0xFFFFFFFFu);
}

// No render backend is created here: measuring works from positions and sizes without drawing.
class DesignExtentTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddImage("images/box", 64, 64, {FakeQuad{Rectangle(0, 0, 40, 20), Vector(0, 0), std::nullopt}});
        texture = assets.LoadTexture("images/box");
    }
    std::unique_ptr<Image> MakeImage(float x, float y) {
        auto image = std::make_unique<Image>();
        image->InitWithTexture(texture.get());
        // Ties x and y to the parent's top left corner, so the expected extents can be worked out
        // by plain addition.
        image->parentAnchor = kTopLeft;
        image->x = x;
        image->y = y;
        return image;
    }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> texture;
};

TEST_F(DesignExtentTest, MeasuresScaledImagesRelativeToTheElement) {
    BaseElement root;
    root.x = 5;
    root.y = 7;
    // Puts the root's draw position at (5, 7), which is subtracted from the measured area.
    root.CalculateTopLeft();
    auto image = MakeImage(5, 3); // drawn at (10, 10)
    // The 40 wide image spans 10 to 50 with its centre at 30; doubling about that centre gives -10
    // to 70, a width of 80.
    image->scaleX = 2;
    root.AddChild(std::move(image));
    const Rectangle extent = DesignExtent::Measure(&root);
    EXPECT_FLOAT_EQ(extent.x, -10 - 5);
    EXPECT_FLOAT_EQ(extent.y, 10 - 7);
    EXPECT_FLOAT_EQ(extent.width, 80);
    EXPECT_FLOAT_EQ(extent.height, 20);
}

TEST_F(DesignExtentTest, SkipsInvisibleSubtreesAndRectangleSubclasses) {
    struct Panel : RectangleElement {};
    BaseElement root;
    auto hidden = Sized(10, 10);
    hidden->visible = false;
    // Placed far away so that counting it by mistake would stretch the extent well beyond 40 x 20.
    hidden->AddChild(MakeImage(500, 500));
    root.AddChild(std::move(hidden));
    // The panel's own 1000 x 1000 box is not counted, yet its child image is, so skipping applies
    // to the element and not to what lies below it.
    auto panel = Sized<Panel>(1000, 1000);
    panel->parentAnchor = kTopLeft;
    panel->AddChild(MakeImage(0, 0));
    root.AddChild(std::move(panel));
    const Rectangle extent = DesignExtent::Measure(&root);
    EXPECT_FLOAT_EQ(extent.width, 40);
    EXPECT_FLOAT_EQ(extent.height, 20);
    EXPECT_TRUE(DesignExtent::Paints(Sized<RectangleElement>(1, 1).get()));
    // The type has to match exactly: a class derived from RectangleElement is not taken as
    // painting.
    EXPECT_FALSE(DesignExtent::Paints(Sized<Panel>(1, 1).get()));
}

TEST_F(DesignExtentTest, NothingPaintedMeasuresAsTheZeroRectangle) {
    BaseElement root;
    root.x = 50;
    root.AddChild(Sized(100, 100));
    const Rectangle extent = DesignExtent::Measure(&root);
    // An empty result is not shifted by the root's position, which would have given -50; a null
    // root gives the same zero rectangle.
    EXPECT_EQ(extent.x, 0);
    EXPECT_EQ(extent.width, 0);
    EXPECT_EQ(DesignExtent::Measure(nullptr).height, 0);
}

} // namespace
