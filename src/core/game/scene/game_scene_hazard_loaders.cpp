// Hazards and ghosts (`spike1` to `spike4`, `electro`, `bouncer1`, `bouncer2`, `ghost`).

#include "core/game/scene/game_scene.hpp"

#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/scene/level_load_log.hpp"

#include <string>

namespace Vinesnap::GameMain {

// Builds one spike bar from its level element. The bar joins AllSpikes only as the last step, so
// an early return drops the half-built object and leaves the scene unchanged.
void GameScene::LoadSpike(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    const SpikeRecord record = SpikeRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    // A bad size is refused before anything is created, and the log names the element and the size
    // that was read.
    if (!record.IsValidSize()) {
        LevelLoadLog::Logger().Write(LevelLoadLog::Refused, element.name(), "size", std::to_string(record.size));
        return;
    }
    auto spikes = std::make_unique<Spikes>();
    if (spikes->InitWithPosXYWidthAndAngleToggled(record.position.x, record.position.y, record.size, record.angle,
                                                  record.toggled) == nullptr) {
        // Without its pictures the bar is not made; the spike said why.
        return;
    }
    LevelMover::Apply(*spikes, record.mover, element);
    spikes->UpdateRotation();
    // A nonzero toggled value ties the bar to a group: its callback reaches RotateAllSpikesWithID,
    // which turns each bar with a matching toggleId. The callback keeps a raw pointer to the
    // scene, so it must not be called once the scene is gone.
    if (record.toggled != 0) {
        spikes->rotateAllSpikesWithID = [this](int id) { RotateAllSpikesWithID(id); };
    }
    if (record.electric) {
        spikes->SetElectroTiming(record.initialDelay, record.onTime, record.offTime);
    }
    AllSpikes.push_back(std::move(spikes));
}

void GameScene::LoadBouncer(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                            float extraY) {
    // Follows the same path as a spike: transform, size check, init, mover, rotation, and only
    // then the list that UpdateBouncers walks.
    const BouncerRecord record =
        BouncerRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    if (!record.IsValidSize()) {
        LevelLoadLog::Logger().Write(LevelLoadLog::Refused, element.name(), "size", std::to_string(record.size));
        return;
    }
    auto bouncer = std::make_unique<Bouncer>();
    if (bouncer->InitWithPosXYWidthAndAngle(record.position.x, record.position.y, record.size, record.angle) ==
        nullptr) {
        return;
    }
    LevelMover::Apply(*bouncer, record.mover, element);
    bouncer->UpdateRotation();
    Bouncers.push_back(std::move(bouncer));
}

void GameScene::LoadGhost(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    const GhostRecord record = GhostRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto ghost = std::make_unique<Ghost>();
    // Unlike spikes and bouncers, a ghost has no size to check and its init result is not tested,
    // so each ghost element that gets here adds one entry to Ghosts.
    ghost->InitWithPositionPossibleFormsGrabRadiusBouncerAngleBubblesBungeesBouncers(
        record.position, static_cast<GhostForm>(record.forms), record.radius, record.angle, GhostHost());
    Ghosts.push_back(std::move(ghost));
}

} // namespace Vinesnap::GameMain
