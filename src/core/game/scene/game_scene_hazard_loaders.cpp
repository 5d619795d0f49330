// Hazards and ghosts (`spike1` to `spike4`, `electro`, `bouncer1`, `bouncer2`, `ghost`).

#include "core/game/scene/game_scene.hpp"

#include "core/game/scene/level_load_log.hpp"

#include <string>

namespace Vinesnap::GameMain {

void GameScene::LoadSpike(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    const SpikeRecord record = SpikeRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    if (!record.IsValidSize()) {
        LevelLoadLog::Logger().Write(LevelLoadLog::Refused, element.name(), "size", std::to_string(record.size));
        return;
    }
    SkipUnbuiltElement(element);
}

void GameScene::LoadBouncer(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                            float extraY) {
    const BouncerRecord record =
        BouncerRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    if (!record.IsValidSize()) {
        LevelLoadLog::Logger().Write(LevelLoadLog::Refused, element.name(), "size", std::to_string(record.size));
        return;
    }
    SkipUnbuiltElement(element);
}

void GameScene::LoadGhost(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    ReadAndSkip<GhostRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
