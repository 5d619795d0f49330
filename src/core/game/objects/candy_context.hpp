#pragma once

#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_capabilities.hpp"
#include "core/game/objects/candy_decisions.hpp"
#include "core/game/objects/candy_flight.hpp"
#include "core/game/objects/candy_lifecycle.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

class Axe;
class Bomb;
class LightBulb;

// A candy, or a body the physics treats like one (light bulb, axe, bomb): its body or bodies, its
// capabilities, its presence and attachments, and its flight. It owns its whole body (and, through
// the lifecycle, its halves); the objects it names (axe, bomb, bulb) belong to the scene.
class CandyContext {
public:
    // A bulb that is the body's visual is given here, so the candy knows it without asking the
    // visual's class.
    explicit CandyContext(std::unique_ptr<CandyBody> body, GameMain::LightBulb* bulb = nullptr);
    CandyContext(const CandyContext&) = delete;
    CandyContext& operator=(const CandyContext&) = delete;

    // 32/70 of the candy box width: 51.2 classic, 48 mobile.
    static float DefaultCandyCollisionRadius();

    CandyBody* WholeBody() const { return wholeBody_.get(); }
    float CollisionRadius() const;
    bool IsAntAttachable() const;
    GameMain::LightBulb* LightBulb() const { return lightBulb_; }
    bool IsFlying() const { return Flight != nullptr && Flight->IsFlying; }
    // Degrees of the body's main picture (or root picture) for a candy that turns with ropes; else 0.
    float InteractionRotation() const;
    // What a mechanical hand carries: the visual, main and second pictures, without repeats.
    std::vector<Framework::Visual::BaseElement*> HandCatchVisuals() const;
    float HandCatchScale() const;
    // The pictures a bamboo tube moves with the body (main and second, not the visual itself).
    std::vector<Framework::Visual::BaseElement*> TransformChildVisuals() const;
    CandyOutcomeView ToOutcomeView() const;
    // On success both half bodies belong to this candy.
    bool TryBeginSplit(std::unique_ptr<SplitCandyState>& splitState);

    CandyLifecycle Lifecycle;
    // The level's candy number; none for hazards and bulbs.
    std::optional<std::string> CandyNumber;
    CandyCapabilities Capabilities = CandyCapabilities::Candy();
    std::string lightNumber;
    std::string axeNumber;
    Axe* axe = nullptr;
    std::string bombNumber;
    Bomb* bomb = nullptr;
    std::unique_ptr<CandyFlight> Flight;
    float lightRadius = 0.0f;
    bool IsLightEmitter = false;
    bool hasCollisionRadius = false;
    float collisionRadiusOverride = 0.0f;
    bool hasContactDistance = false;
    float contactDistance = 0.0f;

private:
    std::unique_ptr<CandyBody> wholeBody_;
    GameMain::LightBulb* lightBulb_ = nullptr;
};

} // namespace Vinesnap::GameMain
