/*
 * Checks the shipped pack catalogue against what it refers to: level maps, backgrounds, covers,
 * music, atlas quads and translated texts. The fixture points the platform services at the content
 * folder, has PackConfig load the packs and keeps them in packs_, which the tests compare with the
 * game's own lookups and with the atlas and locale files. The last entry of packs_ is the
 * coming-soon box, so checks that don't apply to it stop one short or skip it. Loops bounded by
 * get_PacksCount() cover the packs that have a row in the level table.
 */
#include "content/content_files.hpp"
#include "content/generated_content.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/resources.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/pack_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;
using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::GameMain::LevelsList;
using Vinesnap::GameMain::PackConfig;
using Vinesnap::GameMain::PackDefinition;
using Vinesnap::GameMain::Resources;
using Vinesnap::Helpers::ContentPaths;

// Keeps the entries with at least one character other than a space or tab, in their order. An
// empty or blank entry gives npos and is dropped, so {"a", "", " "} becomes {"a"} and the kind and
// atlas checks never see a blank name.
std::vector<std::string> Names(const std::vector<std::string>& list) {
    std::vector<std::string> names;
    for (const std::string& name : list) {
        if (name.find_first_not_of(" \t") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// The shipped catalogue, read by the game's own pack catalogue from the content folder.
class PackCatalogueTest : public testing::Test {
protected:
    // The store must be in place before the catalogue is read, and the reset makes the read start
    // afresh. An exception becomes a failure with its text. After a fatal failure here GoogleTest
    // skips the test body but still runs TearDown, so the shared state is restored either way.
    void SetUp() override {
        PlatformServices::set_ContentStore(&store_);
        PackConfig::ResetForTesting();
        try {
            packs_ = PackConfig::get_Packs();
        } catch (const std::exception& e) {
            FAIL() << "the pack catalogue does not load: " << e.what();
        }
        ASSERT_FALSE(packs_.empty());
    }
    void TearDown() override {
        PackConfig::ResetForTesting();
        // The services must let go of store_ before the fixture that owns it is destroyed.
        PlatformServices::set_ContentStore(nullptr);
    }

    FileContentStore store_{ContentRoot()};
    std::vector<PackDefinition> packs_;
};

TEST_F(PackCatalogueTest, EndsWithAComingSoonBox) {
    EXPECT_GT(PackConfig::get_PacksCount(), 0);
    EXPECT_EQ(PackConfig::GetComingSoonPackIndex(), static_cast<int>(packs_.size()) - 1);
}

TEST_F(PackCatalogueTest, NamesOnlyLevelsThatExistAndParse) {
    const auto& table = LevelsList::LevelNames();
    // The rows are indexed without a bounds check below, so a table of another size has to end the
    // test here.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(PackConfig::get_PacksCount()));
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        for (int level = 0; level < PackConfig::GetLevelCount(pack); ++level) {
            const std::string path = "maps/" + table[pack][level];
            EXPECT_NE(ContentPaths::LoadXml(path), nullptr) << path;
        }
    }
}

TEST_F(PackCatalogueTest, OpensEveryPackWithStarsThePacksBeforeItCanGive) {
    // The first pack of a save slot is always open; every later one needs stars of its slot.
    std::map<int, int> starsInSlot;
    std::map<int, bool> slotSeen;
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        const PackDefinition& definition = packs_[pack];
        // The map's operator[] enters a new slot as false with 0 stars, so the first pack of each
        // slot skips the check whatever it asks.
        if (slotSeen[definition.SaveSlot]) {
            EXPECT_LE(definition.UnlockStars, starsInSlot[definition.SaveSlot])
                << "pack " << pack + 1 << " can never open";
        }
        slotSeen[definition.SaveSlot] = true;
        // Added after the check, so a pack never counts its own stars. With 3 stars a level, a
        // first pack of 25 levels gives 75, and the next pack of that slot may ask for 75 but not
        // 76.
        starsInSlot[definition.SaveSlot] += 3 * definition.LevelCount;
    }
}

TEST_F(PackCatalogueTest, AsksMoreStarsForEveryLaterPack) {
    // Starts at 1 to have a pack before it and leaves out the coming-soon box at the end. Equal
    // star counts fail as well.
    for (std::size_t pack = 1; pack + 1 < packs_.size(); ++pack) {
        EXPECT_GT(packs_[pack].UnlockStars, packs_[pack - 1].UnlockStars) << "pack " << pack + 1;
    }
}

TEST_F(PackCatalogueTest, DescribesEveryPackTheBoxesWillShow) {
    // Packs without levels yet keep their full description, so giving them levels is all it takes.
    for (int pack = 0; pack + 1 < static_cast<int>(packs_.size()); ++pack) {
        const PackDefinition& definition = packs_[pack];
        EXPECT_FALSE(Names(definition.BoxBackgrounds).empty()) << "pack " << pack + 1;
        EXPECT_FALSE(Names(definition.BoxCovers).empty()) << "pack " << pack + 1;
        // Labels count from 1 while packs count from 0, so pack 0 must be named BOX1_LABEL. A
        // missing name is compared as an empty text and fails instead of throwing.
        EXPECT_EQ(definition.PackName.value_or(""), "BOX" + std::to_string(pack + 1) + "_LABEL") << "pack " << pack + 1;
        EXPECT_TRUE(PackConfig::GetMusicPackOrDefault(pack) == "vyn_original" ||
                    !PackConfig::GetMusicListOrDefault(pack).empty())
            << "pack " << pack + 1 << " has no music";
    }
}

TEST_F(PackCatalogueTest, NamesOnlyResourcesOfTheRightKind) {
    // A level tiles its background, the box animations cut the cover's quads and the playlist
    // streams music: a name of another kind draws or plays nothing.
    for (std::size_t pack = 0; pack < packs_.size(); ++pack) {
        for (const std::string& name : Names(packs_[pack].BoxBackgrounds)) {
            EXPECT_TRUE(Resources::IsBackgroundImg(name)) << "pack " << pack + 1 << " background " << name;
        }
        for (const std::string& name : Names(packs_[pack].BoxCovers)) {
            // Both halves are needed: a background must be refused as a cover even if IsImage
            // accepts it.
            EXPECT_TRUE(Resources::IsImage(name) && !Resources::IsBackgroundImg(name))
                << "pack " << pack + 1 << " cover " << name;
        }
        for (const std::string& name : Names(packs_[pack].MusicList)) {
            EXPECT_TRUE(Resources::IsMusic(name)) << "pack " << pack + 1 << " music " << name;
        }
    }
}

TEST_F(PackCatalogueTest, PointsAtPicturesTheAtlasesHave) {
    // An index past an atlas falls back silently (to the first pack's box, to platform 0), so the
    // pack would show another pack's art.
    auto quads = [](const std::string& atlas) {
        // An atlas that can't be read counts as 0 quads, so every index into it fails its upper
        // bound.
        const auto parsed = ReadAtlas(atlas);
        return parsed ? static_cast<int>(parsed->Rects.size()) : 0;
    };
    const int platforms = quads("char_supports");
    // At most 8 platforms count, however many quads the atlas has: 12 quads allow indexes 0 to 7,
    // while 5 allow only 0 to 4.
    const int fizzworkPlatforms = std::min(8, quads("char_support_fizzwork"));
    for (std::size_t pack = 0; pack < packs_.size(); ++pack) {
        const PackDefinition& definition = packs_[pack];
        EXPECT_LT(definition.PackQuadIndex, quads(definition.PackSpritesheet)) << "pack " << pack + 1;
        EXPECT_GE(definition.PackQuadIndex, 0) << "pack " << pack + 1;
        EXPECT_TRUE(definition.FzwPackPicture >= 0 && definition.FzwPackPicture < 8) << "pack " << pack + 1;
        if (pack + 1 == packs_.size()) {
            continue; // the coming-soon box shows only its box pictures
        }
        EXPECT_TRUE(definition.SittingPlatform >= 0 && definition.SittingPlatform < platforms) << "pack " << pack + 1;
        EXPECT_TRUE(definition.FzwSittingPlatform >= 0 && definition.FzwSittingPlatform < fizzworkPlatforms)
            << "pack " << pack + 1;
        for (const std::string& cover : Names(definition.BoxCovers)) {
            EXPECT_GE(quads(cover), 2) << "pack " << pack + 1 << ": " << cover << " needs its half and its flap";
        }
    }
}

TEST_F(PackCatalogueTest, TranslatesEveryPackTitleAndSticker) {
    std::vector<std::string> keys;
    for (std::size_t pack = 0; pack < packs_.size(); ++pack) {
        // Either text may be absent, and then it asks nothing of the locales.
        for (const auto& key : {packs_[pack].PackName, packs_[pack].BoxLabelText}) {
            if (key.has_value()) {
                keys.push_back(*key);
            }
        }
        // The presence text always asks for the box name by number.
        if (packs_[pack].LevelCount > 0) {
            // This may repeat the pack's own name. The repeat only looks the same key up twice.
            keys.push_back("BOX" + std::to_string(pack + 1) + "_LABEL");
        }
    }
    // The keys are gathered beforehand so that each locale is read once and checked against the
    // whole list.
    for (const std::string& code : LocaleCodes()) {
        const LocaleTable table = ReadLocale(code);
        for (const std::string& key : keys) {
            EXPECT_TRUE(table.contains(key)) << code << " lacks " << key;
        }
    }
}

} // namespace
