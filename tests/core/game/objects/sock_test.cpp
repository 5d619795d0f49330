/*
 * Covers the sock from its stored colour seed to its behaviour in a level. A seed is read from the
 * preference store or drawn anew, the palette is generated from it, and groups from two upwards
 * take their band colour from that palette. The later tests build socks from small XML elements
 * and check their set-up, drawing, catch lines and place on a conveyor belt. The palette is one
 * shared instance, so the fixtures that use it reset it before and after each test.
 */
#include "core/game/objects/sock.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/file_preference_store.hpp"
#include "core/framework/core/perceptual_color.hpp"
#include "core/framework/core/seeded_random.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/conveyor_belt.hpp"
#include "core/game/objects/sock_art.hpp"
#include "core/game/objects/sock_band_palette.hpp"
#include "core/game/objects/sock_band_seed.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"
#include "support/temporary_folder.hpp"

#include <pugixml.hpp>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::FilePreferenceStore;
using Vinesnap::Framework::Core::IPreferenceStore;
using Vinesnap::Framework::Core::PerceptualColor;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::Sock;
using Vinesnap::GameMain::SockArt;
using Vinesnap::GameMain::SockBandPalette;
using Vinesnap::GameMain::SockBandSeed;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordedDraw;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::TemporaryFolder;

namespace {

bool SameColor(const RGBAColor& a, const RGBAColor& b) {
    return RGBAColor::RGBAEqual(a, b);
}

// Compares entry by entry in order, so two palettes with the same colours in different places
// count as different.
bool SamePalette(const SockBandPalette::Palette& a, const SockBandPalette::Palette& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameColor(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// ---- SockArt ----

struct ArtCase {
    int group;
    bool xmas;
    const char* texture;
};

class SockArtTest : public ::testing::TestWithParam<ArtCase> {};

// The boundary is group 2, and negative groups fall on the same side as 0 and 1. Outside the
// Christmas season the group makes no difference.
TEST_P(SockArtTest, ChristmasSocksForTheFirstTwoGroupsHatsOtherwise) {
    EXPECT_EQ(SockArt::TextureFor(GetParam().group, GetParam().xmas), GetParam().texture);
}

INSTANTIATE_TEST_SUITE_P(SockArtGroups, SockArtTest,
                         ::testing::Values(ArtCase{0, true, "obj_sock_xmas"}, ArtCase{1, true, "obj_sock_xmas"},
                                           ArtCase{-3, true, "obj_sock_xmas"}, ArtCase{2, true, "obj_hat"},
                                           ArtCase{7, true, "obj_hat"}, ArtCase{0, false, "obj_hat"},
                                           ArtCase{-1, false, "obj_hat"}, ArtCase{2, false, "obj_hat"}));

// ---- SockBandSeed ----

// A store whose reads or writes fail, counting what it was asked.
class FailingStore : public IPreferenceStore {
public:
    void Write(const std::string&, const std::string& text) override {
        // Counted before the throw, so failed attempts show up as well; Read does the same.
        ++writes;
        if (failWrite) {
            throw std::runtime_error("disk full");
        }
        written = text;
    }
    std::optional<std::string> Read(const std::string&) override {
        ++reads;
        if (failRead) {
            throw std::runtime_error("access denied");
        }
        return content;
    }
    std::vector<std::string> EnumerateBoxSlots() override { return {}; }
    std::string KeepCorruptFile(const std::string& name, const std::string&) override { return name; }
    std::optional<std::string> KeepCopy(const std::string& name, const std::string&) override { return name; }
    void RetireFile(const std::string&, const std::string&) override {}

    // Empty stands for a file that does not exist, which is different from a file with empty text.
    std::optional<std::string> content;
    std::string written;
    bool failRead = false;
    bool failWrite = false;
    int reads = 0;
    int writes = 0;
};

// No content means the file is never created; no kept value means the seed has to be replaced. The
// name becomes part of the test name, so it may hold only letters and digits.
struct SeedCase {
    const char* name;
    std::optional<std::string> content;
    std::optional<std::uint64_t> kept;
};

class SockBandSeedTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SockBandSeedTest, ValidSeedIsKeptAndAnythingElseReplaced) {
    TemporaryFolder folder;
    FilePreferenceStore store(folder.Path());
    if (GetParam().content) {
        folder.Write(SockBandSeed::FileName, *GetParam().content);
    }
    const std::uint64_t seed = SockBandSeed::Read(&store);
    const std::string after = folder.Read(SockBandSeed::FileName);
    if (GetParam().kept) {
        EXPECT_EQ(seed, *GetParam().kept);
        // A valid file is left byte for byte as it was, including surrounding blanks or a byte
        // order mark; it is not rewritten in a tidier form.
        EXPECT_EQ(after, *GetParam().content);
    } else {
        EXPECT_GE(seed, 1u);
        // Drawn seeds lie between 1 and 2^63 - 2, both included. A seed typed into the file may go
        // beyond that, as the Zero and Largest cases show.
        EXPECT_LE(seed, (std::uint64_t{1} << 63) - 2);
        EXPECT_EQ(after, std::to_string(seed) + "\r\n");
        // The new file is valid: the next run keeps it.
        EXPECT_EQ(SockBandSeed::Read(&store), seed);
    }
}

// Blanks around the number are accepted, while signs, inner spaces and separators are not. Largest
// is 2^64 - 1 and Overflowing is one more. The byte order mark is a separate literal because a hex
// escape takes in all hex digits that follow, so 42 would otherwise become part of it.
INSTANTIATE_TEST_SUITE_P(SockBandSeedFiles, SockBandSeedTest,
                         ::testing::Values(SeedCase{"Zero", "0", 0}, SeedCase{"Blanks", " 12 \r\n", 12},
                                           SeedCase{"ByteOrderMark",
                                                    "\xEF\xBB\xBF"
                                                    "42\r\n",
                                                    42},
                                           SeedCase{"Largest", "18446744073709551615", 18446744073709551615ULL},
                                           SeedCase{"Overflowing", "18446744073709551616", std::nullopt},
                                           SeedCase{"Plus", "+5", std::nullopt}, SeedCase{"Minus", "-5", std::nullopt},
                                           SeedCase{"InnerSpace", "1 2", std::nullopt},
                                           SeedCase{"Separator", "1,000", std::nullopt},
                                           SeedCase{"Empty", "", std::nullopt},
                                           SeedCase{"Missing", std::nullopt, std::nullopt}),
                         [](const ::testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.name); });

// With nowhere to keep a drawn seed, a random one would change the colours on every run, so the
// result is constant.
TEST(SockBandSeed, WithoutAStoreTheFixedSeedIsUsed) {
    EXPECT_EQ(SockBandSeed::Read(nullptr), 0x5CA1AB1E5EEDULL);
}

// A failed read is treated differently from bad text: nothing is written, so whatever the file
// holds is left alone. The caller still gets a usable seed.
TEST(SockBandSeed, UnreadableFileGivesADrawnSeedAndOneWarningWithoutWriting) {
    LogCapture logs;
    FailingStore store;
    store.failRead = true;
    const std::uint64_t seed = SockBandSeed::Read(&store);
    EXPECT_GE(seed, 1u);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.reads, 1);
    // Stops the test unless there is exactly one entry, because the next line indexes it.
    ASSERT_EQ(logs.Count("SeedUnreadable"), 1u);
    EXPECT_EQ(logs.WithName("SeedUnreadable")[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
}

// The text is invalid, so a new seed is drawn and saved. The failing write is tried once, and the
// seed is returned all the same.
TEST(SockBandSeed, UnwritableFileGivesTheDrawnSeedAndOneWarning) {
    LogCapture logs;
    FailingStore store;
    store.failWrite = true;
    store.content = "garbage";
    const std::uint64_t seed = SockBandSeed::Read(&store);
    EXPECT_GE(seed, 1u);
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(logs.Count("SeedUnwritable"), 1u);
}

// ---- SockBandPalette ----

TEST(SockBandPalette, ZeroSeedGivesThePaletteOfTheGoldenSeed) {
    EXPECT_TRUE(SamePalette(SockBandPalette::Generate(0), SockBandPalette::Generate(0x9E3779B97F4A7C15ULL)));
    EXPECT_FALSE(SamePalette(SockBandPalette::Generate(0), SockBandPalette::Generate(1)));
}

// Entries 0 and 1 are fixed and 2 to 5 are drawn. Generating twice from one seed must give equal
// palettes, since only the seed is stored and not the colours.
TEST(SockBandPalette, PaletteKeepsTheBaseColoursAndDrawsFourDistinctOnes) {
    for (const std::uint64_t seed : {1ULL, 77ULL, 0x5CA1AB1E5EEDULL}) {
        const SockBandPalette::Palette palette = SockBandPalette::Generate(seed);
        EXPECT_TRUE(SamePalette(palette, SockBandPalette::Generate(seed)));
        EXPECT_TRUE(SameColor(palette[0], SockBandPalette::BaseColor0));
        EXPECT_TRUE(SameColor(palette[1], SockBandPalette::BaseColor1));
        const RGBAColor avoidedA(23.0f / 255.0f, 35.0f / 255.0f, 49.0f / 255.0f, 1.0f);
        for (std::size_t i = 2; i < 6; ++i) {
            EXPECT_EQ(palette[i].a, 1.0f);
            // The distance is taken after BandTone, so it applies to the colour in its darkened
            // form and not to the raw palette entry.
            const double fromA = PerceptualColor::DeltaE2000(
                PerceptualColor::ToCieLab(SockBandPalette::BandTone(palette[i])), PerceptualColor::ToCieLab(avoidedA));
            EXPECT_GE(fromA, SockBandPalette::MinDistanceA) << seed << " " << i;
        }
        // Clearly apart: a palette of six colours this search finds is well above 10 everywhere.
        EXPECT_GT(SockBandPalette::Spread(palette), 10.0) << seed;
    }
}

// Each multiple of 60 degrees is a corner where one sector hands over to the next. 330 lies inside
// the last sector, with blue at (360 - 330) / 60 = 0.5, and 360 has to wrap round to the same red
// as 0.
TEST(SockBandPalette, HsvConversionCoversTheSixSectors) {
    struct Case {
        double h;
        RGBAColor expected;
    };
    const Case cases[] = {{0, {1, 0, 0, 1}},   {60, {1, 1, 0, 1}},  {120, {0, 1, 0, 1}},    {180, {0, 1, 1, 1}},
                          {240, {0, 0, 1, 1}}, {300, {1, 0, 1, 1}}, {330, {1, 0, 0.5f, 1}}, {360, {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        const RGBAColor got = SockBandPalette::FromHsv(c.h, 1.0, 1.0);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.h;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.h;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.h;
    }
    // BandTone multiplies each channel by 0.763, so 0.5 becomes 0.3815, and it replaces the alpha
    // of 0.3 with 1.
    const RGBAColor tone = SockBandPalette::BandTone(RGBAColor(1, 0.5f, 0, 0.3f));
    EXPECT_FLOAT_EQ(tone.r, 0.763f);
    EXPECT_FLOAT_EQ(tone.g, 0.3815f);
    EXPECT_EQ(tone.a, 1.0f);
}

TEST(SockBandPalette, SpreadAndNearestNeighbourSkipEmptyEntries) {
    SockBandPalette::Palette palette{};
    palette[0] = SockBandPalette::BaseColor0;
    // A single filled entry has no pair to measure, so the smallest distance stays at its starting
    // value of infinity.
    EXPECT_EQ(SockBandPalette::Spread(palette), std::numeric_limits<double>::infinity());
    palette[1] = SockBandPalette::BaseColor1;
    const double spread = SockBandPalette::Spread(palette);
    const auto lab = PerceptualColor::ToCieLab(SockBandPalette::BandTone(SockBandPalette::BaseColor1));
    // The index names the entry to leave out. Without entry 1 the nearest is entry 0, which is the
    // spread of the pair; without entry 0 the colour meets itself in entry 1 at distance 0.
    EXPECT_DOUBLE_EQ(SockBandPalette::NearestNeighbor(palette, 1, lab), spread);
    EXPECT_DOUBLE_EQ(SockBandPalette::NearestNeighbor(palette, 0, lab), 0.0);
}

// From group 2 on, the entry is 2 + (group - 2) % 4: group 6 gives 2 + 0, group 5 gives 2 + 3.
// Groups 0 and 1 use their own entries, and negative groups use entry 0. Addresses are compared,
// so an equal colour in another entry would not pass.
TEST(SockBandPalette, GroupsBeyondTheFirstTwoCycleThroughTheFourDrawnColours) {
    const SockBandPalette palette(SockBandPalette::Generate(3));
    for (const int group : {2, 6, 10}) {
        EXPECT_EQ(&palette.ColorForGroup(group), &palette.colors[2]) << group;
    }
    EXPECT_EQ(&palette.ColorForGroup(3), &palette.colors[3]);
    EXPECT_EQ(&palette.ColorForGroup(5), &palette.colors[5]);
    EXPECT_EQ(&palette.ColorForGroup(1), &palette.colors[1]);
    EXPECT_EQ(&palette.ColorForGroup(0), &palette.colors[0]);
    EXPECT_EQ(&palette.ColorForGroup(-4), &palette.colors[0]);
}

// The store and the palette are both process-wide. Clearing them on both sides of a test keeps a
// palette built from one test's store out of the next.
class SockBandPaletteInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformServices::ResetForTesting();
        SockBandPalette::ResetForTesting();
    }
    void TearDown() override {
        SockBandPalette::ResetForTesting();
        PlatformServices::ResetForTesting();
    }
};

TEST_F(SockBandPaletteInstanceTest, MadeOnceFromTheStoredSeedEvenWhenAskedFromManyThreads) {
    FailingStore store;
    store.content = "77\r\n";
    PlatformServices::set_PreferenceStore(&store);
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // its own slot.
    std::vector<const SockBandPalette*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &SockBandPalette::Instance(); });
    }
    // The slots and the store's plain counters may be read only after all threads have ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const SockBandPalette* palette : seen) {
        EXPECT_EQ(palette, seen[0]);
    }
    // One read shows that a single thread built the palette while the others got the finished one;
    // no writes shows that the stored seed was valid.
    EXPECT_EQ(store.reads, 1);
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(SamePalette(seen[0]->colors, SockBandPalette::Generate(77)));
    // Changing the stored text has no effect on an existing instance, so it is dropped first. The
    // pointers collected above are not used after this.
    SockBandPalette::ResetForTesting();
    store.content = "78";
    EXPECT_TRUE(SamePalette(SockBandPalette::Instance().colors, SockBandPalette::Generate(78)));
}

// ---- Sock ----

class SockTest : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        PlatformServices::ResetForTesting();
        SockBandPalette::ResetForTesting();
        // Quads 0 and 1 the two socks, 2 to 4 the puff.
        textures.Add("obj_hat", 5, 100, 160);
        textures.Add("obj_sock_xmas", 5, 100, 160);
        // The band texture holds two layers for each of the two sock shapes: the base at 0 or 2,
        // with the tint directly after it.
        textures.Add("obj_hat_maskable", 4, 100, 40);
    }
    void TearDown() override {
        SockBandPalette::ResetForTesting();
        LevelTest::TearDown();
    }

    // Puts the attributes into a single sock element, so angle="30" gives <sock angle="30"/>.
    // Loading discards the previous tree, and nodes from an earlier call are then no longer valid.
    std::unique_ptr<Sock> MakeSock(int group, const char* attributes = "") {
        const std::string xml = std::string("<sock ") + attributes + "/>";
        document.load_string(xml.c_str());
        auto sock = std::make_unique<Sock>();
        sock->SetUpFromLevel(group, Vector(500.0f, 300.0f), document.first_child());
        return sock;
    }

    GameTextures textures;
    RecordingObjectServices services;
    pugi::xml_document document;
};

TEST_F(SockTest, SetUpTurnsTheSockAQuarterAndMakesItReady) {
    auto sock = MakeSock(3, "angle=\"30\" path=\"10,0\" moveSpeed=\"10\"");
    EXPECT_EQ(sock->textureName, "obj_hat");
    EXPECT_EQ(sock->drawQuad, 1);
    EXPECT_EQ(sock->state, Sock::StateReady);
    EXPECT_EQ(sock->scaleX, 0.7f);
    EXPECT_EQ(sock->anchor, Vinesnap::Framework::Visual::BaseElement::AnchorTop |
                                Vinesnap::Framework::Visual::BaseElement::AnchorHCenter);
    // The texture is 160 high, so its middle is at 80 and the turning point lies 5 below it.
    EXPECT_EQ(sock->rotationCenterY, 85.0f - 80.0f);
    // The level's 30 degrees plus the quarter turn. The mover carries its own angle and needs the
    // same 120, otherwise it would turn the sock back as it moves.
    EXPECT_EQ(sock->rotation, 120.0f);
    ASSERT_NE(sock->GetMover(), nullptr);
    EXPECT_EQ(sock->GetMover()->angle, 120.0f);
    EXPECT_EQ(sock->GetMover()->initialAngle, 120.0f);
    EXPECT_FLOAT_EQ(sock->angleRadians, 120.0f * 3.14159265f / 180.0f);
    EXPECT_EQ(sock->transporterScale, 1.0f);
    EXPECT_EQ(sock->CollisionRadius(), 90.0f);
    ASSERT_NE(sock->bandBase, nullptr);
    EXPECT_EQ(sock->bandBase->drawQuad, 2);
    EXPECT_EQ(sock->bandTint->drawQuad, 3);
    ASSERT_NE(sock->teleportAnimation, nullptr);
    EXPECT_FALSE(sock->teleportAnimation->visible);
    // The puff stands 30 above the sock's own position of 300.
    EXPECT_EQ(sock->teleportAnimation->y, 270.0f);
}

// Only groups 0, 1 and below go without a band. Quad 1 belongs to odd positive groups, but -3
// still shows quad 0.
TEST_F(SockTest, FirstTwoGroupsWearNoBandAndNegativeGroupsShowQuadZero) {
    EXPECT_EQ(MakeSock(0)->bandBase, nullptr);
    EXPECT_EQ(MakeSock(1)->bandTint, nullptr);
    EXPECT_EQ(MakeSock(1)->drawQuad, 1);
    EXPECT_EQ(MakeSock(-3)->drawQuad, 0);
    // The season is looked up while a sock is set up, so it has to be switched on before MakeSock.
    services.xmas = true;
    EXPECT_EQ(MakeSock(1)->textureName, "obj_sock_xmas");
    // Other groups keep the hat and its band in the Christmas season.
    auto banded = MakeSock(4);
    EXPECT_EQ(banded->textureName, "obj_hat");
    EXPECT_NE(banded->bandTint, nullptr);
}

// Uses the shared instance, as the sock itself does, so the test holds for whatever seed is in
// effect.
TEST_F(SockTest, GroupsTwoSixAndTenWearTheSameBand) {
    const RGBAColor expected = SockBandPalette::Instance().colors[2];
    for (const int group : {2, 6, 10}) {
        auto sock = MakeSock(group);
        ASSERT_NE(sock->bandTint, nullptr);
        EXPECT_TRUE(SameColor(sock->bandTint->color, expected)) << group;
        EXPECT_EQ(sock->bandBase->drawQuad, 0);
    }
}

TEST_F(SockTest, BandTintIsDrawnInFullColourAndTheBaseUntinted) {
    auto sock = MakeSock(2);
    sock->Update(0.016f);
    RecordingRenderBackend backend;
    sock->Draw();
    // The sock, then its two band layers; the hidden puff draws nothing.
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_EQ(backend.draws[1].currentColor, 0xFFFFFFFFu);
    EXPECT_EQ(backend.draws[2].currentColor, sock->bandTint->color.ToColor());
    // An image could pass on only its alpha and stay white; this rules that out for the tint
    // layer.
    EXPECT_NE(backend.draws[2].currentColor, sock->bandTint->color.ToWhiteAlphaColor());
}

TEST_F(SockTest, TeleportPuffPlaysItsFourFramesAndHidesWhenDone) {
    auto sock = MakeSock(0);
    sock->teleportAnimation->visible = true;
    sock->teleportAnimation->PlayTimeline(0);
    EXPECT_EQ(sock->teleportAnimation->drawQuad, 2);
    sock->Draw();
    EXPECT_TRUE(sock->teleportAnimation->visible);
    // 20 updates make 0.32 seconds, enough to reach the last quad and stop the timeline.
    for (int update = 0; update < 20; ++update) {
        sock->Update(0.016f);
    }
    EXPECT_EQ(sock->teleportAnimation->drawQuad, 4);
    EXPECT_EQ(sock->teleportAnimation->currentTimeline->state, Timeline::StateStopped);
    // Stopping the timeline does not hide the puff by itself. It is the next Draw of the sock that
    // notices the stop and hides it, so this call is needed before the check.
    sock->Draw();
    EXPECT_FALSE(sock->teleportAnimation->visible);
}

// The expected end points of the catch lines for one physics model and one rotation; the far end
// of the bottom line is left out.
struct CatchCase {
    bool mobile;
    float rotation;
    Vector topStart;
    Vector topEnd;
    Vector bottomStart;
};

class SockCatchLineTest : public SockTest, public ::testing::WithParamInterface<CatchCase> {};

// The physics model is set before the sock is made. The rotation is then overwritten by hand,
// which also removes the quarter turn from the set-up, and UpdateRotation works out the lines
// again.
TEST_P(SockCatchLineTest, CatchLinesLieAcrossTheOpeningTurnedWithTheSock) {
    ActivePhysicsConstants::SetMobilePhysics(GetParam().mobile);
    auto sock = MakeSock(0);
    sock->rotation = GetParam().rotation;
    sock->UpdateRotation();
    // A tolerance is needed because turning by 90 degrees through sine and cosine leaves small
    // remainders.
    const auto near = [](const Vector& a, const Vector& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    };
    EXPECT_TRUE(near(sock->topStart, GetParam().topStart)) << sock->topStart.ToString();
    EXPECT_TRUE(near(sock->topEnd, GetParam().topEnd)) << sock->topEnd.ToString();
    EXPECT_TRUE(near(sock->bottomStart, GetParam().bottomStart)) << sock->bottomStart.ToString();
}

// The sock stands at (500, 300); a quarter turn takes (dx, dy) to (-dy, dx) on the screen.
INSTANTIATE_TEST_SUITE_P(SockCatchLines, SockCatchLineTest,
                         ::testing::Values(CatchCase{false, 0.0f, {410, 300}, {550, 300}, {410, 315}},
                                           CatchCase{true, 0.0f, {455, 300}, {545, 300}, {455, 303}},
                                           CatchCase{false, 90.0f, {500, 210}, {500, 350}, {485, 210}},
                                           CatchCase{true, 90.0f, {500, 255}, {500, 345}, {497, 255}}));

// The holding point is offset by (-9, 75), scaled by 0.7, which gives (-6.3, 52.5). After a
// quarter turn the offset is (-52.5, -6.3), so putting the point at x = 100 moves the sock itself
// to 152.5.
TEST_F(SockTest, BeltHoldsTheSockByAPointInItsBody) {
    auto sock = MakeSock(0);
    sock->rotation = 0.0f;
    sock->UpdateRotation();
    const Vector bind = sock->BindPoint();
    EXPECT_FLOAT_EQ(bind.x, 500.0f - 9.0f * 0.7f);
    EXPECT_FLOAT_EQ(bind.y, 300.0f + 75.0f * 0.7f);
    sock->rotation = 90.0f;
    sock->UpdateRotation();
    sock->SetBindPoint(Vector(100.0f, 100.0f));
    const Vector again = sock->BindPoint();
    EXPECT_NEAR(again.x, 100.0f, 1e-3f);
    EXPECT_NEAR(again.y, 100.0f, 1e-3f);
    EXPECT_NEAR(sock->x, 100.0f + 75.0f * 0.7f, 1e-3f);
    EXPECT_EQ(sock->AsElement(), sock.get());
    sock->WillBind();
    EXPECT_TRUE(sock->isDrawnByTransporter);
}

TEST_F(SockTest, BeltShrinksTheSockFromItsOwnSizeToAHalfOfIt) {
    textures.Add("obj_conveyor", 7);
    auto sock = MakeSock(0);
    sock->rotation = 0.0f;
    sock->UpdateRotation();
    Vinesnap::GameMain::ConveyorBelt belt;
    // The belt is laid at the height of the sock's holding point and starts at x = 100, so the
    // sock sits well inside it and keeps its full size at first.
    belt.InitializeBelt(0, 100.0f, sock->BindPoint().y, 800.0f, 80.0f, 0.0f, false, 0.0f);
    belt.BindObject(*sock);
    // A step of zero time applies position and scale without moving the sock along.
    belt.MoveBoundObjects(0.0f);
    EXPECT_FLOAT_EQ(sock->scaleX, 0.7f);
    EXPECT_FLOAT_EQ(sock->transporterScale, 0.7f);
    sock->SetPositionOnTransporter(18.0f);
    belt.MoveBoundObjects(0.0f);
    // The scale grows from 0.35 at the belt's end to 0.7 at a distance of 63, which is 90 * 0.7.
    // At 18 it is 0.35 + 0.1 = 0.45, and the holding point then lies at 100 + 0.45 * 90 = 140.5.
    EXPECT_FLOAT_EQ(sock->scaleY, 18.0f * 0.35f / 63.0f + 0.35f);
    EXPECT_NEAR(sock->BindPoint().x, 100.0f + sock->scaleY * 90.0f, 1e-3f);
}

TEST_F(SockTest, MovingSockKeepsItsCatchLinesWithIt) {
    auto sock = MakeSock(0, "path=\"100,0\" moveSpeed=\"100\"");
    const Vector before = sock->topStart;
    for (int update = 0; update < 10; ++update) {
        sock->Update(0.016f);
    }
    EXPECT_GT(sock->x, 500.0f);
    // Only the position changes, so the line has to shift by exactly as much as the sock; lines
    // left at the starting place would catch the candy where the sock no longer is.
    EXPECT_FLOAT_EQ(sock->topStart.x - before.x, sock->x - 500.0f);
}

} // namespace
