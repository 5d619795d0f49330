// What moves a candy through the air: bubbles, pumps and steam tubes.

#include "core/game/scene/game_scene.hpp"

#include "core/game/objects/bubble.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/steam_tube.hpp"

namespace Vinesnap::GameMain {

// The level transform turns the element's position into scene coordinates before the bubble is
// created. If the factory returns nothing, the bubble is left out and loading goes on; pumps and
// steam tubes are handled the same way.
void GameScene::LoadBubble(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY) {
    const PositionRecord record =
        PositionRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    if (std::unique_ptr<Bubble> bubble = Bubble::Create(record.position.x, record.position.y)) {
        Bubbles.push_back(std::move(bubble));
    }
}

void GameScene::LoadPump(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    const PumpRecord record = PumpRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    if (std::unique_ptr<Pump> pump = Pump::Create(record.position.x, record.position.y, record.angle)) {
        // The list owns the pump, and UpdatePumps steps the pumps in the order they were loaded.
        Pumps.push_back(std::move(pump));
    }
}

// Here the object is made first and set up afterwards. It joins the list only if the setup
// succeeds; otherwise it is destroyed on return. Besides the transformed position, the setup also
// needs the plain scale.
void GameScene::LoadSteamTube(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                              float extraY) {
    const TubeRecord record = TubeRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto tube = std::make_unique<SteamTube>();
    if (tube->InitWithPositionAngle(record.position, record.angle, scale)) {
        SteamTubes.push_back(std::move(tube));
    }
}

} // namespace Vinesnap::GameMain
