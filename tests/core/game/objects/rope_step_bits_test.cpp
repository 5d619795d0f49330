// Replays depend on the rope step giving the same bits on every build and machine. This test runs
// a long, busy simulation (several ropes, shared candies, a candy-linking rope, cuts, pinned points,
// reeling, a moved anchor, gravity switched about) and folds the bits of every point's position
// into one hash per step; the golden values were taken from the plain sequential relaxation.
#include "core/game/objects/rope.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/global_gravity.hpp"
#include "core/game/level_test.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::GlobalGravity;
using Vinesnap::GameMain::Bungee;

namespace {

class BitHash {
public:
    void Add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value_ = (value_ ^ ((word >> (8 * i)) & 0xFFu)) * 1099511628211ull;
        }
    }
    void Add(float f) { Add(std::bit_cast<std::uint32_t>(f)); }
    void Add(const Vector& v) {
        Add(v.x);
        Add(v.y);
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

struct BusyLevel {
    explicit BusyLevel(float stepSeconds) : dt(stepSeconds) {
        for (const Vector at : {Vector(700, 900), Vector(1300, 800), Vector(1900, 950)}) {
            auto candy = std::make_unique<ConstrainedPoint>();
            candy->pos = at;
            candy->prevPos = at;
            candies.push_back(std::move(candy));
        }
        // Candy 0 hangs from two hooks, candy 1 from one and from candy 0 by a linking rope,
        // candy 2 from one hook; one rope hangs free with a tail of its own.
        HookRope(candies[0].get(), 420, 250, 520);
        HookRope(candies[0].get(), 1000, 300, 430);
        HookRope(candies[1].get(), 1250, 150, 560);
        auto link = std::make_unique<Bungee>();
        link->InitWithHeadAtXYTailAtTXTYandLength(candies[0].get(), candies[0]->pos.x, candies[0]->pos.y,
                                                  candies[1].get(), candies[1]->pos.x, candies[1]->pos.y, 380);
        ropes.push_back(std::move(link));
        HookRope(candies[2].get(), 2200, 200, 700);
        auto free = std::make_unique<Bungee>();
        free->InitWithHeadAtXYTailAtTXTYandLength(nullptr, 2400, 100, nullptr, 2100, 300, 330);
        free->head->pin = free->head->pos;
        ropes.push_back(std::move(free));
    }

    void HookRope(ConstrainedPoint* candy, float x, float y, float length) {
        auto rope = std::make_unique<Bungee>();
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, x, y, candy, candy->pos.x, candy->pos.y, length);
        rope->head->pin = rope->head->pos;
        ropes.push_back(std::move(rope));
    }

    static void Cut(Bungee& rope, int link, bool immediate) {
        rope.cutLink = link;
        rope.fadeLeft = immediate ? 0.0f : Bungee::CutFadeSeconds;
        rope.cutPending = !immediate;
        if (immediate) {
            rope.RemovePart(link);
        }
    }

    void Events(int step) {
        switch (step) {
        case 150:
            candies[0]->ApplyImpulseDelta(Vector(900, -400), 0.016f);
            break;
        case 260:
            // Something grabs the middle of the free rope for a while.
            pinned = ropes[5]->parts[2];
            pinned->pin = pinned->pos;
            break;
        case 330:
            Cut(*ropes[1], 2, false);
            break;
        case 420:
            ropes[4]->Roll(160);
            break;
        case 480:
            pinned->pin = Vector(ConstrainedPoint::NotPinned, ConstrainedPoint::NotPinned);
            break;
        case 560:
            ropes[4]->RollBack(95);
            break;
        case 640:
            ropes[2]->MoveAnchor(Vector(1285, 130));
            break;
        case 700:
            GlobalGravity::Publish(Vector(260, 540));
            break;
        case 820:
            Cut(*ropes[3], 0, true);
            break;
        case 900:
            GlobalGravity::Publish(Vector(0, 0));
            candies[2]->ApplyImpulseDelta(Vector(-600, -900), 0.016f);
            break;
        case 1010:
            GlobalGravity::Publish(Vector(0, 784));
            break;
        case 1100:
            Cut(*ropes[0], ropes[0]->PointCount() - 2, false);
            break;
        case 1250:
            Cut(*ropes[5], 1, false);
            break;
        default:
            break;
        }
    }

    // The scene's order: candies first, then every rope still intact or fading.
    void Step(int step) {
        Events(step);
        for (auto& candy : candies) {
            candy->Update(dt);
        }
        for (auto& rope : ropes) {
            if (!rope->IsCut() || rope->fadeLeft != 0.0f) {
                rope->Update(dt, 1.0f);
            }
        }
    }

    void HashInto(BitHash& hash) const {
        for (const auto& rope : ropes) {
            hash.Add(static_cast<std::uint32_t>(rope->parts.size()));
            for (const ConstrainedPoint* point : rope->parts) {
                hash.Add(point->pos);
                hash.Add(point->prevPos);
            }
        }
        for (const auto& candy : candies) {
            hash.Add(candy->pos);
        }
    }

    float dt;
    std::vector<std::unique_ptr<ConstrainedPoint>> candies;
    std::vector<std::unique_ptr<Bungee>> ropes;
    ConstrainedPoint* pinned = nullptr;
};

struct BitsCase {
    const char* name;
    bool mobile;
    float ropeSpeed;
    std::uint64_t golden;
};

void PrintTo(const BitsCase& c, std::ostream* os) {
    *os << c.name;
}

class RopeStepBitsTest : public Vinesnap::Testing::LevelTest, public ::testing::WithParamInterface<BitsCase> {};

TEST_P(RopeStepBitsTest, BusySimulationKeepsEveryBitOfItsResults) {
    const BitsCase& c = GetParam();
    ActivePhysicsConstants::SetMobilePhysics(c.mobile);
    BusyLevel level(0.016f * c.ropeSpeed);
    BitHash hash;
    for (int step = 0; step < 1500; ++step) {
        level.Step(step);
        level.HashInto(hash);
    }
    // A simulation that blew up would hash the same whatever the solver did.
    for (const auto& rope : level.ropes) {
        for (const ConstrainedPoint* point : rope->parts) {
            ASSERT_TRUE(std::isfinite(point->pos.x) && std::isfinite(point->pos.y));
        }
    }
    EXPECT_EQ(hash.Value(), c.golden) << std::hex << "0x" << hash.Value();
}

INSTANTIATE_TEST_SUITE_P(Models, RopeStepBitsTest,
                         ::testing::Values(BitsCase{"classic", false, 1.0f, 0xd231ba5a6a767a60ull},
                                           BitsCase{"mobile_at_rope_speed_1_4", true, 1.4f, 0x0b9bd239d24ca44bull}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
