// Candy-like bodies (`axe`, `bomb`, `lightBulb`): loaded in the first pass, so that they exist
// before the hooks that tie ropes to them.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bubble_animation_factory.hpp"
#include "core/game/objects/light_bulb.hpp"

namespace Vinesnap::GameMain {

namespace {

// The two overlays a hazard shows while a bubble holds it.
HazardOverlays MakeHazardOverlays() {
    HazardOverlays overlays;
    overlays.bubble = BubbleAnimationFactory::CreateBubble();
    overlays.ghostBubble = BubbleAnimationFactory::CreateGhostBubble();
    return overlays;
}

} // namespace

void GameScene::LoadAxe(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                        float extraY) {
    const HazardBodyRecord record =
        HazardBodyRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY), "axeNumber");
    HazardCandy<Axe> axe = AxeVisualFactory::Create(RestingPoint(record.position.x, record.position.y), record.number,
                                                    MakeHazardOverlays());
    Candies.push_back(std::move(axe.candy));
    axes_.push_back(std::move(axe.object));
}

void GameScene::LoadBomb(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    const HazardBodyRecord record =
        HazardBodyRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY), "bombNumber");
    HazardCandy<Bomb> bomb = BombVisualFactory::Create(RestingPoint(record.position.x, record.position.y),
                                                       record.number, MakeHazardOverlays());
    Candies.push_back(std::move(bomb.candy));
    bombs_.push_back(std::move(bomb.object));
}

void GameScene::LoadLightBulb(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                              float extraY) {
    const LightBulbRecord record =
        LightBulbRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    LightBulbWithContext bulb = LightBulbVisualFactory::Create(
        record.litRadius, RestingPoint(record.position.x, record.position.y), record.bulbNumber);
    if (bulb.context == nullptr) {
        // Without its pictures the bulb is not made; the factory said why.
        return;
    }
    Candies.push_back(std::move(bulb.context));
    lightBulbs_.push_back(std::move(bulb.bulb));
}

} // namespace Vinesnap::GameMain
