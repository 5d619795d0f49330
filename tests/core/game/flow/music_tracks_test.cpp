/*
 * Checks which tracks are chosen for the menu and for a pack's levels. A Fizzwork theme decides
 * first, then the season, then the pack's own entry in the pack file. Each test runs against a
 * pack file written to a temporary folder, with the month set through a replaced clock and
 * warnings read from a log capture. Clock, theme and pack data are global, so TearDown puts them
 * back.
 */
#include "core/game/flow/music_tracks.hpp"

#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_content_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

using ::testing::ElementsAre;

// Pack 0 names the original music pack, pack 1 an unknown one besides its own list, pack 2 only
// a list, pack 3 nothing.
class MusicTracksTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.Write("vynoriginal_packs.json", R"({"packs": [
            {"levelCount": 1, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover", "musicPack": "vyn_original"},
            {"levelCount": 1, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover", "musicPack": "Vyn_Original",
             "musicList": ["game_music2"]},
            {"levelCount": 1, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover", "musicList": ["", "game_music3"]},
            {"levelCount": 1, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover"}]})");
        // The reset follows the write, so that packs read by an earlier test are dropped and the
        // next lookup reads this file.
        PackConfig::ResetForTesting();
    }
    void TearDown() override {
        SpecialEvents::SetClockForTesting(nullptr);
        MenuTheme::set_Active(MenuStyle::Classic);
        PackConfig::ResetForTesting();
    }
    static void Month(int month) {
        // The month is captured by value, because the clock is called long after this function has
        // returned.
        SpecialEvents::SetClockForTesting([month] { return LocalDateTime{2024, month, 15, 12, 0, 0}; });
    }

    Testing::TemporaryContentFolder content;
    Testing::LogCapture logs;
};

TEST_F(MusicTracksTest, ThemeThenSeasonThenPackDecide) {
    struct Case {
        MenuStyle style;
        int month;
        std::string menu;
        std::vector<std::string> game; // of pack 2
    };
    // October is the uneven row: Halloween replaces the menu track but leaves the pack's game
    // music, while December and January replace both. Fizzwork hides either season.
    for (const Case& c : {
             Case{MenuStyle::Classic, 5, "menu_music", {"game_music3"}},
             Case{MenuStyle::Classic, 12, "menu_music_xmas", {"game_music_xmas"}},
             Case{MenuStyle::Classic, 1, "menu_music_xmas", {"game_music_xmas"}},
             Case{MenuStyle::Classic, 10, "menu_music_halloween", {"game_music3"}},
             Case{MenuStyle::Fizzwork, 10, "menu_music_fzw", {"game_music_fzw"}},
             Case{MenuStyle::Fizzwork, 12, "menu_music_fzw", {"game_music_fzw"}},
         }) {
        MenuTheme::set_Active(c.style);
        Month(c.month);
        EXPECT_EQ(MusicTracks::Menu(), c.menu) << "month " << c.month;
        EXPECT_EQ(MusicTracks::Game(2), c.game) << "month " << c.month;
    }
}

TEST_F(MusicTracksTest, PackMusicComesFromItsMusicPackElseItsListWithAWarningWhenNeitherGivesAny) {
    Month(5);
    EXPECT_THAT(MusicTracks::Game(0),
                ElementsAre("game_music", "game_music2", "game_music3", "game_music4", "game_music_remake"));
    EXPECT_EQ(logs.Count("UnknownMusicPack"), 0u);

    EXPECT_TRUE(MusicTracks::Game(1).empty()) << "names are compared exactly, and the list is not a fallback";
    EXPECT_TRUE(MusicTracks::Game(1).empty());
    // The count covers the whole test, so it also proves that the pack 0 call logged nothing.
    // Being an ASSERT, it also stops the test before the index below could run past the captured
    // entries.
    ASSERT_EQ(logs.Count("UnknownMusicPack"), 2u) << "one warning per call";
    EXPECT_EQ(logs.WithName("UnknownMusicPack")[0].Message, "Unknown musicPack 'Vyn_Original'");

    EXPECT_TRUE(MusicTracks::Game(3).empty());
    ASSERT_EQ(logs.Count("MissingMusicList"), 1u);
    EXPECT_EQ(logs.WithName("MissingMusicList")[0].Message, "Missing either musicPack or musicList for pack 3.");
    EXPECT_EQ(logs.WithName("MissingMusicList")[0].Category, "Game.Music");
}

TEST_F(MusicTracksTest, NoOverrideIsActiveOnAnOrdinaryDayOfTheClassicTheme) {
    Month(3);
    EXPECT_EQ(MusicTracks::ActiveOverride(), nullptr);
    Month(10);
    ASSERT_NE(MusicTracks::ActiveOverride(), nullptr);
    // Index 2 ties this test to the order of the override table: an entry put in before the
    // Halloween one shifts it. Its Game has no value, which is why the pack's music still plays in
    // October.
    EXPECT_EQ(*MusicTracks::ActiveOverride(), MusicTracks::Overrides()[2]);
    EXPECT_FALSE(MusicTracks::ActiveOverride()->Game.has_value());
}

} // namespace
} // namespace Vinesnap::GameMain
