/*
 * Simulates the loss and return of the graphics device by calling GraphicsRecovery::Begin and then
 * Complete with the plan that Begin returned. Between the two calls textures have no handles and
 * the game is paused. The tests follow textures loaded from an image, rebuilt by a callback or
 * impossible to restore, as well as screen captures of a fade and a playing movie. The fakes
 * record loads, player calls and root controller events, from which order and counts are checked.
 */
#include "core/framework/core/graphics_recovery.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/controller_test_support.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/fake_video_player.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vinesnap::Framework::Core {
namespace {

using Testing::FakeTextureHandle;
using Visual::Texture2D;

class GraphicsRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory has to be in place before Initialize, which starts the runtime. The root it
        // builds writes into this fixture's journal, so TearDown disposes of the runtime while the
        // journal still exists.
        Application::set_RootControllerFactory([this] { return std::make_unique<Testing::StartingRoot>(journal); });
        content.Write("images/obj_pump.json",
                      R"({"frames": [{"filename": "a", "frame": {"x": 0, "y": 0, "w": 4, "h": 4}}]})");
        assets.AddImage("images/obj_pump", 8, 8);
        GameBootstrap::Initialize(&assets, nullptr, 2560, 1440, Language::LANGEN, 1.0f);
        // Drops whatever was recorded during start-up, so that Has answers for events of the test
        // itself.
        journal.clear();
    }
    // The textures owned by the fixture are released before the runtime is disposed of, not
    // afterwards by the member destructors.
    void TearDown() override {
        generated.reset();
        lostForGood.reset();
        Testing::RuntimeSandbox::DisposeRuntime();
    }
    static std::unique_ptr<Platform::ITextureHandle> NewHandle(const char* name) {
        return std::make_unique<FakeTextureHandle>(name, 4, 4);
    }
    bool Has(std::string_view entry) const { return std::find(journal.begin(), journal.end(), entry) != journal.end(); }

    Testing::RuntimeSandbox sandbox;
    Testing::TemporaryContentFolder content;
    Testing::FakeVideoPlayerFactory movies;
    Testing::FakeAssetPlatform assets;
    std::vector<std::string> journal;
    std::unique_ptr<Texture2D> generated;
    std::unique_ptr<Texture2D> lostForGood;
};

TEST_F(GraphicsRecoveryTest, TexturesComeBackAfterADeviceLossAndTheGameWaitsPaused) {
    Texture2D& pump = Application::GetTexture("obj_pump");
    generated = Texture2D::InitWithHandle(NewHandle("generated"), 4, 4);
    int rebuilds = 0;
    // The callback is what makes this texture recoverable: it has no image path to load from, and
    // the counter shows that it is called once in the whole recovery.
    generated->regenerate = [&rebuilds] {
        ++rebuilds;
        return NewHandle("generated again");
    };
    // With neither an image nor a regenerate callback this texture cannot be restored, which is
    // the single loss that plan.lost reports.
    lostForGood = Texture2D::InitWithHandle(NewHandle("one-off"), 4, 4);
    const int loadsBefore = assets.loads;

    const GraphicsRecoveryPlan plan = GraphicsRecovery::Begin();

    EXPECT_FALSE(plan.moviePlaying);
    EXPECT_EQ(plan.lost, 1);
    EXPECT_TRUE(GameLifecycle::get_Paused());
    EXPECT_EQ(pump.Handle(), nullptr);
    EXPECT_EQ(generated->Handle(), nullptr);
    EXPECT_EQ(lostForGood->Handle(), nullptr);
    GameLifecycle::Tick(16);
    EXPECT_FALSE(Has("startup update")) << "nothing runs between Begin and Complete";

    const GraphicsRecoveryReport report = GraphicsRecovery::Complete(plan);

    // One texture of each kind was set up, so the report holds three ones.
    EXPECT_EQ(report, (GraphicsRecoveryReport{1, 1, 1}));
    EXPECT_NE(pump.Handle(), nullptr);
    // The load count rises by one, for obj_pump; the regenerated texture does not go through the
    // asset platform's loading.
    EXPECT_EQ(assets.loads, loadsBefore + 1);
    ASSERT_NE(generated->Handle(), nullptr);
    EXPECT_EQ(static_cast<const FakeTextureHandle*>(generated->Handle())->path, "generated again");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(GameLifecycle::get_Paused());
    EXPECT_TRUE(Has("startup pause menu")) << "the player chooses when play goes on";
}

// How soon each image gets its pixels is the asset platform's to decide; the textures ask for
// their images in their own order, and ask nothing ahead of it.
TEST_F(GraphicsRecoveryTest, TexturesGetTheirImagesInTheirOwnOrder) {
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<Texture2D>> textures;
    for (int i = 0; i < 9; ++i) {
        paths.push_back("images/part_" + std::to_string(i));
        assets.AddImage(paths.back(), 8, 8);
        textures.push_back(assets.LoadTexture(paths.back()));
    }
    const GraphicsRecoveryPlan plan = GraphicsRecovery::Begin();
    // Cleared after Begin, so the final check covers just the preparation requests made while
    // Complete runs.
    assets.prepared.clear();
    std::vector<std::string> loaded;
    // Installed after the nine initial loads, so the list receives the reloads alone and can be
    // compared with paths element by element.
    assets.onLoad = [&](std::string_view path) { loaded.emplace_back(path); };

    GraphicsRecovery::Complete(plan);

    EXPECT_EQ(loaded, paths);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_NE(textures[i]->Handle(), nullptr) << paths[i];
    }
    EXPECT_TRUE(assets.prepared.empty());
}

TEST_F(GraphicsRecoveryTest, CapturesOfARunningFadeAreLostAndTheFadeIsDropped) {
    RootController& root = Application::SharedRootController();
    root.previousCapture = Texture2D::InitWithHandle(NewHandle("old screen"), 4, 4);
    root.nextCapture = Texture2D::InitWithHandle(NewHandle("new screen"), 4, 4);
    // An end time 0.4 ahead of the root's clock makes the transition count as running when the
    // device is lost.
    root.transitionEndTime = root.clock + 0.4f;

    const GraphicsRecoveryPlan plan = GraphicsRecovery::Begin();

    // Both captures were made from bare handles without a regenerate callback, so they count as
    // two losses. Begin also releases them and ends the transition, so no fade is left waiting for
    // pictures that cannot return.
    EXPECT_EQ(plan.lost, 2);
    EXPECT_EQ(root.previousCapture, nullptr);
    EXPECT_FALSE(root.IsTransitionRunning());
    EXPECT_EQ(GraphicsRecovery::Complete(plan).lost, 2);
}

TEST_F(GraphicsRecoveryTest, MoviePlayingAtTheLossStaysPausedAfterwards) {
    Application::SharedMovieMgr().PlayURL("intro", false);
    Testing::FakeVideoPlayer* player = movies.Last();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->playing);

    const GraphicsRecoveryPlan plan = GraphicsRecovery::Begin();
    EXPECT_TRUE(plan.moviePlaying);
    GraphicsRecovery::Complete(plan);

    ASSERT_FALSE(player->calls.empty());
    // The last call matters here: the recovery's resume must be followed by another pause, and the
    // pause menu must stay closed because the movie, not play, was interrupted.
    EXPECT_EQ(player->calls.back(), "Pause") << "paused again after the resume";
    EXPECT_TRUE(player->paused);
    EXPECT_FALSE(Has("startup pause menu"));
}

} // namespace
} // namespace Vinesnap::Framework::Core
