/*
 * Builds a pack catalogue from JSON files in a content folder and checks what its queries answer
 * for good, empty and broken data. A test writes its files first and only then asks PackConfig,
 * because the fixture has dropped the catalogue and the first query reads it again. PackConfig,
 * LocalizationManager, LevelsList and Preferences are process-wide, so they all see the one store
 * the fixture installs. The fixture does not touch Preferences, so the tests that use it set it up
 * and clear it themselves.
 */
#include "core/game/menus/pack_config.hpp"

#include "core/common/localization_manager.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/menus/levels_list.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using Vinesnap::Framework::Language;
using Vinesnap::Framework::LanguageHelper;
using Vinesnap::Framework::Core::DamagedContentError;
using Vinesnap::Framework::Core::InvalidDataError;
using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::GameMain::LevelsList;
using Vinesnap::GameMain::PackConfig;
using Vinesnap::Helpers::LocalizationManager;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::TemporaryFolder;

// A content folder of its own, with the catalogue read from it on first use.
class PackConfigTest : public ::testing::Test {
protected:
    // The catalogue and the localized strings outlive a test, so both are dropped here; otherwise
    // the files of an earlier test would still answer. The language is fixed so that titles come
    // from locales/en.json.
    void SetUp() override {
        PlatformServices::set_ContentStore(&store);
        PackConfig::ResetForTesting();
        LocalizationManager::ClearCache();
        LanguageHelper::set_CurrentLanguage(Language::LANGEN);
    }
    // Everything read through the store is forgotten before the store is unhooked. The store is a
    // member of the fixture and dies with it, so a pointer left behind would dangle.
    void TearDown() override {
        PackConfig::ResetForTesting();
        LocalizationManager::ClearCache();
        PlatformServices::set_ContentStore(nullptr);
    }

    // A file in the content folder, which sits one level below the temporary folder.
    void Write(const std::string& relativePath, const std::string& text) {
        // The store is rooted at "content", so a file written with temp.Write directly, without
        // this prefix, lies outside the store.
        temp.Write("content/" + relativePath, text);
    }
    void WritePacks(const std::string& packs) { Write("vynoriginal_packs.json", packs); }

    TemporaryFolder temp;
    // Must stay below temp: members are initialised in the order they are declared, and this one
    // needs the folder's path.
    FileContentStore store{temp.Path() / "content"};
    LogCapture logs;
};

// Bare JSON fields without braces, to be spliced into an object by Pack.
constexpr const char* Art = R"("boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover")";

// Gives one pack object as JSON. The extra text is raw fields without a leading comma, so Pack(3)
// ends after the art and Pack(3, R"("saveSlot": 1)") gets ", " and the field added before the
// brace.
std::string Pack(int levels, const std::string& extra = "") {
    return "{\"levelCount\": " + std::to_string(levels) + ", " + Art + (extra.empty() ? "" : ", " + extra) + "}";
}

TEST_F(PackConfigTest, CountsAndTheLevelTableFollowThePacksWithLevels) {
    // Two packs of ten levels and one with none. The empty one counts in get_Packs (3) but not in
    // get_PacksCount (2), and its index, 2, is the coming-soon index.
    WritePacks("[" + Pack(10) + "," + Pack(10, R"("useBambooGate": true)") + R"(, {"levelCount": 0}])");

    EXPECT_EQ(PackConfig::get_Packs().size(), 3u);
    EXPECT_EQ(PackConfig::get_PacksCount(), 2);
    EXPECT_EQ(PackConfig::get_MaxLevelsInPack(), 10);
    EXPECT_EQ(PackConfig::GetComingSoonPackIndex(), 2);
    EXPECT_TRUE(PackConfig::get_AnyPackUsesBambooGate());

    const auto& names = LevelsList::LevelNames();
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(names[1].size(), 10u);
    // File names count packs and levels from 1 while the table counts from 0, so [1][9] is
    // "2_10.xml".
    EXPECT_EQ(names[0][0], "1_1.xml");
    EXPECT_EQ(names[1][9], "2_10.xml");
}

TEST_F(PackConfigTest, WithoutPacksNothingIsPlayableAndEveryTotalIsZero) {
    // An empty array is valid data: the queries answer zero or -1 and nothing is thrown.
    WritePacks("[]");

    EXPECT_TRUE(PackConfig::get_Packs().empty());
    EXPECT_EQ(PackConfig::get_PacksCount(), 0);
    EXPECT_EQ(PackConfig::get_MaxLevelsInPack(), 0);
    EXPECT_EQ(PackConfig::GetComingSoonPackIndex(), -1);
    EXPECT_TRUE(LevelsList::LevelNames().empty());
    // Preferences keeps using the catalogue until it is told otherwise, so the link is cut again
    // below and does not reach into later tests.
    Preferences::SetPackCatalogue(&PackConfig::Catalogue());
    EXPECT_EQ(Preferences::GetPacksCount(), 0);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 0);
    EXPECT_EQ(Preferences::GetTotalScore(), 0);
    Preferences::SetPackCatalogue(nullptr);
    // The queries above leave one record between them, not one each.
    EXPECT_EQ(logs.Count("NoPlayablePack"), 1u);
}

TEST_F(PackConfigTest, QueriesOutsideThePackListAnswerNeutralValues) {
    WritePacks("[" + Pack(4, R"("ghostGrabColor": "1,2,3", "packName": "PACK_BOX")") + "]");

    // The list holds one pack, so 1 is the first index past its end, -1 lies just below it and
    // 1000 far beyond.
    for (int outside : {-1, 1, 1000}) {
        EXPECT_EQ(PackConfig::GetLevelCount(outside), 0);
        EXPECT_EQ(PackConfig::GetSaveSlot(outside), 0);
        EXPECT_EQ(PackConfig::GetFzwSittingPlatform(outside), -1);
        EXPECT_EQ(PackConfig::GetFzwPackPicture(outside), -1);
        // The covers answer with a list of one empty string, not with an empty list.
        EXPECT_THAT(PackConfig::GetBoxCovers(outside), ElementsAre(""));
        EXPECT_THAT(PackConfig::GetMusicListOrDefault(outside), ::testing::IsEmpty());
        EXPECT_EQ(PackConfig::GetMusicPackOrDefault(outside), std::nullopt);
        EXPECT_EQ(PackConfig::GetGhostGrabColor(outside), std::nullopt);
        EXPECT_EQ(PackConfig::GetSittingPlatformTheme(outside), std::nullopt);
        EXPECT_EQ(PackConfig::GetPackTitle(outside, true), std::nullopt);
        EXPECT_TRUE(RGBAColor::RGBAEqual(PackConfig::GetBoxHoleBgColor(outside), PackConfig::DefaultBoxHoleBgColor()));
        // The single cover has no neutral value: an unknown index throws here.
        EXPECT_THROW(PackConfig::GetBoxCoverOrDefault(outside), InvalidDataError);
    }
    // Shows that the pack did load, so the neutral values above come from the index and not from
    // an empty catalogue.
    EXPECT_EQ(PackConfig::GetLevelCount(0), 4);
    EXPECT_EQ(PackConfig::GetBoxCoverOrDefault(0), "bgr_01_cover");
    EXPECT_TRUE(PackConfig::GetGhostGrabColor(0).has_value());
}

TEST_F(PackConfigTest, PackTitlesAreLocalizedAndNumberedWhenThePackShowsBoxNumbers) {
    // The list names its files without ".json", and their packs are joined in list order:
    // numbered.json gives packs 0 and 1, plain.json gives pack 2. Tests that write no
    // packlist.json are served from vynoriginal_packs.json instead.
    Write("packlist.json", R"([{"boxDataName": "numbered"}, {"boxDataName": "plain", "showBoxNumber": false}])");
    Write("numbered.json", "[" + Pack(3, R"("packName": "BOX_ONE")") + "," + Pack(3) + "]");
    Write("plain.json", "[" + Pack(3, R"("packName": "BOX_THREE")") + "]");
    Write("locales/en.json", R"({"BOX_ONE": "Cardboard", "BOX_THREE": "Fabric"})");

    // The number is the pack's index plus one, and passing false leaves it out.
    EXPECT_EQ(PackConfig::GetPackTitle(0, true), "1. Cardboard");
    EXPECT_EQ(PackConfig::GetPackTitle(0, false), "Cardboard");
    EXPECT_EQ(PackConfig::GetPackTitle(1, true), "2. ") << "no name key gives the empty title";
    // Pack 2 would be "3.", but showBoxNumber is false in its list entry, which overrides the true
    // passed here.
    EXPECT_EQ(PackConfig::GetPackTitle(2, true), "Fabric");
}

TEST_F(PackConfigTest, ABrokenPackFileFailsEveryUseWithTheSameMessage) {
    WritePacks(R"([{"levelCount": -4}])");

    // The second round shows that a failed load leaves no half-built catalogue behind for later
    // queries to answer from.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            PackConfig::get_PacksCount();
            ADD_FAILURE() << "the catalogue loaded";
        } catch (const InvalidDataError& error) {
            EXPECT_STREQ(error.what(), "Cannot read the game file 'vynoriginal_packs.json': vynoriginal_packs.json has "
                                       "invalid levelCount '-4'. levelCount must be between 0 and 1000. Reinstalling "
                                       "the game mends it.");
        }
    }
    // GetLevelCount gives 0 for an unknown index, yet it must throw when the catalogue itself
    // cannot be read.
    EXPECT_THROW(PackConfig::GetLevelCount(0), InvalidDataError);
}

TEST_F(PackConfigTest, APackListEntryCannotNameAFileOutsideTheContentFolder) {
    // A valid pack file that really exists where "../outside" leads, so the error can only come
    // from the path leaving the content folder, not from a missing or broken file.
    temp.Write("outside.json", "[" + Pack(1) + "]");
    Write("packlist.json", R"([{"boxDataName": "../outside"}])");

    try {
        PackConfig::get_PacksCount();
        ADD_FAILURE() << "the catalogue loaded";
    } catch (const DamagedContentError& error) {
        EXPECT_EQ(error.Path(), "packlist.json") << "the file at fault is the one that names the other";
    }
}

TEST_F(PackConfigTest, APackFileThatCannotBeParsedNamesItselfAndTheParserReason) {
    // The text stops in the middle of an object, so the JSON parser itself fails before any field
    // is checked.
    WritePacks(R"([{"levelCount": 3,)");

    try {
        PackConfig::get_PacksCount();
        ADD_FAILURE() << "the catalogue loaded";
    } catch (const DamagedContentError& error) {
        EXPECT_EQ(error.Path(), "vynoriginal_packs.json");
        // Only the start and the end of the message are compared, which leaves the parser free in
        // how it words the position and the reason.
        EXPECT_THAT(error.what(), ::testing::StartsWith("Cannot read the game file 'vynoriginal_packs.json': Failed to "
                                                        "load pack config file 'vynoriginal_packs.json'. "
                                                        "[json.exception.parse_error.101]"));
        EXPECT_THAT(error.what(), ::testing::EndsWith(" Reinstalling the game mends it."));
    }
}

TEST_F(PackConfigTest, ThePreferencesSeeThePackCountsAndSlotsThroughTheCatalogue) {
    // Pack 0 comes from a.json; packs 1 and 2 come from b.json and share save slot 2.
    Write("packlist.json", R"([{"boxDataName": "a"}, {"boxDataName": "b", "saveSlot": 2}])");
    Write("a.json", "[" + Pack(2) + "]");
    Write("b.json", "[" + Pack(5) + "," + Pack(1) + "]");
    // Saves go to a folder of their own, so nothing from another run is read. ResetState comes
    // first because it would be of no use after the folder and the catalogue have been set.
    TemporaryFolder saves;
    Preferences::ResetState();
    Preferences::SetSaveDirectory(saves.Path().string());
    Preferences::SetPackCatalogue(&PackConfig::Catalogue());

    // Only the construction matters, as the object is not used again. The save folder and the
    // catalogue have to be set before it.
    const Preferences startUp;

    EXPECT_EQ(Preferences::GetPacksCount(), 3);
    EXPECT_EQ(Preferences::GetLevelsInPackCount(1), 5);
    EXPECT_TRUE(Preferences::GetBoxBoolForKey(0, "UNLOCKED_0_0"));
    // Of the two packs in slot 2 only the first, pack 1, starts unlocked; pack 2 stays locked.
    EXPECT_TRUE(Preferences::GetBoxBoolForKey(2, "UNLOCKED_1_0"));
    EXPECT_FALSE(Preferences::GetBoxBoolForKey(2, "UNLOCKED_2_0"));
    Preferences::ResetState();
}

} // namespace
