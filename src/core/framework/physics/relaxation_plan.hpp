#pragma once

#include "core/framework/physics/constraint.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::Framework::Physics {

class ConstrainedPoint;

// Runs relaxation passes over a list of points with exactly the results of calling
// SatisfyConstraints on each point in turn, pass after pass, only faster.
//
// Each correction (one constraint of one point, or a pinned point's snap to its pin) reads and
// writes the positions of at most two points and nothing else that changes during the passes
// (weights, pins and constraints stay as they are). So any order of the corrections that keeps,
// for every point, the order in which they touch it gives the same bits. The plan orders them by
// their depth in that chain of dependencies: the corrections of one depth are independent of each
// other, and the processor overlaps them. Along a rope, a pass can start at the head while the
// pass before it is still on its way down, some ten corrections in flight at once instead of one.
//
// The positions are copied into one contiguous array for the passes and written back after, so
// the passes run on plain floats. The order is kept from one step to the next as long as the
// points, their pins and their constraints (targets and kinds) stay the same; weights, rest
// lengths and pin positions are read afresh every time. Nothing is allocated once the lists have
// grown to the system's size.
class RelaxationPlan {
public:
    // passes passes over points, in list order within each pass; the points' positions change as
    // SatisfyConstraints would change them.
    void Relax(const std::vector<ConstrainedPoint*>& points, int passes);

private:
    enum class Kind : std::uint8_t { Snap, Distance, MaxDistance, MinDistance, Never };

    // One correction of a pass, as it is carried out.
    struct Correction {
        std::uint32_t self = 0, other = 0; // slots
        Kind kind = Kind::Never;
        bool otherPinned = false;
        float restLength = 0;
        float selfInvWeight = 0, otherInvWeight = 0, invWeightSum = 0;
        float pinX = 0, pinY = 0; // for Snap
    };

    // Compares the points' structure with the one the order was made for, and refreshes the
    // values read every time; false when the order must be made again.
    bool Refresh(const std::vector<ConstrainedPoint*>& points);
    void Rebuild(const std::vector<ConstrainedPoint*>& points);
    std::uint32_t SlotOf(ConstrainedPoint* point);
    void Order(int passes);
    static Kind KindOf(ConstraintType type);

    // The structure the order holds for: per point its address, its state (disposed, pinned) and
    // its constraint count, then per constraint its target and type.
    std::vector<std::uintptr_t> signature_;
    int orderedPasses_ = -1;
    std::vector<ConstrainedPoint*> slots_; // the points of the list, then the other points they pull
    // x and y of a slot; the lanes of a pair go through exactly the operations of one coordinate.
    typedef float Pair __attribute__((vector_size(8)));
    std::vector<Pair> positions_;
    std::vector<Correction> corrections_; // one pass, in list order
    std::vector<std::uint32_t> order_;    // every pass's corrections, by depth
    // Scratch of Order.
    std::vector<std::uint32_t> depthOfSlot_, depth_, perDepth_;
};

} // namespace Vinesnap::Framework::Physics
