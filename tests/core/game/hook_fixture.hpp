/*
 * Sets up hook tests: atlases for the pictures, a sound recorder, a candy point, and helpers that
 * build a hook on its axis and tie a rope from it to the candy. The level context is reset before
 * anything else is prepared. A test makes its hook first and then gives it a rope.
 */
#pragma once

#include "core/game/objects/grab_axis_resolver.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"

#include <memory>

namespace Vinesnap::Testing {

// A level with the hook pictures, recorded sounds (sound on) and one candy point at (500, 600).
class HookTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_hook", 15);
        textures.Add("obj_hook_chain", 2);
        textures.Add("obj_hook_auto_chain", 2);
        textures.Add("obj_sticker", 5);
        textures.Add("obj_gun", 11);
        textures.Add("obj_spider", 11);
        textures.Add("obj_bee", 6);
        candy.pos = Framework::Core::Vector(500.0f, 600.0f);
        candy.prevPos = candy.pos;
    }

    // A hook at (500, 200) assembled the way the level loader does it.
    std::unique_ptr<GameMain::Grab> MakeHook(const GameMain::GrabAxisRequest& request,
                                             GameMain::HookModifiers modifiers = GameMain::HookModifiers::None) {
        auto hook = std::make_unique<GameMain::Grab>();
        hook->x = 500.0f;
        hook->y = 200.0f;
        hook->bindPosition = hook->Position();
        hook->modifiers = modifiers;
        GameMain::GrabAxisRequest placed = request;
        // The request's own x and y are overwritten, so callers need not fill them in.
        placed.x = hook->x;
        placed.y = hook->y;
        hook->InstallAxis(GameMain::GrabAxisResolver::Resolve(placed, false));
        return hook;
    }

    void GiveRope(GameMain::Grab& hook, float length) {
        auto rope = hook.MakeRopeTo(&candy, length);
        hook.SetRope(rope);
        // The hook must have taken the rope over, leaving the local pointer null. A failed ASSERT
        // here leaves only this helper; the calling test runs on.
        ASSERT_EQ(rope, nullptr);
    }

    GameTextures textures;
    RecordingObjectServices services;
    Framework::Physics::ConstrainedPoint candy;
};

} // namespace Vinesnap::Testing
