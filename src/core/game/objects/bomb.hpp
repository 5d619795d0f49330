#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/hanging_hazard.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Vinesnap::GameMain {

// The blast of a bomb: a push away from its centre of strength 1800 x (1 - r / 600).
class BombDefinition {
public:
    BombDefinition() = delete;

    static constexpr float BlastRadius = 600.0f;
    static constexpr float BlastStrength = 1800.0f;

    // d x ((600 - r) / 600 x 1800 / r), for the offset d from the centre at distance r.
    static Framework::Core::Vector BlastImpulseFor(const Framework::Core::Vector& offset, float distance);
    // Only bodies strictly between the centre and 600 away are pushed.
    static bool IsWithinBlast(float distance) { return distance > 0.0f && distance < BlastRadius; }
};

// A hazard that explodes when a candy, another bomb or a spike touches it.
class Bomb : public HangingHazard {
public:
    static constexpr float ContactDistance = 108.0f;
    static constexpr float BombContactDistance = 120.0f;

    Bomb(Framework::Physics::ConstrainedPoint* point, std::optional<std::string> number, HazardOverlays overlays = {});
    ~Bomb() override;

    void Update(float dt) override;

    LevelObjectKind Kind() const override { return LevelObjectKind::Bomb; }
    float CollisionRadius() const override { return ContactDistance; }

    // A child of the bomb.
    Framework::Visual::Image* image = nullptr;
    // Set by the scene when the bomb goes off.
    bool hasExploded = false;

protected:
    void Dispose(bool disposing) override;

private:
    friend class BombVisualFactory;
};

// Builds a bomb as a candy for the physics, with a contact distance of 108.
class BombVisualFactory {
public:
    BombVisualFactory() = delete;

    static HazardCandy<Bomb> Create(std::unique_ptr<Framework::Physics::ConstrainedPoint> point,
                                    std::optional<std::string> number, HazardOverlays overlays = {});
};

} // namespace Vinesnap::GameMain
