/*
 * Checks that recorded scripts win the shipped levels and that a level left alone gives no star.
 * The first tests pin down the proof helpers themselves, using small levels and scripts written to
 * a temporary folder or kept in the test data. The two parameterised suites then walk the shipped
 * levels with those helpers, one case per pack. Their parameter is the pack number from the file
 * names, which starts at 1, so it is lowered by one to index ShippedLevels. The proof suite also
 * leaves one line file for each level it proves.
 */
#include "content/content_files.hpp"
#include "content/level_proof.hpp"

#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;
using Vinesnap::Testing::TemporaryFolder;

TEST(LevelProofTest, AFailedSolutionSaysLevelTickOutcomeAndWantedStarsInOneLine) {
    const std::filesystem::path level = std::filesystem::path(VINESNAP_TEST_DATA_DIR) / "replays" / "cut_and_win.xml";
    const std::string swipe = "30 down 1180 300 0\n31 move 1380 300 0\n32 up 1380 300 0\n";
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"until won 90 stars 0", "cut_and_win: the replay ended at tick 90 with outcome None and 0 stars; the "
                                 "solution wants Won with 0 stars"},
        {"until won 400 stars 2",
         "cut_and_win: the replay ended at tick 218 with outcome Won and 0 stars; the solution wants Won with 2 stars"},
        {"until won 400", "cut_and_win: a solution ends with 'until won <ticks> stars <k>'"},
        {"until lost 400 stars 0", "cut_and_win: a solution ends with 'until won <ticks> stars <k>'"},
        {"until won x", "cut_and_win: the solution does not read: line 4: the tick count is not a whole number of 0 "
                        "or more"},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        const std::filesystem::path script = folder.Write("case.replay", swipe + c.script);
        const ProofRun run = ProveLevel("cut_and_win", level, script);
        EXPECT_EQ(run.Failure, c.failure) << c.script;
        EXPECT_EQ(run.Failure.find('\n'), std::string::npos);
    }
    const ProofRun won = ProveLevel("cut_and_win", level, folder.Write("won.replay", swipe + "until won 400 stars 0"));
    EXPECT_EQ(won.Failure, "");
    EXPECT_EQ(won.Result.Outcome, Vinesnap::GameMain::ReplayOutcome::Won);
    // The script has to be valid here, because ProveLevel reads it before it tries the level.
    const ProofRun missing =
        ProveLevel("9_9", ContentRoot() / "maps" / "9_9.xml", folder.Write("missing.replay", "until won 10 stars 0"));
    // rfind from position 0 tests for a prefix, which leaves the loader's own reason after it free
    // to change.
    EXPECT_EQ(missing.Failure.rfind("9_9: the level does not load: ", 0), 0u) << missing.Failure;
}

TEST(LevelProofTest, SolutionsAreFoundByPackAndLevelNumber) {
    TemporaryFolder folder;
    // "1_10" and "1_2" would come out the other way round if sorted as text. The last three are
    // left out for a wrong extension, a pack that is not a number and a level of 0.
    for (const char* name : {"2_1.replay", "1_10.replay", "1_2.replay", "notes.txt", "x_1.replay", "1_0.replay"}) {
        folder.Write(name, "until won 1 stars 0");
    }
    std::vector<std::string> names;
    for (const LevelSolution& solution : FindLevelSolutions(folder.Path())) {
        names.push_back(solution.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1_2", "1_10", "2_1"}));
}

TEST(ShippedLevelsTest, EveryShippedLevelHasASolutionAndEverySolutionALevelFile) {
    std::set<std::string> solved;
    for (const LevelSolution& solution : FindLevelSolutions(LevelSolutionsFolder())) {
        solved.insert(solution.Name);
        // This side asks only for a file on disk, so a solution may exist for a level that the
        // catalogue does not count.
        EXPECT_TRUE(std::filesystem::exists(ContentRoot() / "maps" / (solution.Name + ".xml")))
            << solution.Name << " has a solution but no level file";
    }
    for (const auto& pack : ShippedLevels()) {
        for (const std::string& level : pack) {
            EXPECT_TRUE(solved.contains(level)) << level << " ships without a solution in tests/data/levels";
        }
    }
}

TEST(LevelProofTest, AnUntouchedPlayCountsTheStarsALevelGivesBeforeTheFirstAction) {
    TemporaryFolder folder;
    // The rope is tied at y 50 and is 100 long, so the candy at y 150 hangs straight down at its
    // full length and does not swing. Only the position of the star decides the result.
    const auto level = [&](const char* star) {
        return folder.Write(
            "untouched.xml",
            std::string("<level><layer name=\"settings\"><map width=\"640\" height=\"480\"/><candy x=\"320\" "
                        "y=\"150\"/></layer><layer name=\"objects\"><grab x=\"320\" y=\"50\" radius=\"-1\" "
                        "length=\"100\"/>") +
                star + "<target x=\"320\" y=\"400\"/></layer></level>");
    };
    const struct {
        const char* star;
        int stars;
    } cases[] = {
        {"<star x=\"320\" y=\"150\"/>", 1}, // on the candy as the level opens
        {"<star x=\"320\" y=\"300\"/>", 0}, // under it: taken only once the rope is snipped
    };
    for (const auto& c : cases) {
        const ProofRun run = PlayUntouched("untouched", level(c.star), 60);
        EXPECT_EQ(run.Failure, "");
        // Reaching all 60 ticks shows that the level did not end early.
        EXPECT_EQ(run.Result.Ticks, 60) << c.star;
        EXPECT_EQ(run.Result.Outcome, Vinesnap::GameMain::ReplayOutcome::None) << c.star;
        EXPECT_EQ(run.Result.Stars, c.stars) << c.star;
    }
    EXPECT_EQ(
        PlayUntouched("9_9", ContentRoot() / "maps" / "9_9.xml", 60).Failure.rfind("9_9: the level does not load: ", 0),
        0u);
}

// A star rewards what the player does: left alone for its first second, a level gives none.
class UntouchedPackTest : public testing::TestWithParam<int> {};

// Screen design units (three to a level unit) that a waiting candy's box keeps from every star's.
constexpr float UntouchedStarMargin = 8.0f;

TEST_P(UntouchedPackTest, NoLevelGivesAStarBeforeThePlayerActs) {
    const int pack = GetParam();
    const auto shipped = ShippedLevels();
    // An ASSERT, because the index below would run past the end if fewer packs shipped.
    ASSERT_LE(pack, static_cast<int>(shipped.size()));
    for (const std::string& name : shipped[static_cast<std::size_t>(pack - 1)]) {
        const ProofRun run = PlayUntouched(name, ContentRoot() / "maps" / (name + ".xml"), 60);
        EXPECT_EQ(run.Failure, "");
        EXPECT_EQ(run.Result.Stars, 0) << name << " gives a star in its first 60 ticks without input";
        // The short run must also leave the level undecided; the long one below checks only
        // loading, stars and the nearest miss.
        EXPECT_EQ(run.Result.Outcome, Vinesnap::GameMain::ReplayOutcome::None) << name << " ends without input";
        // Nor to a player who only waits: a swing, a bee, a bubble or a belt that carries the
        // untouched candy through a star gives that star away. The candy may be lost by then.
        const ProofRun waited = PlayUntouched(name, ContentRoot() / "maps" / (name + ".xml"), 600);
        EXPECT_EQ(waited.Failure, "");
        EXPECT_EQ(waited.Result.Stars, 0) << name << " gives a star to a player who waits 10 s without acting";
        // Not even nearly: the game's own frames place the candy and a bobbing star a few units
        // apart from the replay's, so a star the waiting candy only just misses here is taken there.
        if (waited.NearestMiss) {
            // There is no nearest miss when no star was there to pass. The gap is measured between
            // boxes, so 8 design units come to about 2.7 level units, and a gap of exactly 8
            // passes.
            EXPECT_GE(waited.NearestMiss->Gap, UntouchedStarMargin)
                << name << ": left alone, the candy passes " << waited.NearestMiss->Gap << " units from the star at ("
                << waited.NearestMiss->StarX << ", " << waited.NearestMiss->StarY << ") at tick "
                << waited.NearestMiss->Tick << ", the candy's box centred at (" << waited.NearestMiss->CandyX << ", "
                << waited.NearestMiss->CandyY << ")";
        }
    }
}

// Range leaves out its end, so the cases are packs 1 to 7, named Pack1 to Pack7. A further pack is
// covered only once the end is raised, here and in the proof suite below.
INSTANTIATE_TEST_SUITE_P(Packs, UntouchedPackTest, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Pack" + std::to_string(info.param); });

// One case per pack, so that the packs are proven side by side.
class PackProofTest : public testing::TestWithParam<int> {};

TEST_P(PackProofTest, EveryShippedLevelIsWonByItsSolutionWithItsStars) {
    const int pack = GetParam();
    const auto shipped = ShippedLevels();
    // A pack number beyond the catalogue passes without proving anything; UntouchedPackTest is the
    // one that fails for it.
    if (pack > static_cast<int>(shipped.size())) {
        return;
    }
    const std::set<std::string> levels(shipped[static_cast<std::size_t>(pack - 1)].begin(),
                                       shipped[static_cast<std::size_t>(pack - 1)].end());
    // The release build replays every level again and must print the same line (.ci/run).
    const std::filesystem::path lines = ProofLinesFolder();
    // Created first because directory_iterator throws on a missing folder.
    std::filesystem::create_directories(lines);
    for (const auto& entry : std::filesystem::directory_iterator(lines)) {
        // Old lines go before the proofs run, so a level that now fails leaves none behind. The
        // underscore keeps pack 1 from matching "10_3.line", and packs that run side by side leave
        // each other's files alone.
        if (entry.path().filename().string().starts_with(std::to_string(pack) + "_")) {
            std::filesystem::remove(entry.path());
        }
    }
    for (const LevelSolution& solution : FindLevelSolutions(LevelSolutionsFolder())) {
        // The loop goes over solutions, so a shipped level without one is not noticed here; the
        // ShippedLevelsTest case above reports it.
        if (solution.Pack != pack || !levels.contains(solution.Name)) {
            continue;
        }
        const ProofRun run =
            ProveLevel(solution.Name, ContentRoot() / "maps" / (solution.Name + ".xml"), solution.Script);
        if (!run.Failure.empty()) {
            ADD_FAILURE() << run.Failure;
        } else {
            // Binary mode keeps the newline a single byte on every platform, and the temporary
            // stream closes the file at the end of the statement.
            std::ofstream(lines / (solution.Name + ".line"), std::ios::binary) << run.Result.Line() << "\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, PackProofTest, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Pack" + std::to_string(info.param); });

} // namespace
