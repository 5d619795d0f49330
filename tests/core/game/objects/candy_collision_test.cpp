#include "core/game/objects/candy_collision.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/level_test.hpp"

#include <cmath>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::CandyCollision;

namespace {

class CandyCollisionTest : public Vinesnap::Testing::LevelTest {
protected:
    // A point at pos moving with velocity v (its last step taken with dt 1/60).
    static void Place(ConstrainedPoint& p, Vector pos, Vector v) {
        p.pos = pos;
        p.v = v;
        p.prevPos = Vector(pos.x - v.x / 60.0f, pos.y - v.y / 60.0f);
    }

    ConstrainedPoint a;
    ConstrainedPoint b;
};

TEST_F(CandyCollisionTest, SlowOverlapIsOnlyPushedApart) {
    // Overlap 5, combined speed 300: 2000 / 300 is about 6.7 > 5.
    Place(a, Vector(0.0f, 0.0f), Vector(150.0f, 0.0f));
    Place(b, Vector(95.0f, 0.0f), Vector(-150.0f, 0.0f));
    const Vector aPrev = a.prevPos;
    CandyCollision::HandleCandyIntersection(a, b, 100.0f);
    EXPECT_FLOAT_EQ(a.pos.x, -2.5f);
    EXPECT_FLOAT_EQ(b.pos.x, 97.5f);
    EXPECT_EQ(a.v.x, 150.0f);
    EXPECT_EQ(b.v.x, -150.0f);
    EXPECT_EQ(a.prevPos.x, aPrev.x);
}

TEST_F(CandyCollisionTest, HardImpactExchangesVelocitiesAlongTheLine) {
    // Overlap 5, combined speed 500: 2000 / 500 = 4 <= 5.
    Place(a, Vector(0.0f, 0.0f), Vector(250.0f, 40.0f));
    Place(b, Vector(95.0f, 0.0f), Vector(-250.0f, 0.0f));
    const float along = 95.0f / 100.0f; // |m|: the line divided by the contact distance
    CandyCollision::HandleCandyIntersection(a, b, 100.0f);
    // Along the line each takes the other's component scaled by |m|^2; across it keeps its own
    // component scaled the same way.
    EXPECT_NEAR(a.v.x, -250.0f * along * along, 1e-3);
    EXPECT_NEAR(a.v.y, 40.0f * along * along, 1e-3);
    EXPECT_NEAR(b.v.x, 250.0f * along * along, 1e-3);
    EXPECT_NEAR(b.v.y, 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(a.pos.x, -2.5f);
    // The next Verlet step carries the new velocity.
    EXPECT_FLOAT_EQ(a.pos.x - a.prevPos.x, a.v.x / 60.0f);
    EXPECT_FLOAT_EQ(b.pos.y - b.prevPos.y, b.v.y / 60.0f);
}

TEST_F(CandyCollisionTest, PointsAtOnePlaceStayAndStopOnAHardImpact) {
    Place(a, Vector(10.0f, 10.0f), Vector(300.0f, 0.0f));
    Place(b, Vector(10.0f, 10.0f), Vector(0.0f, 300.0f));
    CandyCollision::HandleCandyIntersection(a, b, 100.0f);
    EXPECT_EQ(a.pos.x, 10.0f);
    EXPECT_EQ(b.pos.y, 10.0f);
    EXPECT_EQ(a.v.x, 0.0f);
    EXPECT_EQ(b.v.y, 0.0f);
    EXPECT_FALSE(std::isnan(a.prevPos.x));
}

TEST_F(CandyCollisionTest, ContactDistanceOfZeroNeverTouches) {
    Place(a, Vector(10.0f, 10.0f), Vector(300.0f, 0.0f));
    Place(b, Vector(10.0f, 10.0f), Vector(0.0f, 0.0f));
    for (const float c : {0.0f, -5.0f, std::nanf("")}) {
        CandyCollision::HandleCandyIntersection(a, b, c);
        EXPECT_EQ(a.pos.x, 10.0f);
        EXPECT_EQ(a.v.x, 300.0f);
    }
}

TEST_F(CandyCollisionTest, NudgeIsMinusTheRelativeStepScaled) {
    Place(a, Vector(0.0f, 0.0f), Vector(60.0f, 120.0f)); // stepped (1, 2)
    Place(b, Vector(50.0f, 0.0f), Vector(-60.0f, 0.0f)); // stepped (-1, 0)
    const Vector impulse = CandyCollision::HtmlNudgeImpulse(a, b);
    EXPECT_FLOAT_EQ(impulse.x, -1.0f * 62.5f - 1.0f * 62.5f);
    EXPECT_FLOAT_EQ(impulse.y, -2.0f * 75.0f);
}

} // namespace
