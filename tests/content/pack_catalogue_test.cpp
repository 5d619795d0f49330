#include "content/content_files.hpp"

#include "core/common/resources.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;
using Vinesnap::GameMain::Resources;

struct Pack {
    int index = 0;
    int slot = 0;
    nlohmann::json data;

    int LevelCount() const { return data.value("levelCount", 0); }
    int UnlockStars() const { return data.value("unlockStars", 0); }
};

// The packs of every manifest entry, in the order the game numbers them.
std::vector<Pack> ReadPacks() {
    std::vector<Pack> packs;
    const nlohmann::json manifest = ReadJsonFile(ContentRoot() / "packlist.json");
    if (!manifest.contains("entries") || !manifest["entries"].is_array()) {
        ADD_FAILURE() << "packlist.json has no entries array";
        return packs;
    }
    for (const nlohmann::json& entry : manifest["entries"]) {
        std::string name = entry.value("boxDataName", "");
        if (!name.ends_with(".json")) {
            name += ".json";
        }
        const nlohmann::json file = ReadJsonFile(ContentRoot() / name);
        if (!file.contains("packs") || !file["packs"].is_array()) {
            ADD_FAILURE() << name << " has no packs array";
            continue;
        }
        for (const nlohmann::json& data : file["packs"]) {
            packs.push_back({static_cast<int>(packs.size()), entry.value("saveSlot", 0), data});
        }
    }
    return packs;
}

int PlayableCount(const std::vector<Pack>& packs) {
    int count = 0;
    for (const Pack& pack : packs) {
        count += pack.LevelCount() > 0 ? 1 : 0;
    }
    return count;
}

class PackCatalogueTest : public testing::Test {
protected:
    void SetUp() override {
        packs_ = ReadPacks();
        ASSERT_FALSE(packs_.empty());
    }

    std::vector<Pack> packs_;
};

TEST_F(PackCatalogueTest, PutsPacksWithLevelsBeforeBoxesWithout) {
    // Levels are numbered by pack index, so a box without levels among the playable ones would
    // shift every pack after it.
    const int playable = PlayableCount(packs_);
    for (const Pack& pack : packs_) {
        EXPECT_EQ(pack.LevelCount() > 0, pack.index < playable) << "pack " << pack.index + 1;
    }
}

TEST_F(PackCatalogueTest, EndsWithAComingSoonBox) {
    EXPECT_EQ(packs_.back().LevelCount(), 0);
}

TEST_F(PackCatalogueTest, NamesOnlyLevelsThatExist) {
    for (const Pack& pack : packs_) {
        for (int level = 0; level < pack.LevelCount(); ++level) {
            const std::string cell = std::to_string(pack.index + 1) + "_" + std::to_string(level + 1) + ".xml";
            EXPECT_TRUE(std::filesystem::is_regular_file(ContentRoot() / "maps" / cell)) << "missing maps/" << cell;
        }
    }
}

TEST_F(PackCatalogueTest, OpensEveryPackWithStarsThePacksBeforeItCanGive) {
    // The first pack of a save slot is always open; every later one needs stars of its slot.
    std::map<int, int> starsInSlot;
    std::map<int, bool> slotSeen;
    for (const Pack& pack : packs_) {
        if (pack.LevelCount() == 0) {
            continue;
        }
        if (slotSeen[pack.slot]) {
            EXPECT_LE(pack.UnlockStars(), starsInSlot[pack.slot]) << "pack " << pack.index + 1 << " can never open";
        }
        slotSeen[pack.slot] = true;
        starsInSlot[pack.slot] += 3 * pack.LevelCount();
    }
}

TEST_F(PackCatalogueTest, AsksMoreStarsForEveryLaterPack) {
    for (std::size_t i = 1; i + 1 < packs_.size(); ++i) {
        EXPECT_GT(packs_[i].UnlockStars(), packs_[i - 1].UnlockStars()) << "pack " << i + 1;
    }
}

TEST_F(PackCatalogueTest, DescribesEveryPackTheBoxesWillShow) {
    for (std::size_t i = 0; i + 1 < packs_.size(); ++i) {
        const nlohmann::json& data = packs_[i].data;
        EXPECT_TRUE(data.contains("boxBackground")) << "pack " << i + 1;
        EXPECT_TRUE(data.contains("boxCover")) << "pack " << i + 1;
        EXPECT_EQ(data.value("packName", ""), "BOX" + std::to_string(i + 1) + "_LABEL") << "pack " << i + 1;
        EXPECT_TRUE(data.value("musicPack", "") == "vyn_original" || data.contains("musicList")) << "pack " << i + 1;
    }
}

TEST_F(PackCatalogueTest, NamesOnlyResourcesOfTheRightKind) {
    // A level tiles its background, the box animations cut the cover's quads, and the playlist
    // streams music: an unknown name stops the game at start-up, a wrong kind draws or plays nothing.
    struct Rule {
        const char* member;
        bool (*fits)(std::string_view);
    };
    const Rule rules[] = {
        {"boxBackground", &Resources::IsBackgroundImg},
        {"boxCover",
         [](std::string_view name) { return Resources::IsImage(name) && !Resources::IsBackgroundImg(name); }},
        {"musicList", &Resources::IsMusic},
    };
    for (const Pack& pack : packs_) {
        for (const Rule& rule : rules) {
            if (!pack.data.contains(rule.member)) {
                continue;
            }
            for (const nlohmann::json& name : pack.data[rule.member]) {
                EXPECT_TRUE(name.is_string() && rule.fits(name.get<std::string>()))
                    << "pack " << pack.index + 1 << " " << rule.member << ": " << name;
            }
        }
    }
}

TEST_F(PackCatalogueTest, TranslatesEveryPackTitleAndSticker) {
    std::vector<std::string> keys;
    for (const Pack& pack : packs_) {
        for (const char* member : {"packName", "boxLabelText"}) {
            if (pack.data.contains(member)) {
                keys.push_back(pack.data[member].get<std::string>());
            }
        }
        // The presence text always asks for the box name by number.
        if (pack.LevelCount() > 0) {
            keys.push_back("BOX" + std::to_string(pack.index + 1) + "_LABEL");
        }
    }
    for (const std::string& code : LocaleCodes()) {
        const LocaleTable table = ReadLocale(code);
        for (const std::string& key : keys) {
            EXPECT_TRUE(table.contains(key)) << code << " lacks " << key;
        }
    }
}

} // namespace
