/*
 * Exercises a rope entry that names the link to cut to free a candy, and the registry that holds
 * such entries. The candy points live in the fixture, so they outlast the ropes built in a test
 * body. A non-null grab stands for a hook rope, a null one for a connector.
 */
#include "core/game/objects/rope_registry.hpp"

#include "core/game/objects/rope.hpp"
#include "core/game/level_test.hpp"

#include <memory>

using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::Grab;
using Vinesnap::GameMain::RopeEntry;
using Vinesnap::GameMain::RopeRegistry;

namespace {

// No Grab lives at this address: it may be stored and compared but not dereferenced.
Grab* FakeGrab() {
    return reinterpret_cast<Grab*>(0x1000);
}

class RopeRegistryTest : public Vinesnap::Testing::LevelTest {
protected:
    ConstrainedPoint first;
    ConstrainedPoint second;
};

TEST_F(RopeRegistryTest, CandyEndNamesTheLinkThatFreesIt) {
    Bungee hookRope;
    // 405 = 3 x 105 + 90 makes four links and five points, so link 5 - 2 = 3 frees the candy at
    // the tail.
    hookRope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 0.0f, 0.0f, &first, 0.0f, 405.0f, 405.0f);
    ASSERT_EQ(hookRope.PointCount(), 5);
    const RopeEntry hookEntry{&hookRope, FakeGrab()};
    EXPECT_TRUE(hookEntry.CutPartForCandy(&first).found);
    EXPECT_EQ(hookEntry.CutPartForCandy(&first).index, 3);
    EXPECT_FALSE(hookEntry.CutPartForCandy(hookRope.head).found);
    EXPECT_FALSE(hookEntry.CutPartForCandy(&second).found);

    Bungee connector;
    connector.InitWithHeadAtXYTailAtTXTYandLength(&first, 0.0f, 0.0f, &second, 300.0f, 0.0f, 300.0f);
    const RopeEntry connectorEntry{&connector, nullptr};
    EXPECT_TRUE(connectorEntry.CutPartForCandy(&first).found);
    EXPECT_EQ(connectorEntry.CutPartForCandy(&first).index, 0);
    EXPECT_EQ(connectorEntry.CutPartForCandy(&second).index, connector.PointCount() - 2);
}

TEST_F(RopeRegistryTest, KeepsRopesInOrderAndForgetsRetiredOnes) {
    Bungee a;
    Bungee b;
    RopeRegistry registry;
    // Null ropes are skipped but a repeated one is kept, leaving a, b, a; one Unregister call then
    // removes both a entries.
    registry.Add(&a, FakeGrab());
    registry.RegisterConnector(&b);
    registry.RegisterConnector(nullptr);
    registry.Add(nullptr, FakeGrab());
    registry.Add(&a, FakeGrab());
    ASSERT_EQ(registry.Entries.size(), 3u);
    EXPECT_EQ(registry.Entries[1].Rope, &b);
    EXPECT_EQ(registry.Entries[1].Grab, nullptr);
    EXPECT_EQ(registry.Unregister(&a), 2);
    EXPECT_EQ(registry.Unregister(&a), 0);
    ASSERT_EQ(registry.Entries.size(), 1u);
    EXPECT_EQ(registry.Entries[0].Rope, &b);
}

} // namespace
