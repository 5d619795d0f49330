/*
 * Owns the points it creates and relaxes whatever parts lists, owned or borrowed. parts holds bare
 * pointers, so the owned points are freed only after parts has let go of them. Relaxing is handed
 * to the plan, which keeps its prepared data between calls.
 */
#include "core/framework/physics/constraint_system.hpp"

#include <algorithm>
#include <stdexcept>

namespace Vinesnap::Framework::Physics {

ConstraintSystem::~ConstraintSystem() {
    parts.clear();
    ownedPoints_.clear();
}

ConstrainedPoint* ConstraintSystem::CreatePoint() {
    ownedPoints_.push_back(std::make_unique<ConstrainedPoint>());
    return ownedPoints_.back().get();
}

bool ConstraintSystem::DestroyPoint(ConstrainedPoint* point) {
    const auto it = std::find_if(ownedPoints_.begin(), ownedPoints_.end(),
                                 [point](const std::unique_ptr<ConstrainedPoint>& p) { return p.get() == point; });
    if (it == ownedPoints_.end()) {
        return false;
    }
    // Takes out every occurrence before the point is freed.
    parts.erase(std::remove(parts.begin(), parts.end(), point), parts.end());
    ownedPoints_.erase(it);
    return true;
}

bool ConstraintSystem::OwnsPoint(const ConstrainedPoint* point) const {
    return std::any_of(ownedPoints_.begin(), ownedPoints_.end(),
                       [point](const std::unique_ptr<ConstrainedPoint>& p) { return p.get() == point; });
}

void ConstraintSystem::Dispose(bool disposing) {
    if (!disposing) {
        return;
    }
    for (ConstrainedPoint* point : parts) {
        // A borrowed point must not be disposed here, as that would drop its constraints and stop
        // it from stepping for its owner.
        if (OwnsPoint(point)) {
            point->Dispose(true);
        }
    }
    parts.clear();
    ownedPoints_.clear();
}

void ConstraintSystem::Relax() {
    relaxation_.Relax(parts, relaxationTimes);
}

void ConstraintSystem::Draw() {
    throw std::logic_error("The method or operation is not implemented.");
}

} // namespace Vinesnap::Framework::Physics
