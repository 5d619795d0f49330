/*
 * Carries a candy into a lantern and back out. A pending capture keeps the point and the lantern
 * until Complete hands one to the other, provided the candy is still marked as in a lantern; the
 * release side clears that mark and resets the candy's visuals.
 */
#include "core/game/objects/lantern_capture.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/lantern.hpp"

namespace Vinesnap::GameMain {

using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;

namespace {

constexpr float CandyScale = 0.71f;

ConstrainedPoint* Required(ConstrainedPoint* point) {
    if (point == nullptr) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'point')", "point");
    }
    return point;
}

Lantern* Required(Lantern* lantern) {
    if (lantern == nullptr) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'lantern')", "lantern");
    }
    return lantern;
}

} // namespace

// The checks run while the const members are initialised, so no pending capture exists with a null
// pointer.
PendingLanternCapture::PendingLanternCapture(ConstrainedPoint* capturedPoint, Lantern* capturingLantern)
    : point(Required(capturedPoint)), lantern(Required(capturingLantern)) {}

void PendingLanternCapture::Complete(const CandyContext* candy) const {
    if (candy != nullptr && candy->Lifecycle.Attachments.InLantern) {
        lantern->CaptureCandy(point);
    }
}

bool LanternRelease::Matches(const CandyContext& candy, const ConstrainedPoint* point) {
    // A null point matches even a candy that has no whole body.
    return point == nullptr || (candy.WholeBody() != nullptr && candy.WholeBody()->Point == point);
}

void LanternRelease::Restore(CandyContext& candy) {
    // Cleared before the body check, so a candy without a whole body still leaves the lantern
    // state.
    candy.Lifecycle.Attachments.InLantern = false;
    CandyBody* body = candy.WholeBody();
    if (body == nullptr) {
        return;
    }
    if (BaseElement* visual = body->Visual) {
        visual->color = Framework::Core::RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
        visual->childsInheritTransform = false;
    }
    for (BaseElement* part : {body->Visual, body->Main, body->secondVisual}) {
        if (part != nullptr) {
            part->scaleX = CandyScale;
            part->scaleY = CandyScale;
        }
    }
}

} // namespace Vinesnap::GameMain
