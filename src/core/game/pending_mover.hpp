#pragma once

// Stand-in until the shared mover lands: the same time-step rule.
namespace Vinesnap::GameMain::PendingMover {

inline bool MoveVariableToTarget(float& variable, float target, float speed, float dt) {
    if (variable == target) {
        return false;
    }
    const float step = speed * dt;
    if (variable < target) {
        variable = variable + step >= target ? target : variable + step;
    } else {
        variable = variable - step <= target ? target : variable - step;
    }
    return variable == target;
}

} // namespace Vinesnap::GameMain::PendingMover
