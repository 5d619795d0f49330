// Candy-like bodies (`axe`, `bomb`, `lightBulb`): loaded in the first pass, so that they exist
// before the hooks that tie ropes to them.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::LoadAxe(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                        float extraY) {
    (void)HazardBodyRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY), "axeNumber");
    SkipUnbuiltElement(element);
}

void GameScene::LoadBomb(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    (void)HazardBodyRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY), "bombNumber");
    SkipUnbuiltElement(element);
}

void GameScene::LoadLightBulb(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                              float extraY) {
    ReadAndSkip<LightBulbRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
