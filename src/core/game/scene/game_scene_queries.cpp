// Small questions other parts ask of the scene: the main mascot, the main candy and its parts, the
// candy of a point, and the easter egg.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <numbers>

namespace Vinesnap::GameMain {

using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;

// Looks up the main mascot and the main candy, and holds a few small helpers around them. The
// first entries of Targets and Candies count as the main ones, so list order decides, and an empty
// list gives null. The candy getters go through WholeBody(), which can be null as well, so a
// caller has to check the result even when candies exist. The pointers are borrowed: the scene's
// lists keep the contexts behind them.
Framework::Visual::BaseElement* GameScene::get_TargetObject() const {
    return Targets.empty() ? nullptr : Targets.front()->RootElement;
}

ITargetAnimationBackend* GameScene::get_TargetAnimation() const {
    return Targets.empty() ? nullptr : Targets.front()->Backend.get();
}

BaseElement* GameScene::get_Candy() const {
    const CandyBody* body = Candies.empty() ? nullptr : Candies.front()->WholeBody();
    return body != nullptr ? body->Visual : nullptr;
}

BaseElement* GameScene::get_CandyMain() const {
    const CandyBody* body = Candies.empty() ? nullptr : Candies.front()->WholeBody();
    return body != nullptr ? body->Main : nullptr;
}

BaseElement* GameScene::get_CandyTop() const {
    const CandyBody* body = Candies.empty() ? nullptr : Candies.front()->WholeBody();
    return body != nullptr ? body->secondVisual : nullptr;
}

ConstrainedPoint* GameScene::get_CandyPoint() const {
    const CandyBody* body = Candies.empty() ? nullptr : Candies.front()->WholeBody();
    return body != nullptr ? body->Point : nullptr;
}

// Tries each candy's whole body first and then the halves of a split one, so a half's point leads
// to the candy that owns both halves. A null point is turned away first, and an unknown point
// gives null.
CandyContext* GameScene::CandyForPointOrNull(const ConstrainedPoint* point) const {
    if (point == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->WholeBody() != nullptr && candy->WholeBody()->Point == point) {
            return candy.get();
        }
        if (const SplitCandyState* split = candy->Lifecycle.Split()) {
            for (const CandyHalf* half : {&split->first, &split->second}) {
                if (half->Body() != nullptr && half->Body()->Point == point) {
                    return candy.get();
                }
            }
        }
    }
    return nullptr;
}

// Corrects by one full turn at most: 4.0 becomes about -2.28, while exactly Pi stays as it is. An
// angle beyond three times Pi either way is still out of range afterwards.
float GameScene::FBOUND_PI(float angle) {
    constexpr float Pi = std::numbers::pi_v<float>;
    if (angle > Pi) {
        return angle - 2.0f * Pi;
    }
    if (angle < -Pi) {
        return angle + 2.0f * Pi;
    }
    return angle;
}

bool GameScene::get_EasterEggMatchesTarget() const {
    const ITargetAnimationBackend* backend = get_TargetAnimation();
    if (Targets.empty()) {
        return false;
    }
    // Only a FlashXml back-end with a skin definition is refused; a mascot without a back-end
    // still matches.
    return !(backend != nullptr && backend->Kind() == TargetAnimationBackendKind::FlashXml &&
             backend->SkinDefinition() != nullptr);
}

// Returns true only if a running animation was cancelled by this call.
bool GameScene::DismissEasterEgg() {
    if (EasterEgg == nullptr || !EasterEgg->Animation().IsRunning()) {
        return false;
    }
    EasterEgg->Animation().Cancel();
    return true;
}

void GameScene::RestoreCandyProperties(CandyContext* candy) {
    if (candy == nullptr) {
        return;
    }
    for (BaseElement* visual : candy->HandCatchVisuals()) {
        visual->scaleX = candy->HandCatchScale();
        visual->scaleY = candy->HandCatchScale();
    }
    if (CandyBody* body = candy->WholeBody(); body != nullptr && body->Visual != nullptr) {
        // A tube ride or a lantern made the parts follow the picture's shrinking.
        body->Visual->childsInheritTransform = false;
        body->Visual->color = Framework::Core::RGBAColor(1, 1, 1, 1);
    }
}

} // namespace Vinesnap::GameMain
