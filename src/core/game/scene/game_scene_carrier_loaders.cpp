// What grabs and carries a candy: rockets, mechanical hands, mice and snails.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/objects/mouse.hpp"
#include "core/game/objects/snail.hpp"

namespace Vinesnap::GameMain {

namespace {

constexpr std::int8_t Centre =
    Framework::Visual::BaseElement::AnchorHCenter | Framework::Visual::BaseElement::AnchorVCenter;

} // namespace

// If the rocket cannot be created, nothing is added, not even its handle. The scene becomes the
// delegate before the rocket joins the list that UpdateRockets walks.
void GameScene::LoadRocket(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY) {
    const RocketRecord record =
        RocketRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    std::unique_ptr<Rocket> rocket = Rocket::Create(record.position.x, record.position.y, record.angle, record.impulse,
                                                    record.impulseFactor, record.time, record.isRotatable);
    if (rocket == nullptr) {
        return;
    }
    rocket->delegate = this;
    rocket->ParseMover(element);
    // Brings the bounding box and the derived rotation data in line with the starting angle, so
    // the first collision test already uses the turned shape.
    rocket->RotateWithBB(rocket->rotation);
    rocket->UpdateRotation();
    if (record.isRotatable) {
        // The handle a player turns the rocket by lies under everything of the level.
        auto handle = std::make_unique<Framework::Visual::Image>();
        // A missing picture costs just the handle; the rocket itself is still added.
        if (TryPicture(*handle, "obj_rocket", Rocket::RingQuad)) {
            handle->DoRestoreCutTransparency();
            handle->anchor = Centre;
            handle->parentAnchor = Centre;
            handle->x = record.position.x;
            handle->y = record.position.y;
            WorldOverlay->AddChild(std::move(handle));
        }
    }
    Rockets.push_back(std::move(rocket));
}

void GameScene::LoadHand(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    const HandRecord record = HandRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto hand = std::make_unique<MechanicalHand>();
    hand->x = record.position.x;
    hand->y = record.position.y;
    hand->CalculateTopLeft();
    // Segments are added in the order of the record, and the claw is placed after them because its
    // position depends on the finished arm.
    for (const HandSegmentRecord& segment : record.segments) {
        hand->AddSegmentWithLengthAngleRotatable(segment.length, segment.angle, segment.rotatable);
    }
    if (MechanicalHandClaw* claw = hand->TheClaw()) {
        claw->CalculateTopLeft();
    }
    // A step of zero seconds lays out the arm without advancing its time, so it is in place before
    // the first real update.
    hand->Update(0.0f);
    Hands.push_back(std::move(hand));
}

void GameScene::LoadMouse(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    const MouseRecord record = MouseRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    // The manager is made with the first mouse, so a level without mice has none and the pointer
    // stays null.
    if (MiceManager == nullptr) {
        MiceManager = std::make_unique<MiceObject>(static_cast<IMiceHost*>(this));
    }
    // A mouse without an index in the level takes the next place, counted from 1: with two mice
    // registered it becomes number 3.
    const int index = record.index.value_or(static_cast<int>(MiceManager->Mice().size()) + 1);
    // The mouse gets a plain pointer to the manager, which then takes ownership of it in
    // RegisterMouse.
    auto mouse = std::make_unique<Mouse>(MiceManager.get());
    mouse->Initialize(record.position.x, record.position.y, record.angle, record.radius, record.activeTime);
    MiceManager->RegisterMouse(std::move(mouse), index);
}

void GameScene::LoadSnail(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY) {
    const PositionRecord record =
        PositionRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    // A snail that could not be created is skipped, so the list holds no null entries.
    if (std::unique_ptr<Snail> snail = Snail::Create(record.position.x, record.position.y)) {
        Snails.push_back(std::move(snail));
    }
}

} // namespace Vinesnap::GameMain
