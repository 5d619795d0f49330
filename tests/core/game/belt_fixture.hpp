#pragma once

#include "core/game/hook_fixture.hpp"
#include "core/game/objects/conveyor_belt.hpp"
#include "core/game/transporter_test_item.hpp"

#include <memory>

namespace Vinesnap::Testing {

// Hooks, the belt pictures (quad 4, the surface tile, is 32 long) and a monotonic clock that only
// the test moves.
class BeltTest : public HookTest {
protected:
    static constexpr float BeltX = 100.0f;
    static constexpr float BeltY = 500.0f;
    static constexpr float Length = 600.0f;
    static constexpr float Width = 80.0f;

    void SetUp() override {
        HookTest::SetUp();
        textures.Add("obj_conveyor", 7);
        GameMain::ConveyorBelt::SetMonotonicClock([this] { return now; });
    }
    void TearDown() override {
        GameMain::ConveyorBelt::SetMonotonicClock(nullptr);
        HookTest::TearDown();
    }

    // A level belt from (100, 500) along +x: local u = x - 100, v = 500 - y.
    static std::unique_ptr<GameMain::ConveyorBelt> MakeBelt(bool manual, float speed = 0.0f, float angle = 0.0f,
                                                            float x = BeltX, float y = BeltY) {
        auto belt = std::make_unique<GameMain::ConveyorBelt>();
        belt->InitializeBelt(0, x, y, Length, Width, angle, manual, speed);
        return belt;
    }

    // An item of radius 40 at belt position u on the centre line of the default belt.
    static std::unique_ptr<TestBeltItem>
    ItemAt(float u, GameMain::LevelObjectKind kind = GameMain::LevelObjectKind::Star, float radius = 40.0f) {
        auto item = std::make_unique<TestBeltItem>(kind, radius);
        item->PlaceAt(BeltX + u, BeltY);
        return item;
    }

    double now = 1.0;
};

} // namespace Vinesnap::Testing
