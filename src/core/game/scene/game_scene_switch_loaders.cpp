// What the player switches: gravity buttons, pause switchers and turntables.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::LoadGravityButton(const pugi::xml_node& element, float scale, float offsetX, float offsetY,
                                  float extraX, float extraY) {
    // A level without vertical gravity has nothing to turn over.
    if (GravityVector.y == 0.0f) {
        return;
    }
    ReadAndSkip<PositionRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadPauseSwitcher(const pugi::xml_node& element, float scale, float offsetX, float offsetY,
                                  float extraX, float extraY) {
    ReadAndSkip<PositionRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

void GameScene::LoadRotatedCircle(const pugi::xml_node& element, float scale, float offsetX, float offsetY,
                                  float extraX, float extraY) {
    ReadAndSkip<RotatedCircleRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
