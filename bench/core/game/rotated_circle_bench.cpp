/*
 * Times one pointer move on a turntable that carries hooks and bubbles, and reports allocations
 * and draw calls per move. A fixture builds the atlas and the level once; each move then turns the
 * disc by a fixed small angle, places the carried objects from their bind positions and draws the
 * disc inside its own frame. The level context is reset and the counting back-end made before the
 * fixture, and some untimed moves run before the counters start. The fixture serves its atlas
 * through the global texture source, so it must stay alive as long as textures are looked up.
 */
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::CountingRenderBackend;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Renderer;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::Texture2D;
using Vinesnap::GameMain::Bubble;
using Vinesnap::GameMain::Grab;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::RotatedCircle;
using Vinesnap::GameMain::RotatedCircleList;

namespace {

constexpr float Pi = 3.14159265f;
constexpr float DegreesToRadians = Pi / 180.0f;

// The turntable atlas: disc, rim, half label, cap, highlight, handle.
std::unique_ptr<Texture2D> MakeVinylAtlas() {
    // The position in this array is the quad number, so the order has to stay. The right-most quad
    // ends at 1090 + 80 = 1170 and the tallest is 500 high, which fits the 2048 by 512 texture
    // below.
    const Rectangle quads[] = {{0, 0, 500, 500}, {500, 0, 250, 500}, {750, 0, 200, 400},
                               {950, 0, 60, 60}, {1010, 0, 80, 80},  {1090, 0, 80, 80}};
    auto atlas = Texture2D::InitWithHandle(nullptr, 2048, 512);
    // The capacity, the array above and the loop bound must change together.
    atlas->SetQuadsCapacity(6);
    for (int q = 0; q < 6; ++q) {
        atlas->SetQuadAt(quads[q], q);
    }
    return atlas;
}

// Brings an angle into the range from -Pi to Pi by whole turns, leaving both ends as they are. For
// example 3.5 becomes 3.5 - 6.2832 = -2.7832. The loops take one step per extra turn, which stays
// cheap as long as the rotation has not grown huge.
float WrapToPi(float angle) {
    while (angle > Pi) {
        angle -= 2.0f * Pi;
    }
    while (angle < -Pi) {
        angle += 2.0f * Pi;
    }
    return angle;
}

// A level with a held turntable of size 300 carrying six roped hooks and two bubbles, drawn last of
// three discs that share what it carries, so that it draws two overlap rings.
class HeldTurntable {
public:
    HeldTurntable() : atlas_(MakeVinylAtlas()) {
        // The source ignores the requested name and returns the one atlas for all. It is set
        // before the circles and hooks are made, so lookups during their set-up already find it.
        // The lambda keeps this, which stays valid because the class can be neither copied nor
        // moved.
        Image::SetTextureSource([this](std::string_view) { return atlas_.get(); });
        circles_.push_back(MakeCircle(900.0f, 700.0f, 200));
        circles_.push_back(MakeCircle(1700.0f, 700.0f, 200));
        // With the sizes taken as radii, as the hook placement below does, the left neighbour is
        // 380 and the right one 420 away, both less than 200 + 300, so each overlaps this disc.
        // The two neighbours are 800 apart and do not overlap each other.
        circles_.push_back(MakeCircle(1280.0f, 720.0f, 300));
        held_ = circles_.back().get();
        // Runs once the list is complete; the circles get a pointer to the member itself, not a
        // copy of it.
        for (const auto& circle : circles_) {
            circle->allCircles = &circles_;
        }
        // Drag never steps the physics, so the candy serves only as a fixed end for the six ropes.
        candy_.pos = Vector(1280.0f, 1300.0f);
        candy_.prevPos = candy_.pos;
        // The disc's angle at the moment of binding. Drag subtracts it again, so a carried object
        // turns only by what the disc has turned since.
        const float bindAngle = held_->rotation * DegreesToRadians;
        for (int i = 0; i < 6; ++i) {
            auto hook = std::make_unique<Grab>();
            // Sixty degrees between hooks. Hook 3 therefore sits at angle Pi, at x = 1280 - 300 =
            // 980, inside the left neighbour that also lists it.
            const float a = static_cast<float>(i) * Pi / 3.0f;
            hook->x = held_->x + 300.0f * std::cos(a);
            hook->y = held_->y + 300.0f * std::sin(a);
            hook->bindPosition = hook->Position();
            hook->bindAngle = bindAngle;
            auto rope = hook->MakeRopeTo(&candy_, 400.0f);
            hook->SetRope(rope);
            // The disc gets a plain pointer while hooks_ takes ownership on the next line. Moving
            // the unique_ptr does not move the hook, so the pointer stays good.
            held_->containedObjects->push_back(hook.get());
            hooks_.push_back(std::move(hook));
        }
        for (int i = 0; i < 2; ++i) {
            auto bubble = std::make_unique<Bubble>();
            bubble->x = held_->x + (i == 0 ? -150.0f : 150.0f);
            bubble->y = held_->y;
            bubble->bindPosition = Vector(bubble->x, bubble->y);
            bubble->bindAngle = bindAngle;
            held_->containedObjects->push_back(bubble.get());
            bubbles_.push_back(std::move(bubble));
        }
        // The neighbours share a hook and a bubble with the held disc.
        circles_[0]->containedObjects->push_back(hooks_[3].get());
        circles_[1]->containedObjects->push_back(bubbles_[1].get());

        // Puts the disc in its held state without going through touch input: a touch index is set,
        // the highlight shows, and the first drag starts from the second handle.
        held_->touchIndex = 0;
        held_->rightHighlight->visible = true;
        held_->lastTouch = held_->handlePointB;
    }

    // Runs before the members are destroyed, so the global source never returns a freed atlas.
    ~HeldTurntable() { Image::SetTextureSource(nullptr); }

    // The pointer moves a little further round the centre; the disc and what it carries follow.
    void Drag() {
        const Vector centre(held_->x, held_->y);
        // The step is 0.02 radians, about 1.15 degrees, and the same on each call, so the
        // iterations do comparable work.
        const Vector next = MathHelper::VectRotateAround(held_->lastTouch, 0.02f, centre.x, centre.y);
        held_->rotation += Grab::GetRotateAngleForStartEndCenter(held_->lastTouch, next, centre);
        held_->lastTouch = next;
        // The stored rotation is in degrees and keeps its running total; only this local copy is
        // wrapped.
        const float turn = WrapToPi(held_->rotation * DegreesToRadians);
        // The handles are turned from their initial positions by the whole angle, not from their
        // last positions by one step, so rounding errors do not pile up over a long run.
        held_->handlePointA = MathHelper::VectRotateAround(held_->initialHandlePointA, turn, centre.x, centre.y);
        held_->handlePointB = MathHelper::VectRotateAround(held_->initialHandlePointB, turn, centre.x, centre.y);
        for (const auto& hook : hooks_) {
            // Also computed from the bind position. A hook bound at angle 0 on a disc now at 90
            // degrees lands a quarter turn from where it was bound, however many moves led there.
            const Vector at =
                MathHelper::VectRotateAround(hook->bindPosition, turn - hook->bindAngle, centre.x, centre.y);
            hook->x = at.x;
            hook->y = at.y;
            // Must follow the new x and y, since it brings the rope's anchor to the hook.
            hook->SyncRopeAnchor();
        }
        for (const auto& bubble : bubbles_) {
            const Vector at =
                MathHelper::VectRotateAround(bubble->bindPosition, turn - bubble->bindAngle, centre.x, centre.y);
            bubble->x = at.x;
            bubble->y = at.y;
        }
        Renderer::BeginFrame();
        held_->Draw();
        Renderer::EndFrame();
    }

    const RotatedCircle& Held() const { return *held_; }

private:
    static std::unique_ptr<RotatedCircle> MakeCircle(float x, float y, int size) {
        auto circle = std::make_unique<RotatedCircle>();
        circle->SetUpFromLevel(x, y, size, 0, false, 3.0f);
        return circle;
    }

    // Members are destroyed in reverse order, so the atlas outlives the circles, hooks and
    // bubbles, and the candy outlives the hooks whose ropes end on it.
    std::unique_ptr<Texture2D> atlas_;
    RotatedCircleList circles_;
    // Points at an element owned by circles_. The elements are held by unique_ptr, so the address
    // would survive a growth of the vector.
    RotatedCircle* held_ = nullptr;
    ConstrainedPoint candy_;
    std::vector<std::unique_ptr<Grab>> hooks_;
    std::vector<std::unique_ptr<Bubble>> bubbles_;
};

} // namespace

// One pointer move on a held turntable: the turn, the handle points, the six hooks and two bubbles
// it carries placed anew, then its drawing with the highlight ring and two overlap rings.
static void BM_RotatedCircleDrag(benchmark::State& state) {
    LevelContext::Reset();
    CountingRenderBackend backend;
    HeldTurntable level;
    // Ten moves let buffers reach their working size before allocations are counted.
    for (int warm = 0; warm < 10; ++warm) {
        level.Drag();
    }
    // Drops the draws of the warm-up. The total is later divided by the iterations, so 500 draws
    // in 100 moves would read as 5.
    backend.draws = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        level.Drag();
        benchmark::DoNotOptimize(level.Held().rotation);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    state.counters["draws_per_step"] =
        benchmark::Counter(static_cast<double>(backend.draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RotatedCircleDrag);
