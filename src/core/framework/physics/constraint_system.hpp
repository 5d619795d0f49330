#pragma once

#include "core/framework/framework_types.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/physics/relaxation_plan.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Physics {

// A list of constrained points relaxed together, in chain order; the base of the rope.
//
// The system owns the points it creates with CreatePoint (each in its own allocation, so its address
// never changes while the list grows or shrinks); parts may also list points that others own (a
// candy at the end of a rope), which it only looks at.
class ConstraintSystem : public FrameworkTypes {
public:
    ConstraintSystem() = default;
    ~ConstraintSystem() override;

    // A new point owned by the system. It is not added to parts: the caller places it.
    ConstrainedPoint* CreatePoint();
    // Destroys a point the system owns (constraints towards it go with it) and takes it out of
    // parts. Points the system does not own are left alone; the answer says whether it was owned.
    bool DestroyPoint(ConstrainedPoint* point);
    bool OwnsPoint(const ConstrainedPoint* point) const;

    using FrameworkTypes::Dispose;
    // Disposes and destroys the points the system owns and empties parts.
    void Dispose(bool disposing) override;
    // Drawing belongs to the systems that have a look; the base has none.
    virtual void Draw();

    // relaxationTimes passes; in each, every point of parts satisfies its constraints in list
    // order. The same bits as calling SatisfyConstraints on each point in turn.
    void Relax();

    std::vector<ConstrainedPoint*> parts;
    // Relaxation passes per step.
    int relaxationTimes = 1;

private:
    std::vector<std::unique_ptr<ConstrainedPoint>> ownedPoints_;
    RelaxationPlan relaxation_;
};

} // namespace Vinesnap::Framework::Physics
