/*
 * Decides whether a candy takes part in contacts, how close two of them may come, and how their
 * points react when they come closer. No state is kept here: a contact is written straight into
 * the position, velocity and previous position of the two points. PairDistance yields the value
 * that HandleCandyIntersection expects as its contact distance.
 */
#include "core/game/objects/candy_collision.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/candy_context.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;

namespace {

float Dot(const Vector& a, const Vector& b) {
    return a.x * b.x + a.y * b.y;
}

} // namespace

bool CandyCollision::ShouldParticipate(const CandyContext* candy) {
    return candy != nullptr && candy->Lifecycle.Presence() == CandyPresence::Present &&
           !candy->Lifecycle.Attachments.InLantern && candy->Capabilities.CanCollideWithCandyBodies;
}

float CandyCollision::PairDistance(const CandyContext& a, const CandyContext& b) {
    // One fixed distance is enough to replace both radii: 40 against a body without one gives 40,
    // even where the radii add up to more.
    if (a.hasContactDistance || b.hasContactDistance) {
        const float da = a.hasContactDistance ? a.contactDistance : 0.0f;
        const float db = b.hasContactDistance ? b.contactDistance : 0.0f;
        return std::max(da, db);
    }
    return a.CollisionRadius() + b.CollisionRadius();
}

Vector CandyCollision::HtmlNudgeImpulse(const ConstrainedPoint& a, const ConstrainedPoint& b) {
    // If a moved 2 to the right in the last step and b stood still, the x part is -125, which
    // pushes a back.
    return Vector((a.prevPos.x - a.pos.x) * 62.5f - (b.prevPos.x - b.pos.x) * 62.5f,
                  (a.prevPos.y - a.pos.y) * 75.0f - (b.prevPos.y - b.pos.y) * 75.0f);
}

void CandyCollision::HandleCandyIntersection(ConstrainedPoint& a, ConstrainedPoint& b, float contactDistance) {
    const float c = contactDistance;
    // Written as a negation so that NaN is turned away too; past this point c can be divided by.
    if (!(c > 0.0f)) {
        return;
    }
    const Vector d(a.pos.x - b.pos.x, a.pos.y - b.pos.y);
    const float squared = d.x * d.x + d.y * d.y;
    if (squared >= c * c) {
        return;
    }
    const float dist = std::sqrt(squared);
    const float overlap = c - dist;
    const float h = overlap / 2.0f;
    // Points at the same spot have no direction between them, so n stays zero and the position
    // push moves neither.
    const Vector n = dist != 0.0f ? Vector(d.x / dist, d.y / dist) : Vector(0.0f, 0.0f);

    const float s = std::sqrt(Dot(a.v, a.v)) + std::sqrt(Dot(b.v, b.v));
    // The faster the pair, the smaller the overlap that counts as hard: at a summed speed of 500
    // the limit is 4. Testing s first keeps the division away from zero.
    const bool hard = s > 0.0f && overlap >= 2000.0f / s;
    if (hard) {
        const Vector m((b.pos.x - a.pos.x) / c, (b.pos.y - a.pos.y) / c);
        const Vector mp(-m.y, m.x);
        // All four components are read before either velocity is overwritten, because each new
        // velocity uses a part of the other's old one.
        const float aAlong = Dot(a.v, m);
        const float bAlong = Dot(b.v, m);
        const float aAcross = Dot(a.v, mp);
        const float bAcross = Dot(b.v, mp);
        a.v = Vector(bAlong * m.x + aAcross * mp.x, bAlong * m.y + aAcross * mp.y);
        b.v = Vector(aAlong * m.x + bAcross * mp.x, aAlong * m.y + bAcross * mp.y);
    }

    a.pos = Vector(a.pos.x + n.x * h, a.pos.y + n.y * h);
    b.pos = Vector(b.pos.x - n.x * h, b.pos.y - n.y * h);

    if (hard) {
        for (ConstrainedPoint* p : {&a, &b}) {
            // Rebuilds prevPos so that pos minus prevPos matches the new velocity over a 1/60 s
            // step; a speed of 120 puts it 2 behind. Left alone, the difference would still hold
            // the old motion plus the push.
            p->posDelta = Vector(p->v.x / 60.0f, p->v.y / 60.0f);
            p->prevPos = Vector(p->pos.x - p->posDelta.x, p->pos.y - p->posDelta.y);
        }
    }
}

} // namespace Vinesnap::GameMain
