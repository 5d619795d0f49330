#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/hanging_hazard.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Vinesnap::GameMain {

// How far the blade turns in one update for a point moving at a speed (units per second).
class AxeSpin {
public:
    AxeSpin() = delete;

    static constexpr float SpeedPerDegree = 30.0f;
    static constexpr float MaxDegrees = 40.0f;

    // |velocity| / 30 degrees, at most 40.
    static float RotationStepForVelocity(const Framework::Core::Vector& velocity);
};

// A hazard that breaks the candies it touches and cuts the chains only an axe can cut; its blade
// spins with its speed.
class Axe : public HangingHazard {
public:
    // Contact distance with candies and chains, and the belt radius.
    static constexpr float ContactDistance = 96.0f;

    Axe(Framework::Physics::ConstrainedPoint* point, std::optional<std::string> number, HazardOverlays overlays = {});
    ~Axe() override;

    void Update(float dt) override;
    // While time is frozen the axe follows its point but its blade stands still.
    void Update(float dt, bool hold) override;

    LevelObjectKind Kind() const override { return LevelObjectKind::Axe; }
    float CollisionRadius() const override { return ContactDistance; }

    // Children of the axe, drawn in this order.
    Framework::Visual::Image* bodyImage = nullptr;
    Framework::Visual::Image* blade = nullptr;
    Framework::Visual::Image* overlayImage = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    friend class AxeVisualFactory;
};

// Builds an axe as a candy for the physics, with a contact distance of 96.
class AxeVisualFactory {
public:
    AxeVisualFactory() = delete;

    static HazardCandy<Axe> Create(std::unique_ptr<Framework::Physics::ConstrainedPoint> point,
                                   std::optional<std::string> number, HazardOverlays overlays = {});
};

} // namespace Vinesnap::GameMain
