// The update steps, touch branches and drawing of the level objects the scene does not build yet
// (pause switchers, bubbles, stars, ghosts, pumps, tubes, lanterns, turntables, mice, socks,
// rockets, bombs, spikes, bouncers, water, snails, ants, flying candies, light bulbs, the night
// presentation and the professor hand). Each keeps its place in the update's order and does
// nothing until its objects join the scene: a level that names them reads them and skips them.

#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

void GameScene::UpdatePauseSwitchers() {}
void GameScene::SyncBubbleAnimationsToFreeze() {}
void GameScene::SyncFlyingCandyWingsToFreeze() {}
void GameScene::UpdateEarthAnimations() {}
void GameScene::UpdateWaterSurface() {}
void GameScene::StepFlyingCandies() {}

bool GameScene::IsHoveringFlyingCandy(const CandyBody& body) const {
    (void)body;
    return false;
}

void GameScene::UpdateNightTargetPresentation(float dt) {
    (void)dt;
}

void GameScene::UpdatePostEatSleep(float dt) {
    (void)dt;
}

void GameScene::SchedulePostEatSleep(TargetContext& target) {
    (void)target;
}

void GameScene::UpdateLightEmitterPhysics() {}
void GameScene::UpdateNightStarLighting() {}
void GameScene::UpdateConveyorBelts() {}
void GameScene::UpdateAntConveyor() {}
void GameScene::UpdateStars() {}
void GameScene::UpdateBubbles() {}
void GameScene::UpdateGhosts() {}
void GameScene::UpdatePumps() {}
void GameScene::UpdateBambooTubes() {}
void GameScene::UpdateSteamTubes() {}
void GameScene::UpdateLanterns() {}
void GameScene::UpdateRotatedCircles() {}
void GameScene::UpdateMice() {}
void GameScene::UpdateSocks() {}
void GameScene::UpdateRockets() {}

void GameScene::DetonateBombsOnContact(float dt) {
    (void)dt;
}

bool GameScene::UpdateSpikes() {
    return false;
}

void GameScene::UpdateBouncers() {}

void GameScene::PushFlyingCandiesOutOfBouncers(float dt) {
    (void)dt;
}

void GameScene::UpdateWater() {}
void GameScene::UpdateSnails() {}
void GameScene::ApplyBubbleLift() {}
void GameScene::ApplyRocketDamping() {}
void GameScene::ApplyAntCarryToCandyPosition() {}
void GameScene::HoldFrozenPoints() {}
void GameScene::StartProfessorHand() {}
void GameScene::StretchProfessorHandSleeve() {}

void GameScene::UpdateHands(float dt) {
    (void)dt;
}

void GameScene::PopCandyBubble(CandyBody* body) {
    // No body is held by a bubble until the level has bubbles.
    (void)body;
}

void GameScene::PopCandyBubbleAt(CandyBody* body, const Framework::Core::Vector& position) {
    (void)body;
    (void)position;
}

void GameScene::BreakAllFlyingCandyWings(bool withEffect) {
    (void)withEffect;
}

void GameScene::ShutDownMice() {}

void GameScene::DetachSnailsForPoint(const Framework::Physics::ConstrainedPoint* point) {
    (void)point;
}

void GameScene::DropMouseCandyForPoint(const Framework::Physics::ConstrainedPoint* point) {
    (void)point;
}

void GameScene::CancelPendingRocketTaps() {}

bool GameScene::PendingObjectsTouch(PendingTouchStage stage, const Framework::Core::Vector& world,
                                    const Framework::Core::Vector& screen, int slot) {
    (void)stage;
    (void)world;
    (void)screen;
    (void)slot;
    return false;
}

void GameScene::DrawPendingObjects(PendingDrawStage stage) {
    (void)stage;
}

} // namespace Vinesnap::GameMain
