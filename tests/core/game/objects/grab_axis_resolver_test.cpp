/*
 * Checks how GrabAxisResolver turns the loose attributes of a hook into separate choices: where
 * its rope comes from, how its anchor moves, and whether it has a mount and a wheel. Several
 * attributes can be set at once, so the tests fill in rivals together and then clear the winner to
 * see which comes next.
 */
#include "core/game/objects/grab_axis_resolver.hpp"

#include "core/game/level_test.hpp"

using Vinesnap::GameMain::AutoRadiusSource;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::GrabAxisResolver;
using Vinesnap::GameMain::GunSource;
using Vinesnap::GameMain::PathMotion;
using Vinesnap::GameMain::PreAttachedSource;
using Vinesnap::GameMain::RailMotion;
using Vinesnap::GameMain::StaticMotion;

namespace {

using GrabAxisResolverTest = Vinesnap::Testing::LevelTest;

TEST_F(GrabAxisResolverTest, RopeSourceIsGunThenReachThenLevelRope) {
    GrabAxisRequest request;
    // Both the gun and a valid radius are set, so this shows that the gun wins.
    request.isGun = true;
    request.radius = 90.0f;
    EXPECT_TRUE(std::holds_alternative<GunSource>(GrabAxisResolver::Resolve(request, false).ropeSource));
    request.isGun = false;
    const auto reach = GrabAxisResolver::Resolve(request, false);
    ASSERT_TRUE(std::holds_alternative<AutoRadiusSource>(reach.ropeSource));
    EXPECT_EQ(std::get<AutoRadiusSource>(reach.ropeSource).radius, 90.0f);
    // A missing radius attribute reads as 0: a reach hook that catches within 42.
    request.radius = 0.0f;
    EXPECT_TRUE(std::holds_alternative<AutoRadiusSource>(GrabAxisResolver::Resolve(request, false).ropeSource));
    // Only the negative radius stands for a rope from the level; 0 is still a reach.
    request.radius = -1.0f;
    EXPECT_TRUE(std::holds_alternative<PreAttachedSource>(GrabAxisResolver::Resolve(request, false).ropeSource));
}

TEST_F(GrabAxisResolverTest, MotionIsPathThenRailThenStatic) {
    GrabAxisRequest request;
    request.hasMover = true;
    // A path and a rail length are both given, and the path wins.
    request.moveLength = 300.0f;
    EXPECT_TRUE(std::holds_alternative<PathMotion>(GrabAxisResolver::Resolve(request, false).anchorMotion));
    request.hasMover = false;
    request.x = 500.0f;
    request.y = 200.0f;
    // The offset is how far along the rail the hook starts. The minimum is 500 - 100 = 400 and the
    // maximum 400 + 300 = 700. A vertical rail does the same from y: 200 - 100 = 100 and 100 + 300
    // = 400.
    request.moveOffset = 100.0f;
    const auto horizontal = GrabAxisResolver::Resolve(request, false);
    ASSERT_TRUE(std::holds_alternative<RailMotion>(horizontal.anchorMotion));
    EXPECT_EQ(std::get<RailMotion>(horizontal.anchorMotion).minimum, 400.0f);
    EXPECT_EQ(std::get<RailMotion>(horizontal.anchorMotion).maximum, 700.0f);
    request.moveVertical = true;
    const auto vertical = GrabAxisResolver::Resolve(request, false);
    EXPECT_EQ(std::get<RailMotion>(vertical.anchorMotion).minimum, 100.0f);
    EXPECT_EQ(std::get<RailMotion>(vertical.anchorMotion).maximum, 400.0f);
    // A rail of no length is no rail, even with the offset and direction still set.
    request.moveLength = 0.0f;
    EXPECT_TRUE(std::holds_alternative<StaticMotion>(GrabAxisResolver::Resolve(request, false).anchorMotion));
}

TEST_F(GrabAxisResolverTest, StickerAndWheelComeOnlyWhenAskedFor) {
    GrabAxisRequest request;
    auto plain = GrabAxisResolver::Resolve(request, true);
    EXPECT_EQ(plain.mount, nullptr);
    EXPECT_EQ(plain.wheel, nullptr);
    request.isKickable = true;
    request.hasWheel = true;
    auto kicked = GrabAxisResolver::Resolve(request, true);
    ASSERT_NE(kicked.mount, nullptr);
    EXPECT_FALSE(kicked.mount->IsMounted);
    EXPECT_EQ(kicked.mount->stains, 10);
    EXPECT_EQ(kicked.mount->stickTimer, -1.0f);
    ASSERT_NE(kicked.wheel, nullptr);
    EXPECT_EQ(kicked.wheel->operatingTouch, -1);
    EXPECT_TRUE(kicked.wheel->armScaleActive);
    // The second argument decides the mount's starting state: true leaves it unmounted, false
    // mounted. It does not bring a mount into being by itself, as the plain request shows.
    EXPECT_TRUE(GrabAxisResolver::Resolve(request, false).mount->IsMounted);
}

} // namespace
