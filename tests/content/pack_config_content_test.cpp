#include "content/content_files.hpp"

#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/pack_config.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

namespace {

using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::GameMain::LevelsList;
using Vinesnap::GameMain::PackConfig;

// The shipped manifest and pack files, read by the game's own catalogue: every pack file loads,
// every playable pack has its box cover and the level table has a row per playable pack.
TEST(PackConfigContentTest, TheShippedCatalogueLoadsWithoutAFault) {
    Vinesnap::Testing::LogCapture logs;
    FileContentStore store(Vinesnap::ContentTests::ContentRoot());
    PlatformServices::set_ContentStore(&store);
    PackConfig::ResetForTesting();

    ASSERT_NO_THROW(PackConfig::get_PacksCount());
    EXPECT_FALSE(PackConfig::get_Packs().empty());
    EXPECT_EQ(logs.Count("LoadFailed"), 0u) << "packlist.json is missing or broken";
    EXPECT_EQ(logs.Count("UnknownSittingPlatformTheme"), 0u);
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        EXPECT_NO_THROW(PackConfig::GetBoxCoverOrDefault(pack)) << "pack " << pack;
    }
    EXPECT_EQ(LevelsList::LevelNames().size(), static_cast<std::size_t>(PackConfig::get_PacksCount()));

    PackConfig::ResetForTesting();
    PlatformServices::set_ContentStore(nullptr);
}

} // namespace
