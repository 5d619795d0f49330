#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/candy_decisions.hpp"

#include <array>
#include <cstddef>
#include <memory>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

class Bubble;
class CandyContext;

enum class CandyBodyRole {
    Whole = 0,
    // The candyL half of a two-part candy.
    FirstHalf = 1,
    // The candyR half.
    SecondHalf = 2,
};

// One physical body of a candy: its point mass, the elements that show it and its role.
//
// The body owns its point. The elements belong to the scene's layers (or, for an axe, a bomb or a
// light bulb, are that object itself); the body only looks at them, and so at the bubble that
// holds it.
class CandyBody {
public:
    explicit CandyBody(std::unique_ptr<Framework::Physics::ConstrainedPoint> point,
                       CandyBodyRole role = CandyBodyRole::Whole);
    CandyBody(const CandyBody&) = delete;
    CandyBody& operator=(const CandyBody&) = delete;

    // The body's capabilities (none without an owner) and the point's position.
    CandyView ToView() const;

    Framework::Physics::ConstrainedPoint* const Point;
    CandyContext* Owner = nullptr;
    Framework::Visual::BaseElement* Visual = nullptr;
    Framework::Visual::BaseElement* Main = nullptr;
    Framework::Visual::BaseElement* secondVisual = nullptr;
    Framework::Visual::BaseElement* fxVisual = nullptr;
    Framework::Visual::BaseElement* bubbleVisual = nullptr;
    Framework::Visual::BaseElement* ghostBubbleVisual = nullptr;
    // The bubble holding the body now; whoever pops or retires it clears this.
    GameMain::Bubble* Bubble = nullptr;
    bool InGhostBubble = false;
    const CandyBodyRole Role;
    // Degrees still to turn the visual by; the scene sets and consumes it.
    float ResidualRotation = 0.0f;
    // Where the body was last drawn; rockets test contact against it.
    Framework::Core::Vector RocketCollisionDrawPosition;
    // Kept by the scene's water step.
    bool AtWaterSurface = false;
    bool BelowWaterSurface = false;

private:
    std::unique_ptr<Framework::Physics::ConstrainedPoint> point_;
};

// At most two bodies (the whole candy, or the halves still present), without an allocation.
class CandyBodyList {
public:
    void Add(CandyBody* body) {
        if (body != nullptr && count_ < bodies_.size()) {
            bodies_[count_++] = body;
        }
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    CandyBody* operator[](std::size_t index) const { return index < count_ ? bodies_[index] : nullptr; }
    CandyBody* const* begin() const { return bodies_.data(); }
    CandyBody* const* end() const { return bodies_.data() + count_; }

private:
    std::array<CandyBody*, 2> bodies_{};
    std::size_t count_ = 0;
};

// Split halves take no part in the scene's interaction kinds 12 to 20 (ants' conveyor pick-up,
// the tap that shakes snails off and the others of that range).
class CandyBodyEligibility {
public:
    CandyBodyEligibility() = delete;

    static constexpr int FirstWholeOnlyInteraction = 12;
    static constexpr int LastWholeOnlyInteraction = 20;

    static constexpr bool Allows(CandyBodyRole role, int interactionKind) {
        const bool half = role == CandyBodyRole::FirstHalf || role == CandyBodyRole::SecondHalf;
        return !(half && interactionKind >= FirstWholeOnlyInteraction && interactionKind <= LastWholeOnlyInteraction);
    }
};

} // namespace Vinesnap::GameMain
