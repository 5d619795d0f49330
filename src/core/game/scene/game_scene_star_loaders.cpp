// Stars to collect.

#include "core/game/scene/game_scene.hpp"

#include "core/game/objects/star.hpp"

namespace Vinesnap::GameMain {

// Builds a star from its level element and adds it to Stars, or drops it if its animations cannot
// be created.
void GameScene::LoadStar(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    const StarRecord record = StarRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto star = std::make_unique<Star>();
    star->x = record.position.x;
    star->y = record.position.y;
    star->isNight = NightLevel;
    star->timeout = record.timeout;
    if (!star->CreateAnimations()) {
        return;
    }
    star->boundingBox = GetStarBoundingBox();
    LevelMover::Apply(*star, record.mover, element);
    // The update of zero length follows the mover, so it already sees the path applied above.
    star->Update(0.0f);
    Stars.push_back(std::move(star));
}

} // namespace Vinesnap::GameMain
