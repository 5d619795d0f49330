// Stars to collect.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::LoadStar(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    ReadAndSkip<StarRecord>(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
}

} // namespace Vinesnap::GameMain
