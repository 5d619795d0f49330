/*
 * Flattens the relaxation of a point list into an array of corrections and runs it on copies of
 * the positions. Relax lets Refresh compare the list with the stored signature and reload the
 * values; on a mismatch Rebuild lays out slots, corrections and signature again. Order then sorts
 * the corrections of all passes by dependency, and is repeated only after a rebuild or a change of
 * pass count. Finally the positions are loaded, corrected in that order and written back.
 */
#include "core/framework/physics/relaxation_plan.hpp"

#include "core/framework/physics/constrained_point.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Physics {

namespace {

constexpr std::uintptr_t kDisposed = 1;
constexpr std::uintptr_t kPinned = 2;

std::uintptr_t Address(const ConstrainedPoint* point) {
    return reinterpret_cast<std::uintptr_t>(point);
}

std::uintptr_t State(const ConstrainedPoint& point) {
    // Disposed wins over pinned, in the order in which SatisfyConstraints tests them.
    return point.IsDisposed() ? kDisposed : point.IsPinned() ? kPinned : 0;
}

} // namespace

RelaxationPlan::Kind RelaxationPlan::KindOf(ConstraintType type) {
    switch (type) {
    case ConstraintType::Distance:
        return Kind::Distance;
    case ConstraintType::MaxDistance:
        return Kind::MaxDistance;
    case ConstraintType::MinDistance:
        return Kind::MinDistance;
    }
    // A value outside the enum yields a correction that does not act, just as the switch in
    // SatisfyConstraints leaves acts false.
    return Kind::Never;
}

void RelaxationPlan::Relax(const std::vector<ConstrainedPoint*>& points, int passes) {
    if (passes <= 0 || points.empty()) {
        return;
    }
    if (!Refresh(points)) {
        Rebuild(points);
    }
    // Must come after Refresh and Rebuild, because a rebuild invalidates the order.
    if (orderedPasses_ != passes) {
        Order(passes);
    }
    // Loaded on every call, since the points move between calls. The slots include constraint
    // targets outside the list.
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        positions_[s] = Pair{slots_[s]->pos.x, slots_[s]->pos.y};
    }
    Pair* const pos = positions_.data();
    const Correction* const corrections = corrections_.data();
    // SatisfyConstraints, one constraint (or one snap) at a time, with the same operations in the
    // same order; the two coordinates side by side, each through exactly its own operations.
    for (const std::uint32_t index : order_) {
        const Correction& c = corrections[index];
        const std::uint32_t s = c.self, o = c.other;
        if (c.kind == Kind::Snap) {
            pos[s] = Pair{c.pinX, c.pinY};
            continue;
        }
        Pair d = pos[o] - pos[s];
        if (d[0] == 0.0f && d[1] == 0.0f) {
            if (c.restLength == 0.0f) {
                continue;
            }
            d = Pair{1.0f, 1.0f};
        }
        const Pair squares = d * d;
        const float dist = std::sqrt(squares[0] + squares[1]);
        if (c.kind != Kind::Distance) {
            const bool acts = c.kind == Kind::MaxDistance   ? dist > c.restLength
                              : c.kind == Kind::MinDistance ? dist < c.restLength
                                                            : false;
            if (!acts) {
                continue;
            }
        }
        const float k = (dist - c.restLength) / (std::max(dist, 1.0f) * c.invWeightSum);
        // The inverse weight and k are multiplied first, as in SatisfyConstraints; another
        // grouping could round differently.
        pos[s] = pos[s] + d * (c.selfInvWeight * k);
        if (!c.otherPinned) {
            pos[o] = pos[o] - d * (c.otherInvWeight * k);
        }
    }
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        // Points outside the list are written back too, because a correction may have moved them.
        slots_[s]->pos.x = positions_[s][0];
        slots_[s]->pos.y = positions_[s][1];
    }
}

bool RelaxationPlan::Refresh(const std::vector<ConstrainedPoint*>& points) {
    std::size_t word = 0;
    std::size_t next = 0; // the next correction
    const std::size_t words = signature_.size();
    for (ConstrainedPoint* point : points) {
        const std::size_t count = point->Constraints().size();
        // Each point takes three words (address, state, constraint count) and a free point two
        // more per constraint, so a free point with two constraints takes 7 and a pinned one 3.
        // The bounds test comes first to keep the reads inside the signature.
        if (word + 3 > words || signature_[word] != Address(point) || signature_[word + 1] != State(*point) ||
            signature_[word + 2] != count) {
            return false;
        }
        word += 3;
        if (point->IsDisposed()) {
            continue; // SatisfyConstraints does nothing
        }
        if (point->IsPinned()) {
            // A matching signature so far means that Rebuild pushed a correction for this entry,
            // so next stays in range.
            Correction& c = corrections_[next++];
            c.pinX = point->pin.x;
            c.pinY = point->pin.y;
            continue;
        }
        for (const Constraint& constraint : point->Constraints()) {
            if (word + 2 > words || signature_[word] != Address(constraint.cp) ||
                signature_[word + 1] != static_cast<std::uintptr_t>(constraint.type)) {
                return false;
            }
            word += 2;
            Correction& c = corrections_[next++];
            // Rest lengths, weights and the other end's pin can change without a rebuild: they
            // alter neither which corrections exist nor which slots they touch.
            c.restLength = constraint.restLength;
            c.selfInvWeight = point->InvWeight();
            c.otherInvWeight = constraint.cp->InvWeight();
            c.invWeightSum = point->InvWeight() + constraint.cp->InvWeight();
            c.otherPinned = constraint.cp->IsPinned();
        }
    }
    // Words left over mean that the list has become shorter.
    return word == words && next == corrections_.size();
}

std::uint32_t RelaxationPlan::SlotOf(ConstrainedPoint* point) {
    const auto it = std::find(slots_.begin(), slots_.end(), point);
    if (it != slots_.end()) {
        return static_cast<std::uint32_t>(it - slots_.begin());
    }
    slots_.push_back(point);
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void RelaxationPlan::Rebuild(const std::vector<ConstrainedPoint*>& points) {
    signature_.clear();
    slots_.clear();
    corrections_.clear();
    // Differs from every pass count that Relax lets through, which forces a new order.
    orderedPasses_ = -1;
    // The list's own points first (a point listed twice keeps one slot).
    for (ConstrainedPoint* point : points) {
        SlotOf(point);
    }
    for (ConstrainedPoint* point : points) {
        const std::size_t count = point->Constraints().size();
        signature_.insert(signature_.end(), {Address(point), State(*point), count});
        if (point->IsDisposed()) {
            continue;
        }
        const std::uint32_t self = SlotOf(point);
        if (point->IsPinned()) {
            Correction c;
            // A snap touches a single point, so both ends name the same slot and Order needs no
            // special case.
            c.self = c.other = self;
            c.kind = Kind::Snap;
            corrections_.push_back(c);
            continue;
        }
        for (const Constraint& constraint : point->Constraints()) {
            signature_.insert(signature_.end(), {Address(constraint.cp), static_cast<std::uintptr_t>(constraint.type)});
            Correction c;
            c.self = self;
            c.other = SlotOf(constraint.cp);
            c.kind = KindOf(constraint.type);
            corrections_.push_back(c);
        }
    }
    positions_.resize(slots_.size());
    // The values: Refresh reads them as it does every step.
    Refresh(points);
}

// Corrections that share no point can swap places without changing a bit, while those that share
// one keep their order because the later one gets a greater depth. For a chain with constraints
// AB, BC and CD and two passes, the depths are 1, 2, 3 and then 3, 4, 5: CD of the first pass and
// AB of the second share depth 3.
void RelaxationPlan::Order(int passes) {
    const std::size_t perPass = corrections_.size();
    const std::size_t total = perPass * static_cast<std::size_t>(passes);
    // The depth of a correction: one more than the deepest earlier correction that touched one of
    // its two points.
    depthOfSlot_.assign(slots_.size(), 0);
    depth_.resize(total);
    std::uint32_t deepest = 0;
    // Without corrections total is 0, so the remainder by perPass is not evaluated.
    for (std::size_t i = 0; i < total; ++i) {
        const Correction& c = corrections_[i % perPass];
        const std::uint32_t d = std::max(depthOfSlot_[c.self], depthOfSlot_[c.other]) + 1;
        depthOfSlot_[c.self] = depthOfSlot_[c.other] = d;
        depth_[i] = d;
        deepest = std::max(deepest, d);
    }
    // Counting sort by depth, stable, so that within a depth the list order stays.
    perDepth_.assign(static_cast<std::size_t>(deepest) + 2, 0);
    for (std::size_t i = 0; i < total; ++i) {
        // Counting one place higher makes the running sums below give each depth's first index:
        // for the depths 1, 2, 3, 3, 4, 5, depth 3 starts at 2 and depth 4 at 4.
        ++perDepth_[depth_[i] + 1];
    }
    for (std::size_t d = 1; d < perDepth_.size(); ++d) {
        perDepth_[d] += perDepth_[d - 1];
    }
    order_.resize(total);
    for (std::size_t i = 0; i < total; ++i) {
        // The start index advances with each entry placed. The remainder maps a later pass back to
        // the same correction.
        order_[perDepth_[depth_[i]]++] = static_cast<std::uint32_t>(i % perPass);
    }
    orderedPasses_ = passes;
}

} // namespace Vinesnap::Framework::Physics
