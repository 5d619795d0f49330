// The restart flow that ends every update, the fading of the touch slots' swipe segments, and the
// hooks that catch a candy coming within their reach.

#include "core/game/scene/game_scene.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

bool GameScene::AdvanceRestartFlow(float dt) {
    if (FlowState.Advance(dt) != RestartAdvance::ReloadNow) {
        return false;
    }
    // At the dark middle of the fade: nothing scheduled by the old attempt runs, the level is
    // rebuilt from its document and brightens in over the next updates.
    Dispatcher->Dispose();
    Hide();
    Show();
    return true;
}

void GameScene::UpdatePointerGestureVisuals(float dt) {
    for (const std::unique_ptr<PointerGestureState>& slot : TouchSlots) {
        if (slot != nullptr) {
            slot->UpdateVisuals(dt);
        }
    }
}

void GameScene::AutoAttachCandidates(Grab& grab, std::vector<CandyBody*>& into) const {
    ActiveCandyBodies(5).CopyTo(into);
    if (!grab.bombsHighPriority) {
        return;
    }
    // Bombs and axes first, each group in its own order (in place: the list is short).
    std::size_t front = 0;
    for (std::size_t i = 0; i < into.size(); ++i) {
        const CandyContext* candy = into[i]->Owner;
        if (candy != nullptr && (candy->bomb != nullptr || candy->axe != nullptr)) {
            std::rotate(into.begin() + static_cast<std::ptrdiff_t>(front),
                        into.begin() + static_cast<std::ptrdiff_t>(i),
                        into.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            ++front;
        }
    }
}

bool GameScene::TryAutoAttachGrabToBody(Grab& grab, CandyBody& body) {
    AutoRadiusSource* reach = grab.AutoRadius();
    if (reach == nullptr || !reach->CanAttach() || !reach->InRange(grab.Position(), body.Point->pos)) {
        return false;
    }
    // Pinned at the hook; a chain when the hook is a chain anchor.
    std::unique_ptr<Bungee> rope = grab.MakeRopeTo(body.Point, reach->AttachRopeLength());
    reach->MarkAttached();
    grab.SetRope(rope);
    Ropes.Add(grab.Rope(), &grab);
    ObjectServices::PlaySound("rope_get");
    if (grab.GetMover() != nullptr) {
        ObjectServices::PlaySound("buzz");
    }
    return true;
}

} // namespace Vinesnap::GameMain
