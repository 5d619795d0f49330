#include "core/framework/physics/constraint_system.hpp"

#include "core/framework/physics/physics_test.hpp"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::ConstraintSystem;
using Vinesnap::Framework::Physics::ConstraintType;

namespace {

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    float Between(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    int Below(int n) { return static_cast<int>(Between(0, static_cast<float>(n))) % n; }

private:
    std::uint32_t state_;
};

// A system and points outside it that its points pull, built twice from one description: one
// copy relaxes through ConstraintSystem::Relax, the other through SatisfyConstraints point by
// point, pass by pass.
struct World {
    ConstraintSystem system;
    std::vector<std::unique_ptr<ConstrainedPoint>> outside;

    ConstrainedPoint* Outside() {
        outside.push_back(std::make_unique<ConstrainedPoint>());
        return outside.back().get();
    }
    ConstrainedPoint* Owned() { return system.CreatePoint(); }

    void RelaxOneByOne() {
        for (int pass = 0; pass < system.relaxationTimes; ++pass) {
            const std::size_t count = system.parts.size();
            for (std::size_t i = 0; i < count; ++i) {
                system.parts[i]->SatisfyConstraints();
            }
        }
    }

    // The bits of every position, the list's points and then the outside ones.
    std::vector<std::uint32_t> Bits() const {
        std::vector<std::uint32_t> bits;
        auto add = [&](const ConstrainedPoint& p) {
            bits.push_back(std::bit_cast<std::uint32_t>(p.pos.x));
            bits.push_back(std::bit_cast<std::uint32_t>(p.pos.y));
        };
        for (const ConstrainedPoint* p : system.parts) {
            add(*p);
        }
        for (const auto& p : outside) {
            add(*p);
        }
        return bits;
    }
};

struct PlanCase {
    const char* name;
    // Builds the world; the random stream is the same for both copies.
    std::function<void(World&, Random&)> build;
    // Changes the world between steps (step is 0, 1, 2, ...); may do nothing.
    std::function<void(World&, int, Random&)> change;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

// A rope: a pinned head, links of weight 0.02, a heavy tail.
void Rope(World& w, Random& random, int links) {
    w.system.relaxationTimes = 30;
    ConstrainedPoint* previous = nullptr;
    for (int i = 0; i <= links + 1; ++i) {
        ConstrainedPoint* p = w.Owned();
        p->SetWeight(i == links + 1 ? 1.0f : 0.02f);
        p->pos = Vector(300 + random.Between(-40, 40), 100 + 100.0f * static_cast<float>(i));
        if (previous != nullptr) {
            p->AddConstraintwithRestLengthofType(previous, 105, ConstraintType::Distance);
        } else {
            p->pin = p->pos;
        }
        w.system.parts.push_back(p);
        previous = p;
    }
}

// Points tied at random to each other and to points outside the list, with every kind of
// constraint, pins, a self constraint, a point listed twice and a disposed point.
void Tangle(World& w, Random& random) {
    w.system.relaxationTimes = 7;
    std::vector<ConstrainedPoint*> all;
    for (int i = 0; i < 24; ++i) {
        ConstrainedPoint* p = i % 6 == 5 ? w.Outside() : w.Owned();
        p->SetWeight(random.Between(0.01f, 2.0f));
        p->pos = Vector(random.Between(0, 400), random.Between(0, 400));
        if (i % 7 == 3) {
            p->pin = p->pos;
        }
        all.push_back(p);
        if (i % 6 != 5) {
            w.system.parts.push_back(p);
        }
    }
    const ConstraintType types[] = {ConstraintType::Distance, ConstraintType::MaxDistance, ConstraintType::MinDistance,
                                    static_cast<ConstraintType>(7)};
    for (int c = 0; c < 60; ++c) {
        ConstrainedPoint* a = all[static_cast<std::size_t>(random.Below(24))];
        ConstrainedPoint* b = all[static_cast<std::size_t>(random.Below(24))];
        a->AddConstraintwithRestLengthofType(b, random.Between(0, 200), types[random.Below(4)]);
    }
    all[1]->AddConstraintwithRestLengthofType(all[1], 10, ConstraintType::Distance);
    all[2]->AddConstraintwithRestLengthofType(all[2], 0, ConstraintType::Distance);
    all[4]->pos = all[8]->pos; // coincident points: the (1, 1) direction
    all[4]->AddConstraintwithRestLengthofType(all[8], 30, ConstraintType::Distance);
    w.system.parts.push_back(all[9]); // listed twice
    all[10]->Dispose(true);           // relaxes nothing, is still pulled by others
}

const PlanCase kCases[] = {
    {"rope_of_22_points", [](World& w, Random& r) { Rope(w, r, 20); }, nullptr},
    {"tangle_of_every_kind", Tangle, nullptr},
    {"rope_whose_structure_changes_between_steps", [](World& w, Random& r) { Rope(w, r, 12); },
     [](World& w, int step, Random& r) {
         auto& parts = w.system.parts;
         switch (step % 8) {
         case 0: // a cut: a link loses its constraint
             parts[5]->RemoveConstraint(parts[4]);
             break;
         case 1: // something grabs a link
             parts[7]->pin = parts[7]->pos;
             break;
         case 2: // and lets it go; the weights change
             parts[7]->pin = Vector(ConstrainedPoint::NotPinned, ConstrainedPoint::NotPinned);
             for (ConstrainedPoint* p : parts) {
                 p->SetWeight(r.Between(0.001f, 1.0f));
             }
             break;
         case 3: // a new link near the tail
             parts.insert(parts.end() - 1, w.Owned());
             parts[parts.size() - 2]->pos = Vector(r.Between(200, 400), r.Between(600, 900));
             parts[parts.size() - 2]->AddConstraintwithRestLengthofType(parts[parts.size() - 3], 105,
                                                                        ConstraintType::Distance);
             break;
         case 4: // rest lengths change
             parts.back()->ChangeRestLengthToFor(40, parts[parts.size() - 2]);
             break;
         case 5: // the pinned head moves
             parts.front()->pin = Vector(320, 80);
             break;
         case 6: // a point goes away
             w.system.DestroyPoint(parts[3]);
             break;
         default: // the passes change
             w.system.relaxationTimes = 30 + step % 5;
             break;
         }
     }},
};

class RelaxationPlanTest : public Vinesnap::Testing::PhysicsTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(RelaxationPlanTest, RelaxGivesTheBitsOfSatisfyingEveryPointInTurn) {
    const PlanCase& c = GetParam();
    World planned, oneByOne;
    Random r1(11), r2(11);
    c.build(planned, r1);
    c.build(oneByOne, r2);
    for (int step = 0; step < 24; ++step) {
        if (c.change) {
            c.change(planned, step, r1);
            c.change(oneByOne, step, r2);
        }
        // Some motion between steps, as the integration gives it.
        Random motion(static_cast<std::uint32_t>(step));
        for (World* w : {&planned, &oneByOne}) {
            Random m = motion;
            for (ConstrainedPoint* p : w->system.parts) {
                p->pos.x += m.Between(-3, 3);
                p->pos.y += m.Between(0, 5);
            }
        }
        planned.system.Relax();
        oneByOne.RelaxOneByOne();
        ASSERT_EQ(planned.Bits(), oneByOne.Bits()) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, RelaxationPlanTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
