// What moves a candy through the air: bubbles, pumps and steam tubes.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::LoadBubble(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY) {
    ReadAndSkip<PositionRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadPump(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    ReadAndSkip<PumpRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadSteamTube(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                              float extraY) {
    ReadAndSkip<TubeRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
