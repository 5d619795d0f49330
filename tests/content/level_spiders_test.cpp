// The spiders of the shipped levels are a real threat: a player who plays a level's solution only
// up to a point and then waits loses the candy to the spider it names.

#include "content/content_files.hpp"
#include "content/level_proof.hpp"

#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/scene/game_scene.hpp"
#include "support/counting_render_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Vinesnap;
using GameMain::ReplayOutcome;
using GameMain::SpiderState;

TEST(LevelSpidersTest, ASpiderTakesTheCandyOfAPlayerWhoStopsCuttingTooEarly) {
    const struct {
        const char* level;
        // How many of the solution's swipes the player makes before waiting.
        int swipes;
        // The hook (file order) whose spider takes the candy.
        int hook;
    } cases[] = {
        {"1_5", 1, 1},
        {"1_12", 1, 0},
        {"1_12", 2, 2},
    };
    for (const auto& c : cases) {
        const std::string name = c.level;
        std::ifstream in(ContentTests::LevelSolutionsFolder() / (name + ".replay"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<GameMain::ReplayScript> script = GameMain::ReplayScript::Parse(text, error);
        ASSERT_TRUE(script.has_value()) << name << ": " << error;
        // Every swipe of a solution is three events: down, move, up.
        ASSERT_GE(script->Events.size(), static_cast<std::size_t>(3 * c.swipes)) << name;
        script->Events.resize(static_cast<std::size_t>(3 * c.swipes));
        script->Until = GameMain::ReplayUntil{ReplayOutcome::Lost, 2000, std::nullopt};

        Testing::RuntimeSandbox sandbox;
        GameMain::PackConfig::ResetForTesting();
        GameMain::MawbitSkinRegistry::ResetForTesting();
        {
            Benchmarking::CountingRenderBackend backend;
            GameMain::SceneReplay replay;
            ASSERT_TRUE(replay.LoadLevelFile((ContentTests::ContentRoot() / "maps" / (name + ".xml")).string(), error))
                << name << ": " << error;
            const GameMain::ReplayResult result = replay.Run(*script);
            EXPECT_EQ(result.Outcome, ReplayOutcome::Lost) << name << " after " << c.swipes << " swipes";
            const auto& grabs = replay.Scene().Grabs;
            ASSERT_LT(static_cast<std::size_t>(c.hook), grabs.size()) << name;
            const GameMain::SpiderRider* spider = grabs[static_cast<std::size_t>(c.hook)]->spider.get();
            ASSERT_NE(spider, nullptr) << name << ": hook " << c.hook << " has no spider";
            EXPECT_EQ(spider->state, SpiderState::Won) << name << " after " << c.swipes << " swipes";
        }
        GameMain::PackConfig::ResetForTesting();
    }
}

} // namespace
