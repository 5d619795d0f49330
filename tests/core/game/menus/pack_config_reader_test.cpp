/*
 * Feeds PackConfigReader from a map of file names to text and checks the catalogue, the error
 * message or the log entries that come out. The manifest packlist.json names the pack files;
 * without a usable one the reader turns to vynoriginal_packs.json, which is why many tests write
 * only that file. Read returns the joined packs, and Failure turns a refused load into its message
 * so that tables of bad input can be compared as text. Faults the reader tolerates are seen
 * through the captured log instead. The map lasts for a whole test, so loops clear it or overwrite
 * the file they vary.
 */
#include "core/game/menus/pack_config_reader.hpp"

#include "core/common/resources.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "support/log_capture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::InvalidDataError;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::Framework::Diagnostics::LogLevel;
using Vinesnap::GameMain::PackCatalogueContents;
using Vinesnap::GameMain::PackConfigReader;
using Vinesnap::GameMain::PackDefinition;
using Vinesnap::GameMain::Resources;
using Vinesnap::GameMain::SittingPlatformTheme;
using Vinesnap::Testing::LogCapture;

// The properties a playable pack needs, to which a case adds its own.
constexpr const char* PlayablePack = R"("levelCount": 3, "boxBackground": "bgr_01_p1", "boxCover": ["bgr_01_cover"])";

class PackConfigReaderTest : public ::testing::Test {
protected:
    PackCatalogueContents Read() const {
        // A new reader for every call, so nothing but the files and the log carries over between
        // two reads in a test. Resource names are checked against the real list, so the cases must
        // use names that exist there.
        const PackConfigReader reader(
            [this](const std::string& path) {
                const auto it = files.find(path);
                if (it == files.end()) {
                    // Deliberately not an InvalidDataError: the reader has to deal with a plain
                    // load failure itself. For the manifest it logs it and goes on with the
                    // default file; for a named pack file it reports an InvalidDataError of its
                    // own.
                    throw std::runtime_error("Could not find content file '" + path + "'.");
                }
                return it->second;
            },
            [](std::string_view name) { return Resources::IsValidResourceName(name); });
        return reader.Read();
    }

    // The message of the load's failure, or "" when it loads.
    std::string Failure() const {
        try {
            Read();
        } catch (const InvalidDataError& error) {
            return error.what();
        }
        return "";
    }

    // The default pack file with one pack of these extra members.
    void OnePack(const std::string& members, const char* base = PlayablePack) {
        // The comma is written only between two non-empty parts, since a stray one would make the
        // file unreadable. An empty `base` lets a test set the required properties itself without
        // naming them twice.
        const std::string separator = *base != '\0' && !members.empty() ? ", " : "";
        files["vynoriginal_packs.json"] = "[{" + std::string(base) + separator + members + "}]";
    }

    // Looked up by the exact name, upper and lower case included, so a test also proves which name
    // the reader asked for.
    std::map<std::string, std::string> files;
    LogCapture logs;
};

TEST_F(PackConfigReaderTest, WithoutAManifestTheDefaultPackFileIsReadAndTheMissingManifestLoggedOnce) {
    OnePack("");

    const PackCatalogueContents contents = Read();

    ASSERT_EQ(contents.Packs.size(), 1u);
    EXPECT_EQ(contents.Packs[0].SaveSlot, 0);
    EXPECT_TRUE(contents.Packs[0].ShowBoxNumber);
    // A missing manifest does not stop the load, yet it is logged as an error. The exact count
    // catches a second report of the same fault.
    const auto failures = logs.WithName("LoadFailed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Level, LogLevel::Error);
    EXPECT_EQ(failures[0].Category, "Content.Packs");
    EXPECT_EQ(failures[0].Field("FileName"), "packlist.json");
    EXPECT_THAT(failures[0].Exception, ::testing::HasSubstr("packlist.json"));
}

TEST_F(PackConfigReaderTest, ManifestFormsNameTheirPackFiles) {
    // Second is the file the reader must ask for. Blanks around the name are trimmed and ".json"
    // is added unless the name already ends so in either case, which leaves "Extra.JSON" as it is.
    // An object whose "entries" is not an array is itself taken as the single entry, so the 5 does
    // no harm.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "vynoriginal_packs.json"},
        {"not json", "vynoriginal_packs.json"},
        {R"({"boxDataName": "extra"})", "extra.json"},
        {R"({"boxDataName": " Extra.JSON ", "entries": 5})", "Extra.JSON"},
        {R"({"entries": [{"boxDataName": "extra"}]})", "extra.json"},
        {R"([{"boxDataName": "sub/extra.json"}])", "sub/extra.json"},
    };
    for (const auto& [manifest, packFile] : cases) {
        files.clear();
        files["packlist.json"] = manifest;
        // Stored under the expected name alone: a reader asking for another name would find
        // nothing and report a failure.
        files[packFile] = std::string("[{") + PlayablePack + "}]";
        EXPECT_EQ(Failure(), "") << manifest;
    }
}

TEST_F(PackConfigReaderTest, PacksOfAllEntriesAreJoinedInManifestOrderWithTheirEntrysSlot) {
    // The save slot is given as text to show that "3" is read like 3.
    files["packlist.json"] = R"({"entries": [
        {"boxDataName": "first", "introVideo": "intro_a"},
        {"boxDataName": "second", "saveSlot": "3", "showBoxNumber": false, "introVideo": "intro_b",
         "outroVideo": "outro_b"}]})";
    files["first.json"] = std::string("[{") + PlayablePack + "}, {" + PlayablePack + "}]";
    files["second.json"] = std::string(R"({"packs": [{)") + PlayablePack + R"(, "unlockStars": 30}]})";

    const PackCatalogueContents contents = Read();

    ASSERT_EQ(contents.Packs.size(), 3u);
    // Pack 1 is the second pack of the first file. The slot belongs to the manifest entry, so both
    // packs of that file share slot 0.
    EXPECT_EQ(contents.Packs[1].SaveSlot, 0);
    EXPECT_EQ(contents.Packs[2].SaveSlot, 3);
    EXPECT_FALSE(contents.Packs[2].ShowBoxNumber);
    EXPECT_EQ(contents.Packs[2].UnlockStars, 30);
    // The first entry that names a video supplies it: intro_a stands although the second entry
    // names one too, and the outro comes from the second entry because the first has none.
    EXPECT_EQ(contents.IntroVideo, "intro_a");
    EXPECT_EQ(contents.OutroVideo, "outro_b");
}

TEST_F(PackConfigReaderTest, MalformedManifestsFailWithAMessageNamingTheFault) {
    // A text for "entries" makes the object count as an entry, so the message is about its missing
    // name. A name of blanks is also missing. Slots run from 0 to 99, hence -1 and 100. The last
    // manifest is valid and fails only because the map holds no such pack file.
    const std::pair<const char*, const char*> cases[] = {
        {"5", "packlist.json root must be an object or array."},
        {"[1]", "packlist.json entry must be an object."},
        {R"({"entries": "x"})", "packlist.json is missing required property 'boxDataName'."},
        {R"([{"boxDataName": "  "}])", "packlist.json is missing required property 'boxDataName'."},
        {R"([{"boxDataName": "extra", "saveSlot": -1}])",
         "packlist.json entry 'extra' has invalid saveSlot '-1'. saveSlot must be >= 0."},
        {R"([{"boxDataName": "extra", "saveSlot": 100}])",
         "packlist.json entry 'extra' has invalid saveSlot '100'. saveSlot must be <= 99."},
        {R"([{"boxDataName": "extra", "saveSlot": 1.5}])", "packlist.json has invalid integer value for 'saveSlot'."},
        {R"([{"boxDataName": "extra", "showBoxNumber": 1}])",
         "packlist.json has invalid boolean value for 'showBoxNumber'."},
        {R"([{"boxDataName": "missing"}])", "Failed to load pack config file 'missing.json'."},
    };
    for (const auto& [manifest, message] : cases) {
        files.clear();
        files["packlist.json"] = manifest;
        EXPECT_EQ(Failure(), message) << manifest;
    }
}

TEST_F(PackConfigReaderTest, PackFileNamesThatWouldLeaveTheContentFolderAreRefused) {
    for (const char* name : {"../../secret", "/etc/passwd", "a/../../b", "C:/x", "\\\\server\\share\\x"}) {
        files.clear();
        // The inner braces make an object: nlohmann reads a list of pairs that start with a text
        // as members. Using dump escapes the backslashes, which would break handwritten JSON.
        files["packlist.json"] = nlohmann::json::array({{{"boxDataName", name}}}).dump();
        EXPECT_THAT(Failure(),
                    ::testing::StartsWith("packlist.json entry '" + std::string(name) + "' has invalid boxDataName: "))
            << name;
    }
    // The length 3 keeps the zero byte and the "b"; without it the text would end after "a" and be
    // an ordinary name.
    files["packlist.json"] = nlohmann::json::array({{{"boxDataName", std::string("a\0b", 3)}}}).dump();
    EXPECT_THAT(Failure(), ::testing::HasSubstr("has invalid boxDataName"));
}

TEST_F(PackConfigReaderTest, MalformedPackFilesAndPropertiesFailWithTheFirstBadPropertysMessage) {
    // Several rules show only by comparison. Of two bad numbers, unlockStars is the one reported.
    // A null levelCount is an error, not a default. Text too large for an int is refused. Resource
    // names are case-sensitive, so Game_Music is unknown. A blank first piece counts as no
    // background even if a name follows. Bad list pieces are quoted with their blanks, as in ' x'.
    // Comments and trailing commas make the whole file unreadable.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"packs": {}})", "vynoriginal_packs.json root must be a packs array or object with 'packs'."},
        {"[[]]", "vynoriginal_packs.json contains a non-object pack entry."},
        {R"([{"levelCount": 12.5}])", "vynoriginal_packs.json has invalid integer value for 'levelCount'."},
        {R"([{"levelCount": null}])", "vynoriginal_packs.json has invalid integer value for 'levelCount'."},
        {R"([{"levelCount": "  "}])", "vynoriginal_packs.json has invalid integer value for 'levelCount'."},
        {R"([{"levelCount": "99999999999"}])", "vynoriginal_packs.json has invalid integer value for 'levelCount'."},
        {R"([{"levelCount": -1}])",
         "vynoriginal_packs.json has invalid levelCount '-1'. levelCount must be between 0 and 1000."},
        {R"([{"levelCount": 2000000000}])",
         "vynoriginal_packs.json has invalid levelCount '2000000000'. levelCount must be between 0 and 1000."},
        {R"([{"unlockStars": "x", "levelCount": "y"}])",
         "vynoriginal_packs.json has invalid integer value for 'unlockStars'."},
        {R"([{"levelCount": 1, "useBambooGate": 1}])",
         "vynoriginal_packs.json has invalid boolean value for 'useBambooGate'."},
        {R"([{"levelCount": 5, "boxBackground": "bgr_01_p1"}])",
         "vynoriginal_packs.json is missing required boxCover."},
        {R"([{"levelCount": 5, "boxBackground": " , bgr_01_p1", "boxCover": "bgr_01_cover"}])",
         "vynoriginal_packs.json is missing required boxBackground."},
        {R"([{"levelCount": 5, "boxBackground": "bgr_01_p1, nope", "boxCover": "bgr_01_cover"}])",
         "vynoriginal_packs.json contains unknown resource name 'nope' in 'boxBackground'."},
        {std::string("[{") + PlayablePack + R"(, "musicList": ["game_music", "Game_Music"]}])",
         "vynoriginal_packs.json contains unknown resource name 'Game_Music' in 'musicList'."},
        {std::string("[{") + PlayablePack + R"(, "boxHoleBgColor": "1, x, 3"}])",
         "vynoriginal_packs.json has invalid number ' x' for 'boxHoleBgColor'."},
        {std::string("[{") + PlayablePack + R"(, "earthBgPosition": [1]}])",
         "vynoriginal_packs.json has invalid vector value for 'earthBgPosition'."},
        {std::string("[{") + PlayablePack + R"(, "earthBgPosition": [1, "2"]}])",
         "vynoriginal_packs.json has invalid vector value for 'earthBgPosition'."},
        {std::string("[{") + PlayablePack + R"(, "earthBgPosition": true}])",
         "vynoriginal_packs.json has invalid vector value for 'earthBgPosition'."},
        {std::string("[{") + PlayablePack + R"(, "earthBgPosition": "1, y"}])",
         "vynoriginal_packs.json has invalid number ' y' for 'earthBgPosition'."},
        {std::string("[{") + PlayablePack + "}, /* note */]",
         "Failed to load pack config file 'vynoriginal_packs.json'."},
        {std::string("[{") + PlayablePack + "},]", "Failed to load pack config file 'vynoriginal_packs.json'."},
    };
    for (const auto& [packFile, message] : cases) {
        // Only this key changes from case to case, so overwriting it is enough and the map needs
        // no clearing.
        files["vynoriginal_packs.json"] = packFile;
        EXPECT_EQ(Failure(), message) << packFile;
    }
}

TEST_F(PackConfigReaderTest, PropertiesAcceptTheirLenientForms) {
    // Passes an empty base because it gives levelCount, boxBackground and boxCover in forms of its
    // own.
    OnePack(R"("levelCount": " 12 ", "unlockStars": 4294967301, "useBambooGate": " TRUE ", "earthBg": "false",
               "packSpritesheet": " 2 ", "packQuadIndex": "-3", "boxHoleBgColor": "10, 20, 30",
               "ghostGrabColor": [255, "0", 0, 128], "earthBgPosition": "100, 200, ignored",
               "sittingPlatformTheme": "FIZZWORK", "boxLabelText": "  LABEL ", "packName": 7,
               "boxBackground": "bgr_01_p1, bgr_01_p2,,", "boxCover": ["bgr_01_cover"], "musicPack": "any set,,  , b ",
               "musicList": ["game_music", 3, " ", null, " menu_music "])",
            "");

    const PackDefinition pack = Read().Packs.at(0);

    EXPECT_EQ(pack.LevelCount, 12);
    // 4294967301 is 4294967296 + 5, so 5 remains. The same size of number written as text is
    // refused instead.
    EXPECT_EQ(pack.UnlockStars, 5) << "low 32 bits of a 64-bit number";
    EXPECT_TRUE(pack.UseBambooGate);
    EXPECT_FALSE(pack.EarthBg);
    // The number is appended to the sheet's base name; without the property the base name stands
    // alone.
    EXPECT_EQ(pack.PackSpritesheet, "menu_pack_selection2");
    EXPECT_EQ(pack.PackQuadIndex, -3);
    // Colour parts are divided by 255, and with three parts alpha becomes 1.
    EXPECT_TRUE(RGBAColor::RGBAEqual(pack.BoxHoleBgColor, RGBAColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1)));
    ASSERT_TRUE(pack.GhostGrabColor.has_value());
    // A number in quotes is accepted inside a colour array, unlike in a position array, where [1,
    // "2"] is an error.
    EXPECT_TRUE(RGBAColor::RGBAEqual(*pack.GhostGrabColor, RGBAColor(1, 0, 0, 128 / 255.0f)));
    ASSERT_TRUE(pack.EarthBgPosition.has_value());
    // Only the first two pieces of a position text are read, so a third that is no number does not
    // matter.
    EXPECT_EQ(pack.EarthBgPosition->x, 100.0f);
    EXPECT_EQ(pack.EarthBgPosition->y, 200.0f);
    EXPECT_EQ(pack.PackSittingPlatformTheme, SittingPlatformTheme::Fizzwork);
    EXPECT_EQ(pack.BoxLabelText, "LABEL");
    // A value of the wrong type for a text property counts as absent instead of failing the load.
    EXPECT_EQ(pack.PackName, std::nullopt);
    // The two empty pieces at the end are dropped; the one empty text left is the terminator that
    // closes these lists.
    EXPECT_THAT(pack.BoxBackgrounds, ElementsAre("bgr_01_p1", "bgr_01_p2", ""));
    EXPECT_THAT(pack.MusicPack, ElementsAre("any set", "", "b", ""))
        << "empty pieces dropped, a piece of blanks kept as empty text, then the terminator";
    // In an array, entries that are not text and entries of blanks are dropped, whereas the blank
    // piece of the musicPack text above is kept.
    EXPECT_THAT(pack.MusicList, ElementsAre("game_music", "menu_music", ""));
    EXPECT_THAT(pack.BoxCovers, ElementsAre("bgr_01_cover", ""));
}

TEST_F(PackConfigReaderTest, AbsentPropertiesTakeTheirDefaults) {
    // Null counts as absent for these properties. The colour with two parts is too short and also
    // falls back to its default, without an error.
    OnePack(R"("ghostGrabColor": null, "earthBgPosition": null, "boxHoleBgColor": [1, 2], "musicList": null)");

    const PackDefinition pack = Read().Packs.at(0);

    EXPECT_EQ(pack.UnlockStars, 0);
    EXPECT_EQ(pack.PackSpritesheet, "menu_pack_selection");
    // -1 marks that no picture is set, since 0 could be a real index.
    EXPECT_EQ(pack.FzwPackPicture, -1);
    EXPECT_EQ(pack.FzwSittingPlatform, -1);
    EXPECT_EQ(pack.PackSittingPlatformTheme, std::nullopt);
    EXPECT_TRUE(RGBAColor::RGBAEqual(pack.BoxHoleBgColor, RGBAColor(45 / 255.0f, 45 / 255.0f, 53 / 255.0f, 1.0f)));
    EXPECT_EQ(pack.GhostGrabColor, std::nullopt);
    EXPECT_EQ(pack.EarthBgPosition, std::nullopt);
    EXPECT_EQ(pack.BoxLabelText, std::nullopt);
    // An absent list still holds its terminator, so code that walks these lists must stop at the
    // empty text and not rely on the size.
    EXPECT_THAT(pack.MusicPack, ElementsAre(""));
    EXPECT_THAT(pack.MusicList, ElementsAre(""));
}

TEST_F(PackConfigReaderTest, AnUnknownSittingPlatformThemeIsLoggedAndFollowsTheMenuStyle) {
    // The blanks are trimmed before the name is matched and reported, but its capital letter is
    // kept in the message.
    OnePack(R"("sittingPlatformTheme": " Marble ")");

    EXPECT_EQ(Read().Packs.at(0).PackSittingPlatformTheme, std::nullopt);
    const auto warnings = logs.WithName("UnknownSittingPlatformTheme");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Level, LogLevel::Warning);
    EXPECT_EQ(warnings[0].Message, "vynoriginal_packs.json has unknown sittingPlatformTheme 'Marble'; expected "
                                   "'original' or 'fizzwork'. Following the menu style.");
}

TEST_F(PackConfigReaderTest, PlayablePacksAfterTheComingSoonBoxAreAnError) {
    // A pack with 0 levels is a coming-soon box and needs no pictures, as the second case shows by
    // loading. Such boxes must close the list, so the same two packs in the other order are
    // refused.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(R"([{"levelCount": 0}, {)") + PlayablePack + "}]",
         "vynoriginal_packs.json lists a pack with levels after a pack without levels; packs without levels must "
         "come last."},
        {std::string("[{") + PlayablePack + R"(}, {"levelCount": 0}])", ""},
    };
    for (const auto& [packFile, message] : cases) {
        files["vynoriginal_packs.json"] = packFile;
        EXPECT_EQ(Failure(), message) << packFile;
    }
}

TEST_F(PackConfigReaderTest, ACatalogueWithoutPacksLoadsWithAWarning) {
    for (const char* packFile : {"[]", R"({"packs": []})"}) {
        files["vynoriginal_packs.json"] = packFile;
        // Both passes give the same warning, so without clearing the second would count 2.
        logs.Clear();

        EXPECT_TRUE(Read().Packs.empty()) << packFile;
        ASSERT_EQ(logs.Count("NoPlayablePack"), 1u) << packFile;
        EXPECT_EQ(logs.WithName("NoPlayablePack")[0].Field("PackCount"), "0");
        EXPECT_EQ(logs.WithName("NoPlayablePack")[0].Level, LogLevel::Warning);
    }
}

TEST_F(PackConfigReaderTest, ACatalogueOfComingSoonBoxesOnlyLoadsWithAWarning) {
    files["vynoriginal_packs.json"] = R"({"packs": [{"levelCount": 0}, {"levelCount": 0}]})";

    EXPECT_EQ(Read().Packs.size(), 2u);
    ASSERT_EQ(logs.Count("NoPlayablePack"), 1u);
    // The count takes in packs without levels. The warning therefore depends on there being no
    // pack to play, not on an empty list.
    EXPECT_EQ(logs.WithName("NoPlayablePack")[0].Field("PackCount"), "2");
}

TEST_F(PackConfigReaderTest, PackAndEntryCountsAreBounded) {
    std::string many = "[";
    // `<=` makes one pack more than the limit: 257 where 256 are allowed.
    for (int i = 0; i <= PackConfigReader::MaxPacks; ++i) {
        many += std::string(i == 0 ? "" : ",") + "{" + PlayablePack + "}";
    }
    files["vynoriginal_packs.json"] = many + "]";
    EXPECT_EQ(Failure(), "The pack files list more than 256 packs; vynoriginal_packs.json goes past the limit.");

    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i <= PackConfigReader::MaxManifestEntries; ++i) {
        entries.push_back({{"boxDataName", "empty"}});
    }
    files["packlist.json"] = entries.dump();
    // The shared pack file is empty, so the pack limit cannot be reached and the failure can only
    // come from the 257 entries. With a manifest in place, the long default file from above is no
    // longer read.
    files["empty.json"] = "[]";
    EXPECT_EQ(Failure(), "packlist.json lists 257 entries; at most 256 are supported.");
}

} // namespace
