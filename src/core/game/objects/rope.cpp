/*
 * Builds a rope as a chain of points, steps it, changes its length at the tail end, splits it
 * after a cut and shifts it as a whole. The points stand in parts in order from head to tail, and
 * each link is a distance constraint held by the later point towards the one before it, so an
 * insertion or removal has to mend both the list and the constraints. The initialiser links the
 * two ends directly and then lets the lengthening code put the links between them. A step runs the
 * cut fade first, then the integration, then the relaxation.
 */
#include "core/game/objects/rope.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/game/objects/level_context.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::SaturatingToInt;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Physics::ConstraintType;
namespace Diagnostics = Framework::Diagnostics;

namespace {

struct RopeLog {
    static constexpr Diagnostics::LogMessage<float, float> LengthOutOfRange{
        "LengthOutOfRange", 1, Diagnostics::LogLevel::Warning,
        "Rope length {Length} is out of range; the rope is made {UsedLength} long"};
    static constexpr Diagnostics::LogMessage<int, int> CutLinkOutOfRange{
        "CutLinkOutOfRange", 2, Diagnostics::LogLevel::Warning,
        "Rope split after point {Index} ignored: the rope has {PointCount} points"};
    static constexpr Diagnostics::LogMessage<float> RollBackStopped{
        "RollBackStopped", 3, Diagnostics::LogLevel::Debug,
        "Rope has no link left to take back; {Length} of the shortening is left"};
};

Diagnostics::Logger RopeLogger() {
    return Diagnostics::Log::For("Game.Rope");
}

// Integer part, as the rope keeps its segment lengths in whole units.
float Whole(float value) {
    return static_cast<float>(SaturatingToInt(value));
}

} // namespace

// A negative buffer size is raised to 0, since the cast to size_t would turn it into an enormous
// one.
Bungee::Bungee() : drawPts(static_cast<std::size_t>(std::max(0, ActivePhysicsConstants::DrawPtsBufferSize()))) {
    relaxationTimes = 1;
}

Bungee::~Bungee() = default;

float Bungee::RopeRestLength() {
    return LevelContext::RopeRestLength();
}

Bungee* Bungee::InitWithHeadAtXYTailAtTXTYandLength(ConstrainedPoint* headPoint, float headX, float headY,
                                                    ConstrainedPoint* tailPoint, float tailX, float tailY,
                                                    float length) {
    // The negated test also catches a NaN, which fails every comparison and so ends up as length
    // 0.
    if (!(length >= 0.0f) || length > MaxLength) {
        const float used = length > MaxLength ? MaxLength : 0.0f;
        RopeLogger().Write(RopeLog::LengthOutOfRange, length, used);
        length = used;
    }
    const float rest = RopeRestLength();
    relaxationTimes = RelaxationPasses;
    cutLink = -1;

    if (headPoint != nullptr) {
        head = headPoint;
        ownsHead = false;
    } else {
        head = NewLink(Vector(), LinkWeight);
        ownsHead = true;
    }
    if (tailPoint != nullptr) {
        tail = tailPoint;
        ownsTail = false;
    } else {
        tail = NewLink(Vector(), OwnTailWeight);
        ownsTail = true;
    }
    head->pos = Vector(headX, headY);
    tail->pos = Vector(tailX, tailY);
    // The list must hold both ends before anything is rolled on, because rolling finds the tail's
    // neighbour at the last place but one.
    parts.clear();
    parts.push_back(head);
    parts.push_back(tail);
    // The segment from the head to the tail is the rope's first link (or the whole of a rope
    // shorter than one), so only the length beyond it is rolled on: the links then add up to the
    // length asked for, not to one link more.
    const float first = std::min(rest, Whole(length));
    tail->AddConstraintwithRestLengthofType(head, first, ConstraintType::Distance);

    // One segment per started link, spread evenly from the head to the tail.
    const int segments = std::max(1, SaturatingToInt(std::ceil(length / rest)));
    // With links of 105 a length of 250 gives three segments, so each new link lies a third of the
    // way further along. At least one segment is assumed, which keeps a length of 0 from dividing
    // by zero.
    const Vector offset =
        MathHelper::VectDiv(MathHelper::VectSub(tail->pos, head->pos), static_cast<float>(segments));
    RollplacingWithOffset(length - first, offset);

    cutPending = false;
    rotationCaptured = false;
    hideSecondPiece = false;
    chain = false;
    axeOnly = false;
    rotationOffset = -1.0f;
    return this;
}

void Bungee::Update(float dt, float speedFactor) {
    if (fadeLeft > 0.0f) {
        const float fadeStep = dt > 0.0f && std::isfinite(dt) ? dt : FadeFallbackStep;
        Framework::Helpers::Mover::MoveVariableToTarget(fadeLeft, 0.0f, 1.0f, fadeStep);
        // With steps of 0.016 s the fade goes 1.984, 1.968, 1.952, 1.936, so the split comes on
        // the fourth. RemovePart clears cutPending, so a cut splits the chain once.
        if (fadeLeft < SplitFadeLeft && cutPending) {
            RemovePart(cutLink);
        }
    }

    // Counted after a possible split, so the point the split adds is already integrated in this
    // step.
    const std::size_t count = parts.size();
    for (std::size_t i = 0; i < count; ++i) {
        ConstrainedPoint* point = parts[i];
        // A given head and any tail are left out: a candy hanging on several ropes would otherwise
        // be integrated once per rope in the same step.
        if (point == tail || (point == head && !ownsHead)) {
            continue;
        }
        point->Qcpupdate(dt, speedFactor);
    }

    Relax();
}

void Bungee::Roll(float length) {
    RollplacingWithOffset(length, Vector(0.0f, 0.0f));
}

// Rolls 145 onto a tail segment of 105, with links of 105, like this: one full link goes in and 40
// remain; 105 + 40 exceeds a link, so the tail segment becomes 40 and one more full link goes in.
// The chain is then 105, 105, 40.
void Bungee::RollplacingWithOffset(float length, const Vector& offset) {
    if (parts.size() < 2 || tail == nullptr) {
        return;
    }
    const float rest = RopeRestLength();
    float x = length;
    float c = Whole(tail->RestLengthFor(parts[parts.size() - 2]));
    while (x > 0.0f) {
        if (x >= rest) {
            ConstrainedPoint* previous = parts[parts.size() - 2];
            ConstrainedPoint* link = NewLink(MathHelper::VectAdd(previous->pos, offset), LinkWeight);
            // Inserting before the last element keeps the tail at the end of the list. The tail's
            // constraint then moves to the new link with its length unchanged, so the rope grows
            // by exactly one full link.
            parts.insert(parts.end() - 1, link);
            tail->ChangeConstraintFromTowithRestLength(previous, link, c);
            link->AddConstraintwithRestLengthofType(previous, rest, ConstraintType::Distance);
            x -= rest;
        } else {
            const float d = Whole(c + x);
            if (d <= rest) {
                tail->ChangeRestLengthToFor(d, parts[parts.size() - 2]);
                break;
            }
            // What exceeds a full link becomes the tail's new segment, and setting x to a whole
            // link makes the next pass insert that link and finish.
            c = Whole(d - rest);
            x = rest;
        }
    }
}

float Bungee::RollBack(float length) {
    if (parts.size() < 2 || tail == nullptr) {
        return length;
    }
    const float rest = RopeRestLength();
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    float x = length;
    int k = PointCount();
    float b = Whole(tail->RestLengthFor(parts[static_cast<std::size_t>(k - 2)]));
    while (x > 0.0f) {
        if (x >= rest) {
            // The point before the tail must be a link of this rope with a point before it.
            ConstrainedPoint* removed = parts[static_cast<std::size_t>(k - 2)];
            if (k < 3 || !OwnsPoint(removed) || removed == head) {
                RopeLogger().Write(RopeLog::RollBackStopped, x);
                break;
            }
            ConstrainedPoint* before = parts[static_cast<std::size_t>(k - 3)];
            // The tail is tied to the earlier point before the link is destroyed, as its
            // constraint to that link would go with it and leave the tail hanging free.
            tail->ChangeConstraintFromTowithRestLength(removed, before, b);
            DestroyPoint(removed);
            k -= 1;
            x -= rest;
        } else {
            // The tail segment must keep at least one whole unit; a remainder below 1 truncates to
            // 0 and takes the branch that gives up a link.
            const float e = Whole(b - x);
            if (e > 0.0f) {
                tail->ChangeRestLengthToFor(e, parts[static_cast<std::size_t>(k - 2)]);
                x = 0.0f;
                break;
            }
            // The shortfall is taken out of the next link: with links of 105, a segment of 20
            // shortened by 50 gives e = -30 and a new segment of 76, set when the next pass
            // removes the link. The rope thus ends 1 unit longer than asked, or 3 under the mobile
            // model.
            b = mobile ? Whole(rest + e + 3.0f) : Whole(rest + e + 1.0f);
            x = rest;
        }
    }

    // The tail's maximum distances follow the number of segments left, with some slack for each:
    // three segments allow 324 with links of 105, or 297 with the mobile links of 90.
    const float allowance = mobile ? (rest + 9.0f) : (rest + 3.0f);
    const float maxRest = allowance * static_cast<float>(k - 1);
    const auto& constraints = tail->Constraints();
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (constraints[i].type == ConstraintType::MaxDistance) {
            tail->SetRestLengthAt(i, maxRest);
        }
    }
    return x;
}

// Measures where the points are now, not their rest lengths. Truncating per segment loses up to a
// unit each, so three segments of 104.9 give 312. In a split rope the gap between the pieces
// counts too.
int Bungee::GetLength() const {
    int total = 0;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        total += SaturatingToInt(MathHelper::VectDistance(parts[i - 1]->pos, parts[i]->pos));
    }
    return total;
}

void Bungee::RemovePart(int index) {
    cutPending = false;
    const int count = PointCount();
    if (index < 0 || index >= count - 1) {
        RopeLogger().Write(RopeLog::CutLinkOutOfRange, index, count);
        return;
    }
    ConstrainedPoint* p1 = parts[static_cast<std::size_t>(index)];
    ConstrainedPoint* p2 = parts[static_cast<std::size_t>(index + 1)];
    // A chain already open at this place gets no second loose end; only the weights are set again.
    if (p2->HasConstraintTo(p1)) {
        p2->RemoveConstraint(p1);
        ConstrainedPoint* loose = NewLink(p2->pos, LooseWeight);
        // The loose end takes over the previous position as well, so it carries on with the motion
        // of the point it stands in for.
        loose->prevPos = p2->prevPos;
        // Cutting five points after index 1 makes six: the loose end at index 2 closes the first
        // piece, and the old point, now at 3, has no constraint to its predecessor, which marks
        // the break.
        parts.insert(parts.begin() + index + 1, loose);
        loose->AddConstraintwithRestLengthofType(p1, RopeRestLength(), ConstraintType::Distance);
    }
    for (ConstrainedPoint* point : parts) {
        if (point == tail || (point == head && !ownsHead)) {
            continue;
        }
        point->SetWeight(LooseWeight);
    }
}

void Bungee::MoveAnchor(const Vector& position) {
    const Vector headPos = head != nullptr ? head->pos : Vector(0.0f, 0.0f);
    const Vector delta = MathHelper::VectSub(position, headPos);
    for (ConstrainedPoint* point : parts) {
        point->pos = MathHelper::VectAdd(point->pos, delta);
        // Current and previous positions shift together, so the move adds no speed. An undefined
        // previous position is a marker and must stay as it is.
        if (point->prevPos.x != MathHelper::UndefinedCoordinate) {
            point->prevPos = MathHelper::VectAdd(point->prevPos, delta);
        }
        // A pin of -1, -1 stands for no pin; shifting it would pin the point to a real place.
        if (!(point->pin.x == -1.0f && point->pin.y == -1.0f)) {
            point->pin = MathHelper::VectAdd(point->pin, delta);
        }
    }
}

void Bungee::Dispose(bool disposing) {
    if (disposing) {
        // A tail the rope does not own lets go of the rope first: its first constraint to each of
        // the rope's points goes, so the candy keeps its other ropes. Destroying the links would
        // take their constraints away too, but not one to a head the rope does not own (the
        // first candy of a candy-linking rope without links).
        if (tail != nullptr && !ownsTail) {
            for (const ConstrainedPoint* point : parts) {
                if (point != tail) {
                    tail->RemoveConstraint(point);
                }
            }
        }
        head = nullptr;
        tail = nullptr;
        drawPts.clear();
        drawPts.shrink_to_fit();
        drawPtsCount = 0;
    }
    ConstraintSystem::Dispose(disposing);
}

// The caller must put the new point into parts and constrain it; here it only gets its weight and
// position.
ConstrainedPoint* Bungee::NewLink(const Vector& position, float weight) {
    ConstrainedPoint* point = CreatePoint();
    point->SetWeight(weight);
    point->pos = position;
    return point;
}

} // namespace Vinesnap::GameMain
