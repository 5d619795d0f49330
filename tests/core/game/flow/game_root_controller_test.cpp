/*
 * Drives a root controller directly, without screens or frames. It checks that the global accessor
 * follows the object's lifetime, and that handing over a parsed level document updates the current
 * map, its name, the tracked resource names and the log together.
 */
#include "core/game/flow/game_root_controller.hpp"

#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

// The parse is expected, not asserted, so bad text fails the test yet still returns a document.
// Ownership moves to the caller.
std::unique_ptr<pugi::xml_document> Document(const char* xml) {
    auto document = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(xml));
    return document;
}

TEST(GameRootControllerTest, IsReachedThroughOneAccessorWhileItLives) {
    EXPECT_EQ(GameRootController::Current(), nullptr);
    {
        GameRootController root;
        EXPECT_EQ(GameRootController::Current(), &root);
    }
    EXPECT_EQ(GameRootController::Current(), nullptr);
}

TEST(GameRootControllerTest, PreparedMapBecomesCurrentWithItsResourcesTracked) {
    Testing::RuntimeSandbox sandbox;
    Testing::LogCapture logs;
    GameRootController root;
    root.CurrentMapName = "1_1.xml";

    // The name was set beforehand so that a kept value can be told from an overwritten one.
    root.PrepareMapAndEnsureResources(nullptr, "2_2.xml");
    EXPECT_FALSE(root.CurrentMap());
    EXPECT_EQ(root.CurrentMapName, "1_1.xml") << "without a document nothing changes";

    root.PrepareMapAndEnsureResources(Document("<level><layer><bubble/></layer></level>"), "1_2.xml");
    ASSERT_TRUE(root.CurrentMap());
    EXPECT_STREQ(root.CurrentMap().name(), "level");
    EXPECT_EQ(root.CurrentMapName, "1_2.xml");
    // The bubble element brings bubble_break, while hud_ui is tracked although no element here
    // names it.
    EXPECT_TRUE(root.SessionResources.contains("bubble_break"));
    EXPECT_TRUE(root.SessionResources.contains("hud_ui"));
    ASSERT_EQ(logs.Count("LevelReady"), 1u);
    EXPECT_EQ(logs.WithName("LevelReady")[0].Field("MapName"), "1_2.xml");

    root.PrepareMapAndEnsureResources(Document("<other/>"), " ");
    EXPECT_STREQ(root.CurrentMap().name(), "other");
    EXPECT_EQ(root.CurrentMapName, "1_2.xml") << "a blank map name keeps the current one";
    root.TrackSessionResources({"", "  ", "obj_pump"});
    EXPECT_FALSE(root.SessionResources.contains(""));
    EXPECT_TRUE(root.SessionResources.contains("obj_pump"));
}

} // namespace
} // namespace Vinesnap::GameMain
