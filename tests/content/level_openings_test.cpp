// How the shipped levels open before the player has done anything: the nights that are meant to
// start dark do start with Mawbit asleep. (That no level gives a star untouched is checked with
// the solutions, in level_solutions_test.cpp.)

#include "content/content_files.hpp"

#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/scene_replay.hpp"
#include "support/counting_render_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace Vinesnap;
using GameMain::NightSleepPhase;
using GameMain::ReplayOutcome;

// Long enough for a swinging candy to pass anything near where it starts.
constexpr int IdleTicks = 60;

// Plays the level with no input for IdleTicks and hands the scene and the result to check.
void PlayUntouched(const std::string& name,
                   const std::function<void(const GameMain::GameScene&, const GameMain::ReplayResult&)>& check) {
    Testing::RuntimeSandbox sandbox;
    GameMain::PackConfig::ResetForTesting();
    GameMain::MawbitSkinRegistry::ResetForTesting();
    {
        Benchmarking::CountingRenderBackend backend;
        GameMain::SceneReplay replay;
        std::string error;
        const std::filesystem::path level = ContentTests::ContentRoot() / "maps" / (name + ".xml");
        ASSERT_TRUE(replay.LoadLevelFile(level.string(), error)) << name << ": " << error;
        GameMain::ReplayScript idle;
        idle.Until = GameMain::ReplayUntil{ReplayOutcome::Lost, IdleTicks, std::nullopt};
        check(replay.Scene(), replay.Run(idle));
    }
    GameMain::PackConfig::ResetForTesting();
}

TEST(LevelOpeningsTest, DarkNightsStartWithMawbitAsleep) {
    for (const char* name : {"7_1", "7_3", "7_10"}) {
        PlayUntouched(name, [&](const GameMain::GameScene& scene, const GameMain::ReplayResult& result) {
            EXPECT_EQ(result.Outcome, ReplayOutcome::None) << name;
            ASSERT_FALSE(scene.Targets.empty()) << name;
            for (const auto& target : scene.Targets) {
                EXPECT_NE(target->NightSleep.State(), NightSleepPhase::Awake)
                    << name << ": Mawbit is awake before the light has been brought to him";
            }
        });
    }
}

} // namespace
