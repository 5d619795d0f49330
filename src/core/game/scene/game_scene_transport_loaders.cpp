// What carries a candy elsewhere: conveyor belts, ant paths, socks, bamboo tubes and lanterns.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/ants_path_segment.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/conveyor_belt.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/sock.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Vector;

namespace {

// The one level whose socks keep their start angle on the way to their path's first point.
constexpr int HeldSockAnglePack = 3;
// Compared with root_.CurrentLevel in LoadSock, together with the pack above; both have to match.
constexpr int HeldSockAngleLevel = 24;

} // namespace

// ConveyorBelts must exist before the first belt is read, as it is used here without a check.
void GameScene::LoadConveyorBelt(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                                 float extraY) {
    const ConveyorBeltRecord record =
        ConveyorBeltRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto belt = std::make_unique<ConveyorBelt>();
    // The belt's number is the list size before the push: the first belt gets 0, the second 1.
    // Pushing first would shift each number by one.
    belt->InitializeBelt(static_cast<int>(ConveyorBelts->belts.size()), record.position.x, record.position.y,
                         record.length, record.width, record.angle, record.manual, record.speed);
    ConveyorBelts->Push(std::move(belt));
}

// The path owns its segments, while AntSegments is a flat list of borrowed pointers to them across
// all paths.
void GameScene::LoadAnts(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    const LevelTransform transform = LevelTransform::For(scale, offsetX, offsetY, extraX, extraY);
    const AntsRecord record = AntsRecord::Read(element, transform);
    // From the record, which holds the path to the game's limits (points and coordinates).
    auto path = std::make_unique<AntsPath>(
        Vector(static_cast<float>(record.originX), static_cast<float>(record.originY)), record.points, record.speed,
        transform.scale);
    for (const std::unique_ptr<AntsPathSegment>& segment : path->segments) {
        // These pointers survive the move of path below, because only the unique_ptr moves and the
        // AntsPath stays where it is. They dangle if a path is removed from AntPaths without
        // clearing its entries here.
        AntSegments.push_back(segment.get());
    }
    AntPaths.push_back(std::move(path));
}

// SetUpFromLevel runs before GetMover is asked, since the sock is still bare until then. A sock
// without a mover skips the special case even on the matching level.
void GameScene::LoadSock(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    const SockRecord record = SockRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    auto sock = std::make_unique<Sock>();
    sock->SetUpFromLevel(record.group, record.position, element);
    if (root_.CurrentPack == HeldSockAnglePack && root_.CurrentLevel == HeldSockAngleLevel) {
        if (Framework::Helpers::Mover* mover = sock->GetMover()) {
            mover->resetAngleAtStart = true;
        }
    }
    sock->UpdateRotation();
    Socks.push_back(std::move(sock));
}

// The factory may return null; such a tube is left out, so BambooTubes holds no empty entries for
// later loops to trip over.
void GameScene::LoadBambooTube(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                               float extraY) {
    const TubeRecord record = TubeRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    if (std::unique_ptr<BambooTube> tube = BambooTube::InitWithPositionAngle(record.position, record.angle, scale)) {
        BambooTubes.push_back(std::move(tube));
    }
}

// A lantern that starts with the candy inside needs the candies loaded first: with Candies empty
// it is still added, but catches nothing.
void GameScene::LoadLantern(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                            float extraY) {
    const LanternRecord record =
        LanternRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));
    std::unique_ptr<Lantern> lantern = Lantern::InitWithPosition(Lanterns, record.position);
    if (lantern == nullptr) {
        return;
    }
    LevelMover::Apply(*lantern, record.mover, element);
    if (record.candyCaptured && !Candies.empty()) {
        CandyContext& main = *Candies.front();
        // Dereferenced without a check, so the first candy must still be whole when lanterns are
        // loaded.
        CandyBody& body = *main.WholeBody();
        // The object passes already put the candy in the captured state; capturing again is harmless.
        (void)main.Lifecycle.Attachments.CaptureInLantern();
        lantern->CaptureCandy(body.Point);
        if (body.Visual != nullptr) {
            // The position is read after CaptureCandy, so the drawing also follows any shift the
            // capture gives the point. Zero alpha then hides the candy while it is inside.
            body.Visual->x = body.Point->pos.x;
            body.Visual->y = body.Point->pos.y;
            body.Visual->color = Framework::Core::RGBAColor(0, 0, 0, 0);
        }
    }
    // Ownership passes to lanterns_ last, after the mover and the capture are set up through the
    // local pointer.
    lanterns_.push_back(std::move(lantern));
}

} // namespace Vinesnap::GameMain
