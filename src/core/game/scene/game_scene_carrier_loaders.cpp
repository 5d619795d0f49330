// What grabs and carries a candy: rockets, mechanical hands, mice and snails.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::LoadRocket(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY) {
    ReadAndSkip<RocketRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadHand(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    ReadAndSkip<HandRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadMouse(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    ReadAndSkip<MouseRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadSnail(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    ReadAndSkip<PositionRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
