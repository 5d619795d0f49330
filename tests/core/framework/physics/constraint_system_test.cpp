/*
 * Checks how a constraint system owns and frees its points, and how a chain of points behaves when
 * it is stepped many times. The ownership tests mix points made by CreatePoint with a candy that
 * lives outside the system, because the parts list holds plain pointers to both kinds. The chain
 * tests build a Chain, set up its head, call Step in a loop and then compare positions. Step moves
 * the points first and runs the relaxation passes afterwards, so the positions compared are those
 * the constraints have already corrected.
 */
#include "core/framework/physics/constraint_system.hpp"

#include "core/framework/physics/physics_test.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::ConstraintSystem;
using Vinesnap::Framework::Physics::ConstraintType;

using ConstraintSystemTest = Vinesnap::Testing::PhysicsTest;
using ChainPhysicsTest = Vinesnap::Testing::PhysicsTest;

namespace {

constexpr float LinkLength = 105.0f;

// A rope-like chain: a head, links of weight 0.02 each tied to the point before, and a candy of
// weight 1 at the end, laid out along the given direction.
struct Chain {
    // Declared before candy, so candy is destroyed first, while the system still exists. The parts
    // list keeps the address of the candy member, so a Chain has to stay where it was built: a
    // copied list would still point at the candy of its source.
    ConstraintSystem system;
    ConstrainedPoint candy;

    // Makes links + 1 points and then the candy: with links = 19 there are 20 owned points and 21
    // parts, and the candy sits 20 steps from the head. The count must not be negative, since the
    // candy is tied to the last point the loop made.
    Chain(int links, Vector head, Vector step) {
        system.relaxationTimes = 30;
        ConstrainedPoint* previous = nullptr;
        for (int i = 0; i <= links; ++i) {
            ConstrainedPoint* point = system.CreatePoint();
            point->SetWeight(0.02f);
            point->pos = Vector(head.x + step.x * static_cast<float>(i), head.y + step.y * static_cast<float>(i));
            // The head has no point before it, so it gets no constraint of its own; a test that
            // wants it held sets its pin.
            if (previous != nullptr) {
                point->AddConstraintwithRestLengthofType(previous, LinkLength, ConstraintType::Distance);
            }
            system.parts.push_back(point);
            previous = point;
        }
        candy.pos = Vector(previous->pos.x + step.x, previous->pos.y + step.y);
        candy.AddConstraintwithRestLengthofType(previous, LinkLength, ConstraintType::Distance);
        system.parts.push_back(&candy);
    }

    ConstrainedPoint& Head() { return *system.parts.front(); }

    // One world step the way a rope takes it: every point but the tail steps, then the passes.
    void Step(float dt) {
        const std::size_t count = system.parts.size();
        // Writing i + 1 < count leaves out the candy at the end and also holds for an empty list,
        // where count - 1 would wrap to a huge number.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            system.parts[i]->Qcpupdate(dt, 1.0f);
        }
        candy.Update(dt);
        for (int pass = 0; pass < system.relaxationTimes; ++pass) {
            for (ConstrainedPoint* point : system.parts) {
                point->SatisfyConstraints();
            }
        }
    }
};

} // namespace

// Each later point stores the address of the first in its constraint. If growing the storage moved
// the points, those addresses and the local pointer would dangle.
TEST_F(ConstraintSystemTest, CreatedPointsKeepTheirAddressesWhileTheListGrows) {
    ConstraintSystem system;
    ConstrainedPoint* first = system.CreatePoint();
    first->pos = Vector(1.0f, 2.0f);
    std::vector<ConstrainedPoint*> later;
    for (int i = 0; i < 1000; ++i) {
        later.push_back(system.CreatePoint());
        later.back()->AddConstraintwithRestLengthofType(first, 1.0f, ConstraintType::Distance);
    }
    EXPECT_EQ(first->pos.x, 1.0f);
    EXPECT_EQ(later.back()->Constraints().front().cp, first);
    EXPECT_TRUE(system.OwnsPoint(first));
}

TEST_F(ConstraintSystemTest, DestroyingAnOwnedPointUnlinksItAndTakesItOutOfParts) {
    ConstraintSystem system;
    ConstrainedPoint candy; // owned by a level object, not by the system
    ConstrainedPoint* link = system.CreatePoint();
    system.parts = {link, &candy};
    candy.AddConstraintwithRestLengthofType(link, LinkLength, ConstraintType::Distance);

    // A refused call must leave the candy in parts: the size of 1 checked below counts it after
    // link alone has gone.
    EXPECT_FALSE(system.DestroyPoint(&candy));
    EXPECT_TRUE(system.DestroyPoint(link));
    ASSERT_EQ(system.parts.size(), 1u);
    EXPECT_EQ(system.parts.front(), &candy);
    EXPECT_TRUE(candy.Constraints().empty());
}

// The two points constrain each other, so Dispose must also remove the candy's constraint on link.
// If it stayed, the calls made after reset() would follow a pointer to a freed point.
TEST_F(ConstraintSystemTest, DisposeFreesOwnedPointsAndLeavesOthersUsable) {
    auto system = std::make_unique<ConstraintSystem>();
    ConstrainedPoint candy;
    ConstrainedPoint* link = system->CreatePoint();
    link->AddConstraintwithRestLengthofType(&candy, LinkLength, ConstraintType::Distance);
    candy.AddConstraintwithRestLengthofType(link, LinkLength, ConstraintType::Distance);
    system->parts = {link, &candy};

    system->Dispose(true);
    EXPECT_TRUE(system->parts.empty());
    EXPECT_FALSE(candy.IsDisposed());
    EXPECT_TRUE(candy.Constraints().empty());
    system.reset();
    candy.Update(0.016f);
    candy.SatisfyConstraints();
}

TEST_F(ConstraintSystemTest, TheBaseSystemHasNothingToDraw) {
    ConstraintSystem system;
    EXPECT_THROW(system.Draw(), std::logic_error);
}

TEST_F(ChainPhysicsTest, AFreeChainFallsAsOneBodyAndKeepsItsLinks) {
    // The links start at exactly their rest length, so part i should keep x = 105 x i, which is
    // 2100 for the candy at index 20.
    Chain chain(19, Vector(0.0f, 0.0f), Vector(LinkLength, 0.0f));
    chain.Head().disableGravity = false;
    for (int step = 1; step <= 10; ++step) {
        chain.Step(0.016f);
    }
    // Links and candy take the same acceleration (0.016 x 0.016 = dt x dt here), so no constraint
    // ever acts: every point falls sum(1..10) x 784 x 0.016^2 = 11.04 units.
    const float fallen = 55.0f * 784.0f * (0.016f * 0.016f);
    for (std::size_t i = 0; i < chain.system.parts.size(); ++i) {
        EXPECT_NEAR(chain.system.parts[i]->pos.y, fallen, 1e-3f) << i;
        EXPECT_NEAR(chain.system.parts[i]->pos.x, LinkLength * static_cast<float>(i), 1e-3f) << i;
    }
}

TEST_F(ChainPhysicsTest, AChainHangingStraightDownStaysStraightBelowItsPin) {
    Chain chain(19, Vector(0.0f, 0.0f), Vector(0.0f, LinkLength));
    chain.Head().pin = chain.Head().pos;
    for (int step = 0; step < 600; ++step) {
        chain.Step(0.016f);
    }
    EXPECT_EQ(chain.Head().pos.y, 0.0f);
    for (const ConstrainedPoint* point : chain.system.parts) {
        // An exact comparison works here because the points all start at x = 0 and gravity is
        // vertical, so nothing has a sideways part to round.
        EXPECT_EQ(point->pos.x, 0.0f);
    }
    // The heavy candy stretches the light links only a little.
    EXPECT_GT(chain.candy.pos.y, 20.0f * LinkLength);
    // The candy has to end between 2100, the unstretched length, and 2205.
    EXPECT_LT(chain.candy.pos.y, 20.0f * LinkLength * 1.05f);
}

TEST_F(ChainPhysicsTest, ASwingingChainStaysInOnePiece) {
    Chain chain(19, Vector(0.0f, 0.0f), Vector(LinkLength, 0.0f));
    chain.Head().pin = chain.Head().pos;
    for (int step = 0; step < 2000; ++step) {
        chain.Step(0.016f);
    }
    EXPECT_EQ(chain.Head().pos.x, 0.0f);
    EXPECT_EQ(chain.Head().pos.y, 0.0f);
    for (std::size_t i = 1; i < chain.system.parts.size(); ++i) {
        // Neighbours in parts are tied to each other, so this is the current length of one link;
        // it may reach just under 126 against a rest length of 105.
        const float link = MathHelper::VectDistance(chain.system.parts[i]->pos, chain.system.parts[i - 1]->pos);
        EXPECT_LT(link, LinkLength * 1.2f) << i;
    }
    // The head is pinned at the origin, so the length of the candy's position is its distance from
    // the head, limited to 2520.
    EXPECT_LT(MathHelper::VectLength(chain.candy.pos), 20.0f * LinkLength * 1.2f);
}

TEST_F(ChainPhysicsTest, TheSameChainReplaysToTheSameBits) {
    auto run = [] {
        // Each step is (84, 20), about 86.3 units long and shorter than the rest length, so the
        // constraints have work to do from the first pass.
        Chain chain(19, Vector(300.0f, 100.0f), Vector(LinkLength * 0.8f, 20.0f));
        chain.Head().pin = chain.Head().pos;
        chain.candy.ApplyImpulseDelta(Vector(500.0f, -200.0f), 0.016f);
        for (int step = 0; step < 240; ++step) {
            chain.Step(0.016f * 1.4f);
        }
        return chain.candy.pos;
    };
    const Vector first = run();
    const Vector second = run();
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
}
