// What the player switches: gravity buttons, pause switchers and turntables.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/visual/toggle_button.hpp"
#include "core/game/objects/pause_switcher.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "core/game/objects/rotated_circle.hpp"

namespace Vinesnap::GameMain {

// Turns level elements into the things a player switches. Each loader reads a record whose
// position has already been through the level transform, builds the object and hands over its
// ownership: the gravity button becomes a child of the scene, while switchers and turntables go
// into their own lists. A button or switcher that cannot be made is left out without an error.
void GameScene::LoadGravityButton(const pugi::xml_node& element, float scale, float offsetX, float offsetY,
                                  float extraX, float extraY) {
    // A level without vertical gravity has nothing to turn over; the state makes no button then.
    const PositionRecord record =
        PositionRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    std::unique_ptr<Framework::Visual::ToggleButton> button =
        Gravity.CreateSwitchButton(record.position.x, record.position.y, this);
    if (button == nullptr) {
        return;
    }
    // The scene hit-tests and draws the buttons itself.
    button->visible = false;
    button->touchable = false;
    AddChild(std::move(button));
}

void GameScene::LoadPauseSwitcher(const pugi::xml_node& element, float scale, float offsetX, float offsetY,
                                  float extraX, float extraY) {
    const PositionRecord record =
        PositionRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    std::unique_ptr<PauseSwitcher> switcher = PauseSwitcher::Create(record.position.x, record.position.y);
    if (switcher == nullptr) {
        return;
    }
    // A zero-length update before the switcher joins the list, so no time passes for it during
    // loading.
    switcher->Update(0.0f);
    PauseSwitchers.push_back(std::move(switcher));
    // The waves are shared by all switchers, so only the first one loaded creates them; a level
    // without switchers has none.
    if (PauseWaves == nullptr) {
        PauseWaves = PauseSwitcherWaves::Create(2560.0f, 1440.0f);
    }
}

void GameScene::LoadRotatedCircle(const pugi::xml_node& element, float scale, float offsetX, float offsetY,
                                  float extraX, float extraY) {
    const RotatedCircleRecord record =
        RotatedCircleRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto circle = std::make_unique<RotatedCircle>();
    // The position is already scaled by the record, but the circle still needs the scale itself to
    // set itself up.
    circle->SetUpFromLevel(record.position.x, record.position.y, record.size, record.handleAngle, record.oneHandle,
                           scale);
    RotatedCircles.push_back(std::move(circle));
}

} // namespace Vinesnap::GameMain
