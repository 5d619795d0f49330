/*
 * Checks which resource names a level's elements call for, given the date, skins and theme of the
 * moment. Fixture tests wrap element text into a small level, scan it with a snapshot they can
 * alter first, and mostly compare only the names added to the base set. The results are ordered
 * lists, so many checks fix the order as well as the content. The last test leaves the fixture and
 * scans a whole pack from files, live and on a pool thread, using a replaced clock.
 */
#include "core/game/scene/level_resource_scanner.hpp"

#include "core/framework/helpers/thread_pool.hpp"
#include "core/game/menus/pack_config.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_content_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using ::testing::Contains;
using ::testing::Not;

// June lies outside the Christmas season. December and January both lie within it but dress the
// mascot differently, so both are needed.
constexpr LocalDateTime June{2026, 6, 15, 12, 0, 0};
constexpr LocalDateTime December{2026, 12, 20, 12, 0, 0};
constexpr LocalDateTime January{2027, 1, 5, 12, 0, 0};

class LevelResourceScannerTest : public ::testing::Test {
protected:
    // With two skins in the list, target types 2 and 3 choose a skin and type 4 is the first one
    // beyond the count.
    LevelResourceScannerTest() {
        snapshot.date = June;
        snapshot.supportResource = "char_supports";
        snapshot.skins = {Skin("MAWBIT_CLASSIC_HAT", "/skins/hat.xml"), Skin("MAWBIT_PREHISTORIC", "/skins/stone.xml")};
    }

    static MawbitSkinDefinition Skin(std::string id, std::string animationPath) {
        MawbitSkinDefinition skin;
        skin.Id = std::move(id);
        skin.AnimationPath = std::move(animationPath);
        return skin;
    }

    // The resources of a level whose objects layer holds the given elements.
    std::vector<std::string> Scan(const std::string& objects, const std::string& settings = "") {
        // The settings layer comes before the objects layer, and both are present even when their
        // text is empty.
        const std::string xml = "<level><layer name=\"settings\">" + settings + "</layer><layer name=\"objects\">" +
                                objects + "</layer></level>";
        // The document can end with this call because the returned names are strings of their own.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return LevelResourceScanner::GetRequiredResources(document.document_element(), snapshot);
    }

    // What a scan adds to the names every level needs.
    std::vector<std::string> Added(const std::string& objects, const std::string& settings = "") {
        std::vector<std::string> names = Scan(objects, settings);
        // Removing the base names keeps the rest in scan order. A name that an element shares with
        // the base set therefore never shows up in this result.
        const auto& always = LevelResourceScanner::AlwaysLoadedLevelResources();
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& n) {
                                       return std::find(always.begin(), always.end(), n) != always.end();
                                   }),
                    names.end());
        return names;
    }

    // Tests change this before they scan; the scan takes the date from here and not from the
    // clock.
    LevelScanSnapshot snapshot;
};

using Names = std::vector<std::string>;

TEST_F(LevelResourceScannerTest, EmptyLevelNeedsExactlyTheSeventeenBaseResources) {
    EXPECT_EQ(Scan(""), (Names{"hud_ui", "obj_star_idle", "obj_star_disappear", "obj_bubble", "traces_vyn2",
                               "traces_vyn2_glow", "tap", "candy_break", "rope_bleak_1", "rope_bleak_2", "rope_bleak_3",
                               "rope_bleak_4", "rope_get", "star_1", "star_2", "star_3", "win"}));
    EXPECT_EQ(Added("<Bubble/><bubble2/>"), Names{}) << "element names match exactly";
    // A null node gives an empty list, without even the base names, unlike a level that has no
    // objects.
    pugi::xml_node none;
    EXPECT_TRUE(LevelResourceScanner::GetRequiredResources(none, snapshot).empty());
}

TEST_F(LevelResourceScannerTest, HookArtFollowsItsChainRadiusAndGun) {
    struct Case {
        const char* grab;
        Names added;
    };
    // An unbreakable rope adds the chain art. A positive radius then picks the automatic chain
    // hook, a radius of -1 the plain one, and a gun brings back the plain one even with radius
    // 120. In the last row each further attribute appends its own art and sounds.
    const Case cases[] = {
        {R"(<grab/>)", {"obj_hook"}},
        {R"(<grab breakable="false" radius="120"/>)", {"obj_hook_auto_chain", "obj_fzw_chain"}},
        {R"(<grab breakable="false" radius="-1"/>)", {"obj_hook_chain", "obj_fzw_chain"}},
        {R"(<grab breakable="false" radius="120" gun="true"/>)", {"obj_hook_chain", "obj_gun", "gun", "obj_fzw_chain"}},
        // The loader makes a chain of "TRUE " (truthy, untrimmed), the flag rule calls it true: both
        // arts are listed.
        {R"(<grab breakable="TRUE "/>)", {"obj_hook_chain", "obj_hook", "obj_fzw_chain"}},
        {R"(<grab breakable="1"/>)", {"obj_hook_chain", "obj_hook", "obj_fzw_chain"}},
        {R"(<grab path="1,1" kickable="true" spider="true" wheel="true"/>)",
         {"obj_hook", "obj_bee", "buzz", "obj_sticker", "sucker_drop", "sucker_land", "obj_spider", "spider_activate",
          "spider_fall", "spider_win", "wheel"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Added(c.grab), c.added) << c.grab;
    }
}

TEST_F(LevelResourceScannerTest, SocksTakeTheirGroupsArtAndTheSeasonsTeleport) {
    // Group 2 needs the maskable hat on top of the plain one, while an unreadable group counts as
    // 0 and needs only the plain hat.
    EXPECT_EQ(Added(R"(<sock group="2"/>)"), (Names{"obj_hat", "obj_hat_maskable", "teleport"}));
    EXPECT_EQ(Added(R"(<sock group="x"/>)"), (Names{"obj_hat", "teleport"}));
    snapshot.date = December;
    EXPECT_THAT(Added(R"(<sock group="1"/>)"), Contains("obj_sock_xmas"));
    EXPECT_THAT(Added(R"(<sock group="1"/>)"), Contains("teleport_xmas"));
    // Even in December a group 3 sock keeps the hat; of the groups tried here, group 1 takes the
    // seasonal art.
    EXPECT_THAT(Added(R"(<sock group="3"/>)"), Contains("obj_hat"));
}

TEST_F(LevelResourceScannerTest, TargetTypeChoosesAManifestSkinOnlyWithinTheSkinCount) {
    // Type 3 with two manifest skins is skin 2.
    const Names skin = Added(R"(<target targetType="3"/>)");
    EXPECT_THAT(skin, Contains("char_animations_body_prehistoric"));
    // Contains compares whole names, so "char_animations_body_prehistoric" does not count as
    // "char_animations".
    EXPECT_THAT(skin, Not(Contains("char_animations")));
    EXPECT_THAT(skin, Contains("monster_sleep01")) << "a skin's sleep sounds come with it";
    // Type 2 is the first skin in the list. Its body art must be the first name added.
    EXPECT_EQ(Added(R"(<target targetType="2"/>)")[0], "char_animations_smooth");

    // Type 4 is beyond the count: the selected skin (the classic look) stays. The classic mascot
    // is silent when excited and greeting, so those two sounds are not loaded for it.
    const Names classic = Added(R"(<target targetType="4"/>)");
    EXPECT_EQ(classic, (Names{"char_animations", "char_animations2", "char_animations3", "fx_bubbles", "char_supports",
                              "monster_chewing", "monster_close", "monster_open", "monster_sad"}));
    // The theme replaces the look of a target that names no type.
    snapshot.fizzworkTheme = true;
    EXPECT_THAT(Added(R"(<target/>)"), Contains("char_animations_fizzwork"));
}

TEST_F(LevelResourceScannerTest, NightLevelsSleepInTheLookOfTheirMascots) {
    // The night setting sits in the settings layer, so it has to affect elements that stand in
    // another layer.
    const std::string night = R"(<gameDesign nightLevel="true"/>)";
    const Names skinned = Added(R"(<target targetType="2"/>)", night);
    // A skin brings no separate sleeping art, only the sounds; the classic mascot below needs that
    // art.
    EXPECT_THAT(skinned, Not(Contains("char_animations_sleeping")));
    EXPECT_THAT(skinned, Contains("monster_sleep03"));
    EXPECT_THAT(skinned, Contains("obj_star_night"));
    EXPECT_THAT(Added(R"(<target/>)", night), Contains("char_animations_sleeping"));
    // By day the classic mascot loads no sleep sounds, whereas a skin lists them at any hour.
    EXPECT_THAT(Added(R"(<target/>)"), Not(Contains("monster_sleep01")));
    EXPECT_THAT(Added(R"(<star/>)", night), Contains("obj_star_night"));
}

TEST_F(LevelResourceScannerTest, WaterAboveZeroAddsTheWaterArt) {
    // Water counts only when its number is above zero, and a text such as "deep" gives no such
    // number.
    EXPECT_EQ(Added("", R"(<gameDesign water="0.5"/>)"), (Names{"water_tile", "water_splash"}));
    EXPECT_EQ(Added("", R"(<gameDesign water="0"/>)"), Names{});
    EXPECT_EQ(Added("", R"(<gameDesign water="deep"/>)"), Names{});
    EXPECT_EQ(Added("", R"(<gameDesign water="0.5"/><gameDesign water="0"/>)"), Names{}) << "the last one decides";
}

TEST_F(LevelResourceScannerTest, ChristmasSeasonDressesTheClassicMascotByMonth) {
    // The level holds no target, so the costume comes from the season and the selected skin alone.
    snapshot.date = December;
    EXPECT_EQ(Added(""),
              (Names{"char_greeting_xmas", "char_idle_xmas", "christmas_lights", "snowflakes", "xmas_bell"}));
    snapshot.date = January;
    EXPECT_EQ(Added(""),
              (Names{"char_animations_tovrik", "char_supports_xmas", "christmas_lights", "snowflakes", "xmas_bell"}));
    // Another selected skin drops the classic costume but keeps the lights, snow and bell of the
    // season.
    snapshot.selectedSkin = 1;
    EXPECT_EQ(Added(""), (Names{"christmas_lights", "snowflakes", "xmas_bell"}));
}

TEST_F(LevelResourceScannerTest, DrivenCandiesUnderEitherRuleListTheirWings) {
    // "1" is true only under the truthy rule and "true " only under the flag rule. Either one is
    // enough to list the wings, while "yes" passes neither.
    for (const char* driven : {R"(isDriven="1")", R"(isDriven="true ")", R"(isDriven="TRUE")"}) {
        EXPECT_EQ(Added(std::string("<candy ") + driven + "/>"),
                  (Names{"obj_candy_chronohop", "synchro_idle", "wings_bomb"}))
            << driven;
    }
    EXPECT_EQ(Added(R"(<candy isDriven="yes"/>)"), Names{});
}

TEST_F(LevelResourceScannerTest, NamesComeOnceInTheOrderFirstAdded) {
    // The second bubble adds nothing, and the two tutorial elements share one set of signs. A name
    // keeps the place of its first appearance.
    const Names names = Added(R"(<bubble/><pump/><bubble/><tutorial03/><tutorial12/><tutorialText/><load/>)");
    EXPECT_EQ(names, (Names{"bubble", "bubble_break", "obj_pump", "pump_1", "pump_2", "pump_3", "pump_4",
                            "tutorial_signs", "small_font", "obj_snail", "snail_in", "snail_out"}));
}

TEST(LevelResourceScanTest, LiveScanReadsTheCalendarAndEveryLevelOfThePack) {
    Testing::TemporaryContentFolder content;
    // The pack announces three levels but only two files are written, so the scan has to get past
    // a missing level.
    content.Write("vynoriginal_packs.json",
                  R"([{"levelCount": 3, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover"}])");
    content.Write("maps/1_1.xml", R"(<level><layer><bubble/></layer></level>)");
    content.Write("maps/1_2.xml", R"(<level><layer><pump/></layer></level>)");
    // Level 3 is missing: it adds nothing.
    PackConfig::ResetForTesting();
    // Clock and pack configuration are global, so both are set before the scan and restored at the
    // end of the test.
    SpecialEvents::SetClockForTesting([] { return December; });
    Testing::LogCapture logs;

    // The set merges the names of all levels in the pack, so a resource used by two of them
    // appears once.
    const std::set<std::string> names = LevelResourceScanner::GetBoxResources(0);
    EXPECT_TRUE(names.contains("bubble"));
    EXPECT_TRUE(names.contains("pump_4"));
    EXPECT_TRUE(names.contains("snowflakes"));
    // One entry for each level file found; the missing third level logs no scan.
    EXPECT_EQ(logs.Count("Scanned"), 2u);

    // A pool-thread scan sees the values of the moment its snapshot was taken.
    const LevelScanSnapshot snapshot = LevelScanSnapshot::Take(0);
    SpecialEvents::SetClockForTesting([] { return June; });
    // The lambda holds its own copy of the snapshot. The clock already says June, so equal
    // results, snowflakes included, prove that the pool thread uses the December values.
    auto task = Framework::Helpers::ThreadPool::Shared().Run<std::set<std::string>>(
        [snapshot] { return LevelResourceScanner::GetBoxResources(snapshot); });
    const std::optional<std::set<std::string>> pooled = task->TakeResult();
    // The result is an optional, so it has to be checked before it is dereferenced below.
    ASSERT_TRUE(pooled.has_value());
    EXPECT_EQ(*pooled, names);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<level><layer><lantern candyCaptured=' True '/></layer></level>"));
    // ' True ' passes because this attribute follows the flag rule, which trims blanks and ignores
    // case.
    EXPECT_TRUE(NormalRopeLoad::CandyStartsInLantern(document.document_element()));
    SpecialEvents::SetClockForTesting({});
    PackConfig::ResetForTesting();
}

} // namespace
} // namespace Vinesnap::GameMain
