// What carries a candy elsewhere: conveyor belts, ant paths, socks, bamboo tubes and lanterns.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::LoadConveyorBelt(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                                 float extraY) {
    ReadAndSkip<ConveyorBeltRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadAnts(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    ReadAndSkip<AntsRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadSock(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    ReadAndSkip<SockRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadBambooTube(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                               float extraY) {
    ReadAndSkip<TubeRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadLantern(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                            float extraY) {
    // The candy it holds from the start is already captured by the object passes.
    ReadAndSkip<LanternRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
