// The level objects as the scene keeps them: they go at every level start in an order that never
// leaves a carrier looking at what is gone, ghosts hand their forms to the scene's lists and take
// them back, mice cut a candy loose, and a spent rocket lets its candy go.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/conveyor_belt.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/light_bulb.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/pause_switcher.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/sock.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/objects/steam_tube.hpp"
#include "core/game/objects/water_element.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Physics::ConstrainedPoint;

namespace {

// Disposes the whole list before destroying any of it, so neighbours in the same list still exist
// while one is disposed. Empty entries are skipped, and T has to derive from FrameworkTypes.
template <class T> void DisposeAll(std::vector<std::unique_ptr<T>>& list) {
    for (std::unique_ptr<T>& object : list) {
        if (object != nullptr) {
            static_cast<Framework::FrameworkTypes&>(*object).Dispose();
        }
    }
    list.clear();
}

// Takes the object out of the list that owns it and disposes it.
template <class T> void DisposeOne(std::vector<std::unique_ptr<T>>& list, const T* object) {
    const auto found =
        std::find_if(list.begin(), list.end(), [object](const auto& item) { return item.get() == object; });
    // An object that is not in the list is left alone, neither disposed nor destroyed.
    if (found == list.end()) {
        return;
    }
    // Ownership is moved out first, so the list no longer shows the object while it is being
    // disposed. It is destroyed when this function returns, and a reference the caller still holds
    // is dead from then on.
    std::unique_ptr<T> gone = std::move(*found);
    list.erase(found);
    static_cast<Framework::FrameworkTypes&>(*gone).Dispose();
}

} // namespace

void GameScene::ReleaseLevelObjects() {
    // The carriers first: belts and turntables only look at what they carry.
    ConveyorBelts.reset();
    DisposeAll(RotatedCircles);
    // The parked ghost refers to a bubble, so it has to go before the bubble list is emptied
    // further down.
    ParkedGhost.reset();
    PendingCapture.reset();
    // Ghosts look at their forms, which the lists below own.
    DisposeAll(Ghosts);
    if (MiceManager != nullptr) {
        MiceManager->Cleanup();
        MiceManager.reset();
    }
    // The registry holds plain pointers to lanterns that lanterns_ owns. It is emptied first, so
    // that it does not keep pointers to destroyed lanterns.
    Lanterns.RemoveAllLanterns();
    DisposeAll(lanterns_);
    DisposeAll(AllSpikes);
    DisposeAll(Stars);
    DisposeAll(Bubbles);
    DisposeAll(Pumps);
    DisposeAll(SteamTubes);
    DisposeAll(BambooTubes);
    DisposeAll(Socks);
    DisposeAll(Bouncers);
    DisposeAll(Rockets);
    DisposeAll(PauseSwitchers);
    PauseWaves.reset();
    DisposeAll(Hands);
    DisposeAll(Snails);
    AntSegments.clear();
    DisposeAll(AntPaths);
    if (Water != nullptr) {
        Water->Dispose();
        Water.reset();
    }
}

// ReleaseLevelObjects does not touch these three lists, so clearing a level completely needs this
// call as well.
void GameScene::DisposeHazardObjects() {
    DisposeAll(axes_);
    DisposeAll(bombs_);
    DisposeAll(lightBulbs_);
}

// Ghost forms.

ConstrainedPoint* GameScene::GhostView::GetGhostRopeAnchor(const Vector& position) {
    return scene_.GetGhostRopeAnchor(position);
}

bool GameScene::GhostView::IsBubbleClaimedByCandy(const Bubble& bubble) const {
    return scene_.IsBubbleClaimedByCandy(bubble);
}

void GameScene::GhostView::AddBubble(std::unique_ptr<Bubble> bubble) {
    // The scene becomes the owner here. A null form is dropped, which spares the loops over the
    // list a check for empty entries.
    if (bubble != nullptr) {
        scene_.Bubbles.push_back(std::move(bubble));
    }
}

void GameScene::GhostView::AddHook(std::unique_ptr<Grab> hook) {
    if (hook != nullptr) {
        scene_.Grabs.push_back(std::move(hook));
    }
}

void GameScene::GhostView::AddBouncer(std::unique_ptr<Bouncer> bouncer) {
    if (bouncer != nullptr) {
        scene_.Bouncers.push_back(std::move(bouncer));
    }
}

// Everything that points at the bubble lets go of it before DisposeOne destroys it: candies, the
// parked ghost, belts and turntables. A new holder of bubble pointers needs its own step ahead of
// that last line.
void GameScene::GhostView::RetireBubble(Bubble& bubble) {
    for (CandyBody* body : scene_.ActiveCandyBodies()) {
        if (body->Bubble == &bubble) {
            // Both fields change together; a body left with InGhostBubble set would claim a ghost
            // bubble it no longer has.
            body->Bubble = nullptr;
            body->InGhostBubble = false;
        }
    }
    // Bubbles are compared by address, so a ghost parked with a different bubble stays parked.
    if (scene_.ParkedGhost.has_value() && &scene_.ParkedGhost->ParkedBubble() == &bubble) {
        scene_.ParkedGhost.reset();
    }
    if (scene_.ConveyorBelts != nullptr) {
        scene_.ConveyorBelts->Remove(bubble);
    }
    scene_.ForgetOnTurntables(bubble);
    DisposeOne(scene_.Bubbles, &bubble);
}

void GameScene::GhostView::RetireHook(Grab& hook) {
    // The rope is reached through the hook, so it must leave the registry while the hook still
    // exists. A hook without a rope skips this step.
    if (Bungee* rope = hook.Rope()) {
        scene_.Ropes.Unregister(rope);
    }
    if (scene_.ConveyorBelts != nullptr) {
        scene_.ConveyorBelts->Remove(hook);
    }
    scene_.ForgetOnTurntables(hook);
    DisposeOne(scene_.Grabs, &hook);
}

void GameScene::GhostView::RetireBouncer(Bouncer& bouncer) {
    // The belt drops its reference first, since DisposeOne ends the bouncer's life.
    if (scene_.ConveyorBelts != nullptr) {
        scene_.ConveyorBelts->Remove(bouncer);
    }
    DisposeOne(scene_.Bouncers, &bouncer);
}

RopeRegistry& GameScene::GhostView::Ropes() {
    return scene_.Ropes;
}

std::optional<Framework::Core::RGBAColor> GameScene::GhostView::GhostGrabColor() const {
    return PackConfig::GetGhostGrabColor(scene_.root_.CurrentPack);
}

void GameScene::ForgetOnTurntables(const GameObject& object) {
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        if (circle->containedObjects != nullptr) {
            // The object is used just for its address, and each entry equal to it goes, so a
            // double entry leaves nothing behind. The turntable itself stays as it is.
            std::erase(*circle->containedObjects, &object);
        }
    }
}

// Mice and rockets.

void GameScene::ReleaseRopesAndHandsOnPoint(ConstrainedPoint* point) {
    ReleaseRopesForPoint(point);
    DetachHandsForPoint(point);
}

// Works from the rocket back to the candy bound to it. A rocket that carries none has nothing to
// let go.
void GameScene::Exhausted(Rocket& rocket) {
    CandyContext* candy = RocketBoundCandy(&rocket);
    if (candy == nullptr) {
        return;
    }
    // The release comes first so that gravity is then worked out for a candy no longer tied to
    // this rocket. In the other order the flag could be left as it was during the flight.
    candy->Lifecycle.Attachments.TryReleaseRocket(&rocket);
    candy->WholeBody()->Point->disableGravity = IsCandyGravitySuppressed(candy);
}

} // namespace Vinesnap::GameMain
