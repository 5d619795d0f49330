#pragma once

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/scene_replay.hpp"
#include "support/recording_render_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vinesnap::Testing {

// A level played the way the replay harness plays it: the shipped content, a 2560 x 1440 screen,
// a fixed seed and date, every tick updated and drawn into the recording back-end (ropes learn
// their tension while drawn).
class ReplayTest : public ::testing::Test {
public:
    // A level of a 640 x 480 map with the given settings and objects.
    static std::string Level(const std::string& settings, const std::string& objects) {
        return R"(<level><layer name="settings"><map width="640" height="480"/><gameDesign ropePhysicsSpeed="1"/>)" +
               settings + R"(</layer><layer name="objects">)" + objects + "</layer></level>";
    }
    // The candy at (320, 150) on one rope of the hook at (320, 50), with the mascot or not.
    static std::string OneRopeLevel(bool mascot = true, const std::string& hook = "") {
        return Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="100" )" + hook + "/>" +
                                                        (mascot ? R"(<target x="320" y="400"/>)" : ""));
    }

protected:
    void SetUp() override {
        GameMain::PackConfig::ResetForTesting();
        GameMain::MawbitSkinRegistry::ResetForTesting();
        replay = std::make_unique<GameMain::SceneReplay>();
    }
    void TearDown() override {
        replay.reset();
        GameMain::PackConfig::ResetForTesting();
    }

    void Load(const std::string& xml) {
        std::string error;
        ASSERT_TRUE(replay->LoadLevelText(xml, error)) << error;
    }

    GameMain::GameScene& Scene() const { return replay->Scene(); }

    // Updates and draws, as the game loop does.
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            Scene().Update(GameMain::GameScene::Step);
            Scene().Draw();
            backend.ClearRecords();
        }
    }

    // Where a world point is on the screen.
    Framework::Core::Vector Screen(const Framework::Core::Vector& world) const {
        const Framework::Visual::Camera2D& camera = *Scene().Camera;
        return Framework::Core::Vector((world.x - camera.offset.x) * camera.zoom,
                                       (world.y - camera.offset.y) * camera.zoom);
    }

    // One swipe of slot 0 between two world points: press, one move, release.
    void Swipe(const Framework::Core::Vector& from, const Framework::Core::Vector& to, int slot = 0) {
        const Framework::Core::Vector a = Screen(from);
        const Framework::Core::Vector b = Screen(to);
        Scene().TouchDownXYIndex(a.x, a.y, slot);
        Scene().TouchMoveXYIndex(b.x, b.y, slot);
        Scene().TouchUpXYIndex(b.x, b.y, slot);
    }

    // A press and a release of one slot at a world point.
    void Tap(const Framework::Core::Vector& world, int slot = 0) {
        const Framework::Core::Vector at = Screen(world);
        Scene().TouchDownXYIndex(at.x, at.y, slot);
        Scene().TouchUpXYIndex(at.x, at.y, slot);
    }

    GameMain::CandyBody& MainBody() const { return *Scene().Candies.front()->WholeBody(); }
    Framework::Core::Vector CandyAt() const { return MainBody().Point->pos; }
    GameMain::Bungee& Rope(std::size_t grab = 0) const { return *Scene().Grabs.at(grab)->Rope(); }

    RuntimeSandbox sandbox;
    RecordingRenderBackend backend;
    std::unique_ptr<GameMain::SceneReplay> replay;
};

} // namespace Vinesnap::Testing
