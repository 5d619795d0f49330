#include "core/framework/visual/particles.hpp"

#include <cmath>

namespace Vinesnap::Framework::Visual {

using Core::RGBAColor;
using Core::Vector;

bool Particles::AddParticle() {
    if (particleCount >= totalParticles || particleCount >= static_cast<int>(particles.size())) {
        return false;
    }
    InitParticle(particles[static_cast<std::size_t>(particleCount)]);
    ++particleCount;
    return true;
}

void Particles::StartSystem(int n) {
    particleCount = 0;
    // A burst larger than the capacity stops when the system is full.
    while (particleCount < n && AddParticle()) {
    }
    active = true;
}

Vector Particles::RotatePreCalc(Vector point, float cosine, float sine, float centerX, float centerY) {
    const float dx = point.x - centerX;
    const float dy = point.y - centerY;
    return Vector(dx * cosine - dy * sine + centerX, dx * sine + dy * cosine + centerY);
}

void Particles::Update(float delta) {
    BaseElement::Update(delta);
    if (onFinished && particleCount == 0 && !active) {
        // A copy: the owner may replace the callback while it runs.
        const ParticlesFinished callback = onFinished;
        callback(this);
    }
}

void Particles::Draw() {
    PreDraw();
    PostDraw();
}

void Particles::UpdateParticle(Particle&, float) {}

void Particles::InitParticle(Particle& p) {
    const auto r = [] { return RND_MINUS1_1(); };
    // One statement per draw: the arguments of a call are evaluated in no fixed order, and the
    // births must repeat exactly for a given seed.
    p.pos.x = x + posVar.x * r();
    p.pos.y = y + posVar.y * r();
    p.startPos = p.pos;
    const float a = (angle + angleVar * r()) * 3.1415927f / 180.0f;
    const float s = speed + speedVar * r();
    p.dir = Vector(std::cos(a) * s, std::sin(a) * s);
    p.radialAccel = radialAccel + radialAccelVar * r();
    p.tangentialAccel = tangentialAccel + tangentialAccelVar * r();
    p.life = life + lifeVar * r();
    p.color.r = startColor.r + startColorVar.r * r();
    p.color.g = startColor.g + startColorVar.g * r();
    p.color.b = startColor.b + startColorVar.b * r();
    p.color.a = startColor.a + startColorVar.a * r();
    RGBAColor end;
    end.r = endColor.r + endColorVar.r * r();
    end.g = endColor.g + endColorVar.g * r();
    end.b = endColor.b + endColorVar.b * r();
    end.a = endColor.a + endColorVar.a * r();
    // A particle born without life dies at its first step; it needs no colour change.
    const auto perSecond = [&p](float change) { return p.life != 0 ? change / p.life : 0; };
    p.deltaColor = RGBAColor(perSecond(end.r - p.color.r), perSecond(end.g - p.color.g), perSecond(end.b - p.color.b),
                             perSecond(end.a - p.color.a));
    p.size = size + sizeVar * r();
}

void Particles::Dispose(bool disposing) {
    if (disposing) {
        particles.clear();
        colors.clear();
        totalParticles = 0;
        particleCount = 0;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
