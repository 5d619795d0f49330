#include "core/game/objects/rope.hpp"

#include "core/game/level_test.hpp"

#include <optional>

using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Bungee;

namespace {

class RopeCuttingTest : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Straight down from (500, 100): the links start evenly spread (y = 205, 310, 415), the
        // candy at 520.
        candy.pos = Vector(500.0f, 520.0f);
        rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 500.0f, 100.0f, &candy, 500.0f, 520.0f, 420.0f);
        rope.head->pin = rope.head->pos;
    }

    ConstrainedPoint candy;
    Bungee rope;
};

TEST_F(RopeCuttingTest, SwipeCutsTheFirstSegmentItCrosses) {
    ASSERT_EQ(rope.PointCount(), 5);
    const struct {
        float y;
        int segment;
    } cases[] = {{150.0f, 0}, {250.0f, 1}, {350.0f, 2}, {500.0f, 3}, {60.0f, -1}, {600.0f, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(rope.SwipeHitSegment(Vector(400.0f, c.y), Vector(600.0f, c.y), std::nullopt), c.segment) << c.y;
    }
    // A swipe along the rope touches its first segment.
    EXPECT_EQ(rope.SwipeHitSegment(Vector(500.0f, 0.0f), Vector(500.0f, 600.0f), std::nullopt), 0);
    // A zero-length line on a point of the rope hits the first segment whose line passes through it.
    EXPECT_EQ(rope.SwipeHitSegment(Vector(500.0f, 310.0f), Vector(500.0f, 310.0f), std::nullopt), 0);
}

TEST_F(RopeCuttingTest, SwipeThroughTheExclusionSquareCutsNothingAnywhere) {
    const Rectangle wheel(390.0f, -10.0f, 220.0f, 220.0f);
    // A long diagonal that crosses the rope far below the hook (at y 409) but also the square.
    EXPECT_EQ(rope.SwipeHitSegment(Vector(450.0f, 0.0f), Vector(560.0f, 900.0f), std::nullopt), 2);
    EXPECT_EQ(rope.SwipeHitSegment(Vector(450.0f, 0.0f), Vector(560.0f, 900.0f), wheel), -1);
    // Away from the square the rope is snipped as usual.
    EXPECT_EQ(rope.SwipeHitSegment(Vector(400.0f, 450.0f), Vector(600.0f, 450.0f), wheel), 3);
}

} // namespace
