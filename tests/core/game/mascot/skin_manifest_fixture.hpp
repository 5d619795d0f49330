#pragma once

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Vinesnap::Testing {

// A content folder with a skin manifest of the test's own, read afresh by the registry, and the
// selected-skin preference back at 0 afterwards.
class SkinManifestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameMain::MawbitSkinRegistry::ResetForTesting();
        SelectSkin(0);
    }
    void TearDown() override {
        SelectSkin(0);
        GameMain::MawbitSkinRegistry::ResetForTesting();
    }

    void WriteManifest(std::string_view json) const { content.Write(GameMain::MawbitSkinRegistry::ManifestPath, json); }
    static void SelectSkin(int index) {
        Framework::Core::Preferences::SetIntForKey(index, Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT,
                                                   false);
    }

    TemporaryContentFolder content;
};

} // namespace Vinesnap::Testing
