// The level objects' places in a frame: the switches and holes at the back, the water's back,
// the objects behind the hooks in their fixed order, the lights and stars, the rockets, what is
// drawn over the candies and the front layers.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/light_bulb.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/objects/pause_switcher.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/sock.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/objects/steam_tube.hpp"
#include "core/game/objects/water_element.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;

namespace {

constexpr int One = 1;
// The OpenGL value of GL_ONE_MINUS_SRC_ALPHA.
constexpr int OneMinusSourceAlpha = 771;

// Blending for images whose colour is already multiplied by alpha: the source is added whole and
// the background scaled by what alpha leaves. A source of 0.5 with alpha 0.5 over a background of
// 0.4 gives 0.5 + 0.4 * 0.5 = 0.7.
void Premultiplied() {
    Renderer::SetBlendFunc(One, OneMinusSourceAlpha);
}

} // namespace

// Draws one stage per call and leaves the order of stages to the caller, which can draw hooks and
// candies in between. Within a stage, what is drawn later covers what came earlier.
void GameScene::DrawObjects(ObjectDrawStage stage) {
    switch (stage) {
    case ObjectDrawStage::BackObjects:
        Gravity.DrawButtons();
        if (MiceManager != nullptr) {
            MiceManager->DrawHoles();
        }
        return;
    case ObjectDrawStage::WaterBack:
        if (Water != nullptr) {
            Water->DrawBack();
        }
        return;
    case ObjectDrawStage::ObjectsBehindHooks:
        DrawObjectsBehindHooks();
        return;
    case ObjectDrawStage::LightsAndStars:
        for (const std::unique_ptr<CandyContext>& candy : Candies) {
            // A bulb that is hidden or gone draws no light, and the same condition guards its
            // bottle in FrontObjects, so the two appear and vanish together.
            if (candy->IsLightEmitter && candy->LightBulb() != nullptr &&
                candy->Lifecycle.Presence() == CandyPresence::Present) {
                // The preparation is made in this stage only. FrontObjects draws the bottle
                // without repeating it, so this stage should come first in a frame.
                candy->LightBulb()->PrepareToDraw();
                candy->LightBulb()->DrawLight();
            }
        }
        // Stars follow all the lights, so that no bulb's glow is painted over them.
        for (const std::unique_ptr<Star>& star : Stars) {
            star->Draw();
        }
        return;
    case ObjectDrawStage::Rockets:
        for (const std::unique_ptr<Rocket>& rocket : Rockets) {
            // A rocket travelling with its candy inside a sock or a tube is not seen.
            const CandyContext* candy = RocketBoundCandy(rocket.get());
            // A rocket with no candy bound to it is drawn as usual; only a hidden candy hides its
            // rocket.
            if (candy != nullptr && candy->Lifecycle.Presence() == CandyPresence::Hidden) {
                continue;
            }
            rocket->Draw();
        }
        return;
    case ObjectDrawStage::OverWholeCandies:
        for (const std::unique_ptr<MechanicalHand>& hand : Hands) {
            // The hand itself is drawn behind the hooks. Drawing just the fingers again in this
            // stage puts the held candy between hand and fingers.
            if (hand->state == MechanicalHand::StateHolding) {
                if (MechanicalHandClaw* claw = hand->TheClaw()) {
                    claw->DrawFingers();
                }
            }
        }
        for (const std::unique_ptr<Snail>& snail : Snails) {
            snail->Draw();
        }
        return;
    case ObjectDrawStage::FrontObjects:
        // The water's front goes first here, so bulb bottles and the front of the steam tubes lie
        // over it.
        if (Water != nullptr) {
            Water->DrawFront();
        }
        for (const std::unique_ptr<CandyContext>& candy : Candies) {
            if (candy->IsLightEmitter && candy->LightBulb() != nullptr &&
                candy->Lifecycle.Presence() == CandyPresence::Present) {
                candy->LightBulb()->DrawBottleAndFirefly();
            }
        }
        for (const std::unique_ptr<SteamTube>& tube : SteamTubes) {
            tube->DrawFront();
        }
        return;
    }
}

// The sequence of loops is the layering, from ant paths at the back to ghosts in front. Moving a
// loop changes which objects cover which.
void GameScene::DrawObjectsBehindHooks() {
    for (const std::unique_ptr<AntsPath>& path : AntPaths) {
        path->Draw();
    }
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        circle->Draw();
    }
    if (ConveyorBelts != nullptr) {
        ConveyorBelts->Draw();
    }
    for (const std::unique_ptr<Bubble>& bubble : Bubbles) {
        // A bubble a candy took goes on showing where it floated, without its shine; round the
        // candy the candy's own overlay shows.
        bubble->Draw();
    }
    for (const std::unique_ptr<Pump>& pump : Pumps) {
        pump->Draw();
    }
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        spikes->Draw();
    }
    for (const std::unique_ptr<PauseSwitcher>& switcher : PauseSwitchers) {
        switcher->Draw();
    }
    for (const std::unique_ptr<Bouncer>& bouncer : Bouncers) {
        bouncer->Draw();
    }
    for (const std::unique_ptr<BambooTube>& tube : BambooTubes) {
        tube->Draw();
    }
    // Remembers a holding hand so that its active part can be drawn after the whole loop, over
    // every other hand. If several hold at once, the last in the list is the one kept.
    MechanicalHand* holding = nullptr;
    for (const std::unique_ptr<MechanicalHand>& hand : Hands) {
        hand->Draw();
        if (hand->state == MechanicalHand::StateHolding) {
            holding = hand.get();
        }
    }
    if (holding != nullptr && holding->TheClaw() != nullptr) {
        holding->TheClaw()->DrawActiveHand();
    }
    if (MiceManager != nullptr) {
        MiceManager->DrawMice();
    }
    for (const std::unique_ptr<Sock>& sock : Socks) {
        // A finished teleport animation is hidden before the sock is drawn, so its last frame does
        // not linger. The pointer tests must precede the state test, as either may be null.
        if (sock->teleportAnimation != nullptr && sock->teleportAnimation->currentTimeline != nullptr &&
            sock->teleportAnimation->currentTimeline->state == Framework::Visual::Timeline::StateStopped) {
            sock->teleportAnimation->visible = false;
        }
        // Socks stand on their pivot, 85 below their top.
        sock->y -= Sock::PivotBelowTop;
        sock->Draw();
        sock->y += Sock::PivotBelowTop;
    }
    // Only the back half is drawn here. The front half waits for FrontObjects, so whatever is
    // drawn between the two stages appears inside the steam tube.
    for (const std::unique_ptr<SteamTube>& tube : SteamTubes) {
        tube->DrawBack();
    }
    for (Lantern* lantern : Lanterns.lanterns) {
        lantern->Draw();
    }
    // Set just before the ghosts and not restored here, so drawing that follows this method should
    // choose its own blending if it needs another.
    Premultiplied();
    for (const std::unique_ptr<Ghost>& ghost : Ghosts) {
        ghost->Draw();
    }
}

} // namespace Vinesnap::GameMain
