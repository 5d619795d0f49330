#pragma once

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constraint.hpp"
#include "core/framework/physics/material_point.hpp"

#include <cstddef>
#include <vector>

namespace Vinesnap::Framework::Physics {

class ConstrainedPoint;

// Something that keeps a point it does not own (a rope keeps the candy at its end). The point tells
// it once, as the point is destroyed, so that it forgets the point: then no owner order can leave
// it holding a freed point.
class PointWatcher {
public:
    virtual void PointDestroyed(const ConstrainedPoint& point) = 0;

protected:
    ~PointWatcher() = default;
};

// A point mass with distance constraints towards other points and an optional pin. Every candy,
// rope link, hook head and carried body of the game is one.
//
// Constraints only look at their other point. Each point also remembers which points hold
// constraints towards it, so that destroying a point removes every constraint that names it: no
// constraint ever reaches a freed point, whoever owns the two ends.
class ConstrainedPoint : public MaterialPoint {
public:
    // pin.x == NotPinned means the point is free.
    static constexpr float NotPinned = -1.0f;

    ConstrainedPoint();
    ~ConstrainedPoint() override;

    // Back to rest: also no previous position and no constraints. The pin stays.
    void ResetAll() override;

    // Appends a constraint towards other; duplicates are allowed. A null point is ignored.
    void AddConstraintwithRestLengthofType(ConstrainedPoint* other, float restLength, ConstraintType type);
    // Removes the first constraint towards other, if any.
    void RemoveConstraint(const ConstrainedPoint* other);
    // Retargets the first constraint towards from so that it points at to, with a new rest length.
    void ChangeConstraintFromTowithRestLength(const ConstrainedPoint* from, ConstrainedPoint* to, float restLength);
    // Sets the rest length of the first constraint towards other.
    void ChangeRestLengthToFor(float restLength, const ConstrainedPoint* other);
    bool HasConstraintTo(const ConstrainedPoint* other) const;
    // Rest length of the first constraint towards other; -1 when there is none.
    float RestLengthFor(const ConstrainedPoint* other) const;

    const std::vector<Constraint>& Constraints() const { return constraints_; }
    // Sets the rest length of the constraint at that index of Constraints(); other indices are
    // ignored.
    void SetRestLengthAt(std::size_t index, float restLength);

    // One Verlet step. The classic model scales the acceleration by dt * dt, the mobile model by
    // dt * 0.016. A step of 0 (or a step that is not a number) leaves the velocity at 0.
    void Update(float dt);
    // The same step with the acceleration term a * (dt * 0.016 * speedFactor) in every model.
    void Qcpupdate(float dt, float speedFactor);

    // One relaxation pass over this point's constraints. A pinned point snaps to its pin instead.
    // Does nothing once the point is disposed.
    void SatisfyConstraints();

    // The watcher hears of the point's destruction until it unwatches; watching twice counts once.
    void Watch(PointWatcher& watcher);
    void Unwatch(const PointWatcher& watcher);

    bool IsPinned() const { return pin.x != NotPinned; }
    bool IsDisposed() const { return disposed_; }

    // Drops the point's own constraints and forces; the point no longer steps or relaxes.
    using MaterialPoint::Dispose;
    void Dispose(bool disposing) override;

    // Position before the last step; the undefined vector until the first step.
    Core::Vector prevPos = Core::MathHelper::UndefinedVector;
    Core::Vector pin{NotPinned, NotPinned};

private:
    void Step(float dt, float accelerationScale);
    void ClearOwnConstraints();
    void DetachReferrers();
    void AddReferrer(ConstrainedPoint* referrer) { referrers_.push_back(referrer); }
    void RemoveReferrer(const ConstrainedPoint* referrer);

    std::vector<Constraint> constraints_;
    // One entry per constraint that another point (or this one) holds towards this point.
    std::vector<ConstrainedPoint*> referrers_;
    std::vector<PointWatcher*> watchers_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Framework::Physics
