/*
 * Binds a body to the point it owns and copies its state into a view.
 */
#include "core/game/objects/candy_body.hpp"

#include "core/game/objects/candy_context.hpp"

namespace Vinesnap::GameMain {

// Point is declared before point_, so it takes the raw pointer before the move empties the
// argument.
CandyBody::CandyBody(std::unique_ptr<Framework::Physics::ConstrainedPoint> point, CandyBodyRole role)
    : Point(point.get()), Role(role), point_(std::move(point)) {}

CandyView CandyBody::ToView() const {
    CandyView view;
    if (Owner != nullptr) {
        view.Capabilities = Owner->Capabilities;
    }
    if (Point != nullptr) {
        view.Position = Point->pos;
    }
    return view;
}

} // namespace Vinesnap::GameMain
