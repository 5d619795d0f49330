#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/particle.hpp"

#include <functional>
#include <vector>

namespace Vinesnap::Framework::Visual {

// A particle system: emitter parameters as base-plus-variance pairs, the particle records and
// the emission and life-time rules. The quad kinds (MultiParticles and its subclasses) step and
// draw the particles. A system is emitting while `active`, stops emitting after `duration`
// (never when -1), and has ended when it is inactive with no particle alive; it then calls
// `onFinished` at every update until its owner removes it.
class Particles : public BaseElement {
public:
    using ParticlesFinished = std::function<void(Particles* system)>;

    float duration = 0; // seconds of emission; -1 endless
    std::vector<Particle> particles;
    std::vector<Core::RGBAColor> colors; // four per particle slot
    ParticlesFinished onFinished;
    float elapsed = 0;
    float angle = 0, angleVar = 0; // degrees
    float speed = 0, speedVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float size = 0, sizeVar = 0;
    float life = 0, lifeVar = 0;
    int totalParticles = 0;
    int particleCount = 0;
    float emissionRate = 0; // particles per second; 0 for none
    float emitCounter = 0;
    int particleIndex = 0;
    bool active = false;
    bool blendAdditive = false;
    Core::Vector gravity;
    Core::Vector posVar;
    Core::RGBAColor startColor, startColorVar, endColor, endColorVar;

    using FrameworkTypes::Dispose;

    // False at capacity; otherwise initialises the next record and counts it.
    bool AddParticle();
    // A burst of n particles (as many as fit) and emission on.
    void StartSystem(int n);
    static Core::Vector RotatePreCalc(Core::Vector point, float cosine, float sine, float centerX, float centerY);

    void Update(float delta) override;
    void Draw() override;
    virtual void UpdateParticle(Particle& particle, float delta);
    virtual void InitParticle(Particle& particle);

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::Framework::Visual
