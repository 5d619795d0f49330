// Every image the game draws exists in the generated content, parses with the game's own atlas
// reader and has at least the quads the code indexes.

#include "content/generated_content.hpp"
#include "core/common/resources.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

using Framework::Core::ParsedTexturePackerAtlas;
using GameMain::Resources;

// One row of the table that drives both the catalogue checks and the per-atlas suite.
struct Required {
    std::string name;
    int quads; // the highest quad index the code uses, plus one
};

// Returns a literal table followed by two numbered series. Each name must appear once, because the
// names become GoogleTest parameter names, which have to be unique.
std::vector<Required> RequiredAtlases() {
    std::vector<Required> table = {
        // Start-up, logos, loading.
        {"korv_loaderbar", 2},
        {"korvath_logo_anim", 1},
        {"VinesnapLogo", 1},
        {"menu_logo", 3},
        {"menu_level_ui", 10},
        {"menu_loading_fzw_scroll", 1},
        {"menu_loading_fzw_candy", 17},
        // Menus, options, popups, backdrops.
        {"menu_bgr", 2},
        {"menu_bgr_xmas", 2},
        {"menu_bgr_halloween", 2},
        {"menu_bgr_shadow", 1},
        {"menu_bgr_halloween_decorations", 11},
        {"xmas_hat_logo", 2},
        {"menu_logo_new", 53},
        {"candy_selection_fx", 2},
        {"menu_buttons", 4},
        {"menu_options_packed", 11},
        {"menu_extra_buttons", 4},
        {"menu_extra_buttons_en", 1},
        {"menu_extra_buttons_ru", 1},
        {"menu_extra_buttons_gr", 1},
        {"menu_extra_buttons_fr", 1},
        {"menu_popup", 6},
        // Packs and levels.
        {"menu_pack_ui", 10},
        {"menu_pack_selection", 1},
        {"menu_pack_selection2", 1},
        {"menu_pack_selection_fzw", 22},
        {"menu_lock_fzw", 1},
        {"menu_audio_fzw", 6},
        {"professor_hand", 3},
        // HUD, pause, results.
        {"hud_ui", 19},
        {"menu_pause", 1},
        {"menu_pause_top_horiz", 1},
        {"menu_results", 28},
        {"confetti_particles", 27},
        {"confetti_particles_fzw", 27},
        {"fx_halloween", 4},
        {"menu_result_screen_halloween", 5},
        // Candies.
        {"candies/obj_candy_fx", 16},
        {"obj_candy_chronohop", 7},
        // Level objects.
        {"obj_star_idle", 24},
        {"obj_star_night", 31},
        {"obj_star_disappear", 13},
        {"obj_bubble", 30},
        {"obj_hook", 15},
        {"obj_hook_chain", 2},
        {"obj_hook_auto_chain", 2},
        {"obj_fzw_chain", 2},
        {"obj_gun", 11},
        {"obj_sticker", 5},
        {"obj_bee", 6},
        {"obj_spider", 13},
        {"obj_pump", 9},
        {"obj_bouncer", 10},
        {"obj_spikes", 12},
        {"obj_electrodes", 5},
        {"obj_ant", 7},
        {"obj_vinil", 6},
        {"obj_ghost", 7},
        {"obj_pipe", 35},
        {"obj_lantern", 6},
        {"obj_mouse", 29},
        {"obj_pause", 4},
        {"obj_lighter", 43},
        {"obj_conveyor", 7},
        {"obj_rocket", 11},
        {"obj_axe", 3},
        {"obj_bomb", 6},
        {"fx_explosion", 1},
        {"fx_cut_chain", 6},
        {"water_tile", 11},
        {"obj_snail", 9},
        {"obj_robohand", 10},
        {"obj_bamboo_tube", 4},
        {"obj_hat", 5},
        {"obj_sock_xmas", 5},
        {"obj_hat_maskable", 4},
        {"fx_pause", 1},
        // The classic mascot's sheets, exactly as many quads as the classic back-end indexes.
        {"char_animations", 84},
        {"char_animations2", 77},
        {"char_animations3", 13},
        {"char_animations_sleeping", 7},
        {"char_greeting_xmas", 34},
        {"char_idle_xmas", 62},
        {"char_animations_tovrik", 40},
        {"char_animations_fizzwork", 54},
        // The skins' pieces; quad 0 is the clear stage quad.
        {"char_animations_smooth", 2},
        {"char_animations_body_prehistoric", 2},
        // Mascot overlays and platforms.
        {"fx_sleep", 1},
        {"fx_bubbles", 1},
        {"char_supports", 1},
        {"char_supports_xmas", 2},
        {"char_support_fizzwork", 8},
        // Skins, traces, tutorials, seasonal.
        {"skin_selection", 69},
        {"fingertrace_skin", 11},
        {"traces_vyn2", 67},
        {"traces_vyn2_glow", 3},
        {"tutorial_signs", 11},
        {"christmas_lights", 1},
        {"snowflakes", 1},
    };
    // The first candy skin has a suffix the others lack, so it is added by hand and the loop
    // starts at 2. Padding to two digits turns 7 into candies/obj_candy_07; the loop adds 51 rows.
    table.push_back({"candies/obj_candy_01_new", 11});
    for (int n = 2; n <= 52; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "candies/obj_candy_%02d", n);
        table.push_back({name, 11});
    }
    for (int n = 1; n <= 17; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "bgr_%02d_cover", n);
        table.push_back({name, 2});
    }
    return table;
}

// Catalogue images the code never draws.
const std::set<std::string> kNotDrawnHere = {
    "loaderbar_full",     "menu_notification",         "menu_achievement",      "menu_scrollbar", "menu_leaderboard",
    "menu_processing_hd", "menu_scrollbar_changename", "menu_button_achiv_cup", "hat_halloween",  "hat_xmas",
    "box_label",
};

// Lists the catalogue by passing VINESNAP_RESOURCE_IMAGES a macro that keeps each entry's name and
// drops its identifier. A new catalogue entry therefore shows up here without an edit.
std::vector<std::string> CatalogueImages() {
    std::vector<std::string> names;
#define VINESNAP_COLLECT_NAME(identifier, name) names.emplace_back(name);
    VINESNAP_RESOURCE_IMAGES(VINESNAP_COLLECT_NAME)
#undef VINESNAP_COLLECT_NAME
    return names;
}

// Checks both directions: each table row must be a catalogue image and not a background, and each
// catalogue image must be in the table or in kNotDrawnHere. An image added to the catalogue fails
// here until it is put in one of them.
TEST(AtlasCatalogue, EveryCatalogueImageIsEitherRequiredOrKnownToComeFromElsewhere) {
    std::set<std::string> required;
    for (const Required& r : RequiredAtlases()) {
        EXPECT_TRUE(Resources::IsImage(r.name)) << r.name << " is not a catalogue image";
        EXPECT_FALSE(Resources::IsBackgroundImg(r.name)) << r.name;
        required.insert(r.name);
    }
    for (const std::string& name : CatalogueImages()) {
        EXPECT_TRUE(required.count(name) == 1 || kNotDrawnHere.count(name) == 1)
            << name << " is in the catalogue but neither checked nor excused";
    }
}

TEST(AtlasCatalogue, TheGeneratorIndexMatchesEveryAtlasFile) {
    // The index is what the generator believes it wrote; each entry must agree with the files.
    const nlohmann::json index =
        nlohmann::json::parse(ReadFile(GeneratedRoot() / "content-index.json"), nullptr, false);
    // Parsing has exceptions turned off, so malformed JSON gives a discarded value that is not an
    // object and ends the test here with a message.
    ASSERT_TRUE(index.is_object() && index.contains("atlases")) << "missing or broken content-index.json";
    for (const Required& r : RequiredAtlases()) {
        ASSERT_TRUE(index["atlases"].contains(r.name)) << r.name << " is not in the index";
    }
    // Walks the index rather than the table, so atlases the table does not name are compared with
    // their files as well.
    for (const auto& [name, entry] : index["atlases"].items()) {
        const auto atlas = ReadAtlas(name);
        ASSERT_TRUE(atlas.has_value()) << name;
        EXPECT_EQ(entry["quads"].get<size_t>(), atlas->Rects.size()) << name;
        const auto png = ReadPngHeader(GeneratedRoot() / "images" / (name + ".png"));
        ASSERT_TRUE(png.has_value()) << name;
        EXPECT_EQ(entry["w"].get<int>(), png->width) << name;
        EXPECT_EQ(entry["h"].get<int>(), png->height) << name;
        // An atlas counts as trimmed when the reader found a source size above zero.
        EXPECT_EQ(entry["trimmed"].get<bool>(), atlas->MaxSourceWidth > 0) << name;
    }
}

// Holds no state; it only carries one table row into each test instance.
class RequiredAtlas : public testing::TestWithParam<Required> {};

// Runs once per table row, so one bad atlas fails under its own name. The header is read first
// because the quad bounds below are measured against the PNG's real size.
TEST_P(RequiredAtlas, ParsesWithTheGameReaderAndHasEveryQuadTheCodeUses) {
    const Required& r = GetParam();
    const auto png = ReadPngHeader(GeneratedRoot() / "images" / (r.name + ".png"));
    ASSERT_TRUE(png.has_value()) << "missing or broken PNG for " << r.name;
    EXPECT_EQ(png->bitDepth, 8);
    EXPECT_EQ(png->colorType, 6) << "atlases are 8-bit RGBA";
    EXPECT_LE(png->width, 4096);
    EXPECT_LE(png->height, 4096);

    const auto atlas = ReadAtlas(r.name);
    ASSERT_TRUE(atlas.has_value());
    // A lower bound only: extra quads are allowed, missing ones would leave the code indexing past
    // the end.
    EXPECT_GE(int(atlas->Rects.size()), r.quads);
    for (size_t i = 0; i < atlas->Rects.size(); ++i) {
        const auto& rect = atlas->Rects[i];
        EXPECT_GT(rect.width, 0) << "quad " << i;
        EXPECT_GT(rect.height, 0) << "quad " << i;
        // Touching the edge is fine: in a PNG 512 wide, a quad at x 500 may be 12 wide but not 13.
        EXPECT_LE(rect.x + rect.width, float(png->width)) << "quad " << i << " leaves the PNG";
        EXPECT_LE(rect.y + rect.height, float(png->height)) << "quad " << i << " leaves the PNG";
        // Pieces may not share pixels, or one quad would show a strip of its neighbour.
        for (size_t j = 0; j < i; ++j) {
            // Comparing only with earlier quads visits each pair once, 3486 pairs for an atlas of
            // 84. Two quads are apart if one ends at or before the other's start on either axis,
            // so shared edges pass: x 0 to 10 beside x 10 to 20 is no overlap.
            const auto& other = atlas->Rects[j];
            const bool apart = rect.x >= other.x + other.width || other.x >= rect.x + rect.width ||
                               rect.y >= other.y + other.height || other.y >= rect.y + rect.height;
            EXPECT_TRUE(apart) << "quads " << j << " and " << i << " overlap";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, RequiredAtlas, testing::ValuesIn(RequiredAtlases()),
                         [](const testing::TestParamInfo<Required>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so candies/obj_candy_07 becomes candies_obj_candy_07. Two
                             // names that differ only in punctuation would collide. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// ---- Layout: offsets the code reads as positions ---------------------------------------------

const ParsedTexturePackerAtlas& Atlas(const std::string& name) {
    // Each atlas is read once for all the layout and size tests. Map nodes do not move when others
    // are inserted, so a returned reference stays valid while further atlases load, which the
    // candy skin comparison relies on. An atlas that cannot be read is cached as an empty one,
    // with no quads and no offsets.
    static std::map<std::string, ParsedTexturePackerAtlas> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, ReadAtlas(name).value_or(ParsedTexturePackerAtlas{})).first;
    }
    return it->second;
}

// The positions tested further down mean something only if the reader found offsets and a canvas
// size, so both are required here for every atlas laid out this way.
TEST(AtlasLayout, LayoutAtlasesCarryCanvasSizesAndOffsets) {
    for (const char* name : {"menu_results", "menu_popup", "menu_pack_ui", "menu_level_ui", "menu_pack_selection",
                             "menu_pack_selection2", "menu_pack_selection_fzw", "menu_loading_fzw_candy",
                             "menu_extra_buttons", "professor_hand", "obj_bee", "obj_robohand", "obj_spikes"}) {
        const auto& a = Atlas(name);
        EXPECT_TRUE(a.HasOffsets) << name;
        EXPECT_GT(a.MaxSourceWidth, 0) << name;
        EXPECT_GT(a.MaxSourceHeight, 0) << name;
    }
}

TEST(AtlasLayout, ButtonQuadsKeepAZeroOffsetBecauseItIsTheirTouchRectangle) {
    struct Case {
        const char* atlas;
        std::vector<int> quads;
    };
    // Covers all 19 quads the table asks of hud_ui, but only the first six of skin_selection; the
    // other two atlases list their button quads directly.
    std::vector<int> hud(19), skins(6);
    for (int i = 0; i < 19; ++i)
        hud[size_t(i)] = i;
    for (int i = 0; i < 6; ++i)
        skins[size_t(i)] = i;
    for (const Case& c : std::vector<Case>{
             {"hud_ui", hud}, {"menu_extra_buttons", {0, 1}}, {"menu_pack_ui", {6, 7}}, {"skin_selection", skins}}) {
        const auto& a = Atlas(c.atlas);
        for (int q : c.quads) {
            // Guards the indexing below. It also catches an atlas that could not be read, whose
            // offset list is empty.
            ASSERT_LT(size_t(q), a.Offsets.size()) << c.atlas;
            EXPECT_EQ(a.Offsets[size_t(q)].x, 0) << c.atlas << " quad " << q;
            EXPECT_EQ(a.Offsets[size_t(q)].y, 0) << c.atlas << " quad " << q;
        }
    }
}

// The reverse of the layout atlases: this one has to stay untrimmed, since trimming would give it
// a source size.
TEST(AtlasLayout, SnowflakesHaveNoSourceSizeSoTheOverlayUsesEachQuad) {
    EXPECT_EQ(Atlas("snowflakes").MaxSourceWidth, 0);
    EXPECT_FALSE(Atlas("snowflakes").HasOffsets);
}

TEST(AtlasLayout, ResultMarkersCentreThePanelOnTheScreen) {
    // The game centres the panel from the spread of quads 0-11; the art should need no shift.
    const auto& a = Atlas("menu_results");
    // The starting values lie far outside any canvas, so the first quad replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (int q = 0; q <= 11; ++q) {
        minX = std::min(minX, a.Offsets[size_t(q)].x);
        maxX = std::max(maxX, a.Offsets[size_t(q)].x);
    }
    // The middle of the leftmost and rightmost offsets must be the middle of the 2560 canvas:
    // offsets from 1000 to 1560 give 1280. Quad widths play no part, only left edges.
    EXPECT_NEAR((minX + maxX) / 2, 1280, 2);
    EXPECT_EQ(a.MaxSourceWidth, 2560);
    EXPECT_EQ(a.MaxSourceHeight, 1440);
}

TEST(AtlasLayout, PackBoxesAreNarrowEnoughForThreeOnAScreen) {
    // Box width = 2 x offset + width of the first box picture; three must fit in 2560 - 200.
    const auto& a = Atlas("menu_pack_selection");
    ASSERT_FALSE(a.Rects.empty());
    // Assumes the same margin on both sides of the picture. An offset of 100 and a width of 580
    // make 780, and 2360 / 780 is 3.03, cut to 3; a box of 800 gives 2.95, cut to 2, and fails.
    float boxWidth = 2 * a.Offsets[0].x + a.Rects[0].width;
    EXPECT_GE(int((2560 - 200) / boxWidth), 3);
    EXPECT_EQ(Atlas("menu_pack_ui").MaxSourceHeight, a.SourceSizes[0].y) << "the strip's slot height is the box's";
}

TEST(AtlasLayout, MechanicalHandGripPointIsCloseToTheSegmentCap) {
    const auto& a = Atlas("obj_robohand");
    // Centre of a quad in canvas coordinates, with the half size rounded up: an offset of 100 and
    // a width of 51 give 126. Adding the offsets puts both quads in one coordinate system, so
    // their centres can be compared.
    auto centre = [&](int q) {
        return std::pair{a.Offsets[size_t(q)].x + std::ceil(a.Rects[size_t(q)].width / 2),
                         a.Offsets[size_t(q)].y + std::ceil(a.Rects[size_t(q)].height / 2)};
    };
    auto [gx, gy] = centre(8);
    auto [cx, cy] = centre(2);
    // The distance is measured in a straight line, so the 80 units are shared between both axes.
    EXPECT_LE(std::hypot(gx - cx, gy - cy), 80.0f);
}

TEST(AtlasLayout, BeeHangingPointLiesInsideTheBeePicture) {
    const auto& a = Atlas("obj_bee");
    // Quad 0 matters for its offset, which is the hanging point, while quad 1 supplies the
    // picture's size. A point at exactly 0, 0 is refused, though one of the coordinates may be
    // zero.
    EXPECT_TRUE(a.Offsets[0].x != 0 || a.Offsets[0].y != 0);
    EXPECT_LT(a.Offsets[0].x, a.Rects[1].width);
    EXPECT_LT(a.Offsets[0].y, a.Rects[1].height);
}

TEST(AtlasLayout, BambooShellsLieOnTheTubesOwnCanvasSoTheyTurnAboutItsCentre) {
    // The shells are anchored by their top-left corner to the tube's and turned about their own
    // centre, which is the tube's only when their restored size is the tube's.
    const auto& a = Atlas("obj_bamboo_tube");
    ASSERT_GE(a.SourceSizes.size(), 3u);
    // Quad 0 is the tube and quads 1 and 2 its shells. The shells' size before trimming is
    // compared with the tube's packed size: for a tube of 200 x 600, a shell trimmed to 200 x 150
    // must still restore to 200 x 600, so that both turn about 100, 300.
    for (int q : {1, 2}) {
        EXPECT_EQ(a.SourceSizes[size_t(q)].x, a.Rects[0].width) << q;
        EXPECT_EQ(a.SourceSizes[size_t(q)].y, a.Rects[0].height) << q;
    }
}

TEST(AtlasLayout, TurntableRimIsHalfARingWhoseWidthIsTheDiscRadius) {
    // The disc's radius is the rim's width times size / 167 and its handles sit at three times the
    // size, so the rim is one half of the ring, about 3 x 167 wide, shown once plain and once
    // mirrored beside the full disc; the label halves stand upright beside the centre.
    const auto& a = Atlas("obj_vinil");
    ASSERT_GE(a.Rects.size(), 3u);
    // Only the rim's width has slack, from 491 to 511; the other sizes follow from it exactly. A
    // rim 501 wide must be 1002 high, beside a disc of 1002 x 1002.
    EXPECT_NEAR(a.Rects[1].width, 3 * 167, 10);
    EXPECT_EQ(a.Rects[1].height, 2 * a.Rects[1].width);
    EXPECT_EQ(a.Rects[0].width, 2 * a.Rects[1].width) << "the disc spans both rim halves";
    EXPECT_EQ(a.Rects[0].height, a.Rects[1].height);
    EXPECT_EQ(a.Rects[2].height, 2 * a.Rects[2].width) << "a label half is an upright half disc";
}

TEST(AtlasLayout, SpikeButtonsHaveTouchZonesAtLeastAsLargeAsThemselves) {
    // Touch reaches are w/2 - ox and h/2 - oy on each side, against the texture's pre-cut size.
    const auto& a = Atlas("obj_spikes");
    // No margin between a button and the canvas edge may exceed half the button's size. With a
    // width of 100 on a canvas of 140 and an offset of 20, both sides give 50 - 20 = 30; an offset
    // of 60 would give -10 on the left and fail.
    for (int q = 4; q <= 7; ++q) {
        float w = a.Rects[size_t(q)].width, h = a.Rects[size_t(q)].height;
        float ox = a.Offsets[size_t(q)].x, oy = a.Offsets[size_t(q)].y;
        EXPECT_GE(w / 2 - ox, 0) << q;
        EXPECT_GE(w / 2 - (a.MaxSourceWidth - w - ox), 0) << q;
        EXPECT_GE(h / 2 - oy, 0) << q;
        EXPECT_GE(h / 2 - (a.MaxSourceHeight - h - oy), 0) << q;
    }
}

// ---- Sizes the collision boxes rely on ------------------------------------------------------

TEST(ArtSizes, FramesMatchTheCollisionBoxesOfTheObjects) {
    struct Case {
        const char* atlas;
        int quad;
        float w, h; // untrimmed size
        float tolerance;
    };
    // A tolerance of 0 demands the exact size, while the last three rows allow some drift: the
    // bouncer may be 184 to 264 wide and 56 to 136 high. Sizes before trimming are used, so
    // tighter packing does not change the result.
    const Case cases[] = {
        {"candies/obj_candy_01_new", 0, 393, 418, 0},
        {"candies/obj_candy_52", 0, 393, 418, 0},
        {"candies/obj_candy_01_new", 8, 393, 418, 0},
        {"obj_bubble", 1, 248, 248, 0},
        {"obj_bubble", 3, 248, 248, 0},
        {"obj_star_idle", 0, 222, 210, 0},
        {"obj_star_idle", 1, 222, 210, 0},
        {"obj_pump", 0, 775, 775, 0},
        {"obj_snail", 8, 386, 480, 10},
        {"obj_bouncer", 0, 224, 96, 40},
        {"obj_electrodes", 0, 463, 120, 40},
    };
    for (const Case& c : cases) {
        const auto& a = Atlas(c.atlas);
        ASSERT_LT(size_t(c.quad), a.SourceSizes.size()) << c.atlas;
        EXPECT_NEAR(a.SourceSizes[size_t(c.quad)].x, c.w, c.tolerance) << c.atlas << " quad " << c.quad;
        EXPECT_NEAR(a.SourceSizes[size_t(c.quad)].y, c.h, c.tolerance) << c.atlas << " quad " << c.quad;
    }
}

// Compares every skin with the first, quad by quad, so skins can replace each other without moving
// anything. As the first skin's quads 0 and 8 are pinned to 393 x 418 above, this extends that
// size to all 52.
TEST(ArtSizes, EveryCandySkinSharesOneQuadLayout) {
    const auto& reference = Atlas("candies/obj_candy_01_new");
    for (int n = 2; n <= 52; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "candies/obj_candy_%02d", n);
        const auto& a = Atlas(name);
        // Must stop the test on a mismatch, because the loop indexes both lists with one counter.
        ASSERT_EQ(a.SourceSizes.size(), reference.SourceSizes.size()) << name;
        for (size_t q = 0; q < a.SourceSizes.size(); ++q) {
            EXPECT_EQ(a.SourceSizes[q].x, reference.SourceSizes[q].x) << name << " quad " << q;
            EXPECT_EQ(a.SourceSizes[q].y, reference.SourceSizes[q].y) << name << " quad " << q;
        }
    }
}

TEST(ArtSizes, ShortMenuButtonGivesTheLanguageScreenThreeColumns) {
    // Accepts a packed width from 580 to 620 for quad 3.
    EXPECT_NEAR(Atlas("menu_buttons").Rects[3].width, 600, 20) << "three columns even on a 4:3 window";
}

TEST(ArtSizes, HudStarFramesShareOneSize) {
    const auto& a = Atlas("hud_ui");
    // Quad 1 is the reference, so quads 1 to 11 must agree. The packed size is compared here, not
    // the size before trimming, so a frame trimmed differently from its neighbours fails.
    for (int q = 2; q <= 11; ++q) {
        EXPECT_EQ(a.Rects[size_t(q)].width, a.Rects[1].width) << q;
        EXPECT_EQ(a.Rects[size_t(q)].height, a.Rects[1].height) << q;
    }
}

} // namespace
} // namespace Vinesnap::ContentTests
