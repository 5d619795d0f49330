/*
 * Checks the static lookups of Application: textures, strings and fonts by name, and the managers
 * it creates on demand. Failing texture lookups are pinned down to their exception type and
 * message. Some tests call Application without starting the game, while one launches it through
 * GameBootstrap and disposes it again to see the lookups stop. The runtime is static, so the
 * fixture disposes it after each test.
 */
#include "core/framework/core/application.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vinesnap::Framework::Core {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the runtime goes away while the fake
    // asset platform it was given still exists.
    void TearDown() override { Testing::RuntimeSandbox::DisposeRuntime(); }

    Testing::RuntimeSandbox sandbox;
    Testing::TemporaryContentFolder content;
    Testing::FakeAssetPlatform assets;
};

TEST_F(ApplicationTest, TextureWithoutANameIsAnArgumentError) {
    try {
        Application::GetTexture("");
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Texture resource name cannot be null or empty.");
        EXPECT_EQ(error.ParamName(), "textureResourceName");
    }
}

TEST_F(ApplicationTest, NameThatGivesNoTextureIsAnInvalidOperation) {
    try {
        Application::GetTexture("not_a_resource");
        FAIL() << "no error";
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Texture 'not_a_resource' could not be loaded. Ensure the resource name is correct "
                                   "and the JSON+PNG pair exists in content/images/.");
    }
}

TEST_F(ApplicationTest, StringsInTheCurrentLanguageOrForcedEnglish) {
    content.Write("locales/en.json", R"({"PLAY": "Play"})");
    content.Write("locales/fr.json", R"({"PLAY": "Jouer"})");
    LanguageHelper::set_CurrentLanguage(Language::LANGFR);

    EXPECT_EQ(Application::GetString("PLAY", false), "Jouer");
    // The flag overrides the current language, which is still French here.
    EXPECT_EQ(Application::GetString("PLAY", true), "Play");
    EXPECT_EQ(Application::GetString("", false), "");
    // An unknown key comes back as its own text, so a missing entry shows up on screen instead of
    // as a blank.
    EXPECT_EQ(Application::GetString("MISSING", false), "MISSING");
}

TEST_F(ApplicationTest, LaunchedApplicationServesImagesAndTextsByResourceName) {
    // The texture lookup needs both halves under the same name: this frame description and the
    // image added below.
    content.Write("images/obj_pump.json",
                  R"({"frames": [{"filename": "a", "frame": {"x": 0, "y": 0, "w": 4, "h": 4}}]})");
    assets.AddImage("images/obj_pump", 8, 8);
    GameBootstrap::Initialize(&assets, nullptr, 2560, 1440, Language::LANGEN, 1.0f);

    // Compares addresses, not contents: both ways must reach the one loaded texture instead of
    // loading it twice.
    EXPECT_EQ(Visual::Image::FromResource("obj_pump")->texture, &Application::GetTexture("obj_pump"));
    EXPECT_THROW(Visual::Image::FromResource("not_a_resource"), InvalidOperationError);
    const std::unique_ptr<Visual::Text> text = Visual::Text::CreateWithFontandString("small_font", "Play");
    EXPECT_EQ(text->font, Application::GetFont("small_font"));

    GameLifecycle::DisposeRuntime();
    EXPECT_THROW(Visual::Image::FromResource("obj_pump"), std::logic_error) << "no lookup outlives the runtime";
}

TEST_F(ApplicationTest, ManagersAreMadeOnFirstUseAndKept) {
    // The Existing getters only look and answer null, while the Shared ones create on first use.
    // The null checks must therefore come before the Shared calls.
    EXPECT_EQ(Application::ExistingResourceMgr(), nullptr);
    ResourceMgr& resources = Application::SharedResourceMgr();
    EXPECT_EQ(&Application::SharedResourceMgr(), &resources);
    EXPECT_EQ(&Application::SharedSoundMgr(), &Application::SharedSoundMgr());
    EXPECT_EQ(&Application::SharedMovieMgr(), &Application::SharedMovieMgr());
    EXPECT_EQ(Application::ExistingRootController(), nullptr);
    RootController& root = Application::SharedRootController();
    EXPECT_EQ(Application::ExistingRootController(), &root);
}

} // namespace
} // namespace Vinesnap::Framework::Core
