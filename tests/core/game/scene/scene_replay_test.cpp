/*
 * Runs scripted touches against whole levels and checks that play ends the same way each time. A
 * script's text is parsed into timed touches and an optional goal, a level file is loaded into the
 * replay, and the run returns the outcome, stars, sounds and a hash for each tick. The golden
 * tests compare that result with stored text, while others check the parser, the printed lines and
 * the goal on their own. A level has to be loaded before its run, and tests that run twice build a
 * new replay in between.
 */
#include "core/game/scene/replay_fixture.hpp"

#include <fstream>
#include <iterator>

namespace Vinesnap::GameMain {
namespace {

using Testing::ReplayTest;

// Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an empty
// string and no error, so a missing golden file shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The name includes the extension, since a level, its script and its golden text differ only in
// that.
std::string ReplayData(const std::string& name) {
    return std::string(VINESNAP_TEST_DATA_DIR) + "/replays/" + name;
}

TEST(ReplayScriptTest, EventsCommentsAndTheGoalRead) {
    std::string error;
    // The text mixes a comment line, an empty line, a comment after an event and a Windows line
    // end, none of which may add an event or spoil the one before it.
    const auto script = ReplayScript::Parse("# a comment\n\n3 down 10.5 20 0\n3 move 12 -4 1 # trailing\r\n"
                                            "9 up 12 -4 1\nuntil lost 50 stars 2\n",
                                            error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_EQ(script->Events.size(), 3u);
    EXPECT_EQ(script->Events[0].Tick, 3);
    EXPECT_EQ(script->Events[0].Touch, ReplayTouch::Down);
    EXPECT_EQ(script->Events[0].X, 10.5f);
    EXPECT_EQ(script->Events[1].Touch, ReplayTouch::Move);
    EXPECT_EQ(script->Events[1].Y, -4.0f);
    EXPECT_EQ(script->Events[1].Slot, 1);
    EXPECT_EQ(script->Events[2].Touch, ReplayTouch::Up);
    ASSERT_TRUE(script->Until.has_value());
    EXPECT_EQ(script->Until->Outcome, ReplayOutcome::Lost);
    EXPECT_EQ(script->Until->MaxTicks, 50);
    EXPECT_EQ(script->Until->Stars, 2);
}

TEST(ReplayScriptTest, ScriptsThatDoNotReadNameTheirLine) {
    // Each text breaks one rule, and the error has to name the line, counted from 1. Where two
    // lines conflict, the later one is named: a tick that goes back from 5 to 4, or a second goal.
    // Numbers that do parse can still be refused, such as nan as a coordinate, 0.5 as a slot or 4
    // as the stars.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"1 tap 0 0 0", "line 1"},
        {"1 down 0 0", "line 1"},
        {"-1 down 0 0 0", "line 1"},
        {"1 down x 0 0", "line 1"},
        {"1 down nan 0 0", "line 1"},
        {"1 down 0 0 0.5", "line 1"},
        {"5 down 0 0 0\n4 up 0 0 0", "line 2"},
        {"until draw 10", "line 1"},
        {"until won", "line 1"},
        {"until won -3", "line 1"},
        {"until won 10 stars 4", "line 1"},
        {"until won 10 moons 1", "line 1"},
        {"until won 10\nuntil lost 10", "line 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayScript::Parse(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.text << ": " << error;
    }
}

TEST(ReplayResultTest, LineShowsTheOutcomeAndSixteenHexDigits) {
    ReplayResult result;
    result.Ticks = 12;
    result.Outcome = ReplayOutcome::Lost;
    result.Stars = 1;
    result.Score = 0;
    // The hash is short on purpose: its three digits must be padded with zeros to sixteen, so that
    // lines of different runs keep the same width.
    result.Hash = 0xABCull;
    EXPECT_EQ(result.Line(), "[replay] ticks=12 outcome=Lost stars=1 score=0 hash=0000000000000abc");
}

TEST(ReplayResultTest, SoundLinesNameTheTickAndMarkTheLoops) {
    ReplayResult result;
    EXPECT_EQ(result.SoundLines(), "");
    // Each entry holds the tick, the sound's name and whether it loops; only a loop adds a word to
    // its line.
    result.Sounds = {{0, "tap", false}, {42, "rocket_fly", true}};
    EXPECT_EQ(result.SoundLines(), "[sound] 0 tap\n[sound] 42 rocket_fly loop\n");
}

using SceneReplayTest = ReplayTest;

// A scripted level of tests/data/replays/ (<name>.xml, <name>.replay, <name>.golden) and how it
// ends.
struct GoldenReplay {
    // Names the three files and, as the test's suffix, the test itself, so it must be unique and
    // free of characters a test name cannot hold.
    const char* name;
    ReplayOutcome outcome;
};

class GoldenReplayTest : public ReplayTest, public ::testing::WithParamInterface<GoldenReplay> {};

TEST_P(GoldenReplayTest, EndsAsScriptedAndMatchesItsGoldenLine) {
    const GoldenReplay& c = GetParam();
    const std::string name(c.name);
    std::string error;
    const auto script = ReplayScript::Parse(ReadFile(ReplayData(name + ".replay")), error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_TRUE(replay->LoadLevelFile(ReplayData(name + ".xml"), error)) << error;
    const ReplayResult result = replay->Run(*script);
    // Met means that the script's goal was reached, not that the level was won: rocket_flight is
    // expected to lose and must be met as well.
    EXPECT_TRUE(result.Met);
    EXPECT_EQ(result.Outcome, c.outcome);
    std::string golden = ReadFile(ReplayData(name + ".golden"));
    // The result's last line has no line end, but an editor or a tool may leave one in the file.
    // Only those at the end are dropped; the ones between the sound lines are part of the
    // comparison.
    while (!golden.empty() && (golden.back() == '\n' || golden.back() == '\r')) {
        golden.pop_back();
    }
    // A change of physics, order of steps, snipping or of an object's play shows here first, and so
    // does a sound that is no longer heard; a deliberate one updates the golden lines beside the
    // script (vinesnap-replay --sound-trace writes them).
    EXPECT_EQ(result.SoundLines() + result.Line(), golden);
}

const GoldenReplay GoldenReplays[] = {
    // One swipe snips the rope and the candy falls into the mouth.
    {"cut_and_win", ReplayOutcome::Won},
    // Into one sock, out of the other over the mouth.
    {"sock_teleport", ReplayOutcome::Won},
    // A bubble carries the candy up into the mouth above.
    {"bubble_lift", ReplayOutcome::Won},
    // Pump puffs swing the hanging candy over the mouth before the snip.
    {"pump_gust", ReplayOutcome::Won},
    // A rocket pointing up takes the candy away from the mouth below and off the level.
    {"rocket_flight", ReplayOutcome::Lost},
};

INSTANTIATE_TEST_SUITE_P(Scene, GoldenReplayTest, ::testing::ValuesIn(GoldenReplays),
                         [](const ::testing::TestParamInfo<GoldenReplay>& info) { return info.param.name; });

TEST_F(SceneReplayTest, WithoutThePumpsGustsTheSameCutMissesTheMouth) {
    std::string error;
    ASSERT_TRUE(replay->LoadLevelFile(ReplayData("pump_gust.xml"), error)) << error;
    // The swipe goes down, across and up on three successive ticks, with no touch on a pump before
    // it. The goal is still a win, so the run has to end as lost and not met.
    const auto cutOnly =
        ReplayScript::Parse("75 down 1180 300 0\n76 move 1380 300 0\n77 up 1380 300 0\nuntil won 600", error);
    ASSERT_TRUE(cutOnly.has_value()) << error;
    const ReplayResult result = replay->Run(*cutOnly);
    EXPECT_FALSE(result.Met);
    EXPECT_EQ(result.Outcome, ReplayOutcome::Lost);
}

TEST_F(SceneReplayTest, TheSameScriptTwiceGivesTheSameHashEveryTick) {
    std::string error;
    const auto script = ReplayScript::Parse(ReadFile(ReplayData("cut_and_win.replay")), error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_TRUE(replay->LoadLevelFile(ReplayData("cut_and_win.xml"), error)) << error;
    const ReplayResult first = replay->Run(*script);
    // The old replay is destroyed before the new one is built. Assigning the new one directly
    // would have both alive for a moment, and the second run should start from nothing left by the
    // first.
    replay.reset();
    replay = std::make_unique<SceneReplay>();
    ASSERT_TRUE(replay->LoadLevelFile(ReplayData("cut_and_win.xml"), error)) << error;
    const ReplayResult second = replay->Run(*script);
    // The lengths are compared first, so a run that ends on another tick is reported as such and
    // not as a long list of differing hashes.
    ASSERT_EQ(first.TickHashes.size(), second.TickHashes.size());
    EXPECT_EQ(first.TickHashes, second.TickHashes);
    // The state really changes from tick to tick.
    EXPECT_NE(first.TickHashes.front(), first.TickHashes.back());
}

TEST_F(SceneReplayTest, GoalNotReachedOrReachedWithOtherStarsIsNotMet) {
    std::string error;
    ASSERT_TRUE(replay->LoadLevelFile(ReplayData("cut_and_win.xml"), error)) << error;
    // No swipe: the candy hangs until the ticks run out.
    const auto idle = ReplayScript::Parse("until won 60", error);
    const ReplayResult hanging = replay->Run(*idle);
    EXPECT_FALSE(hanging.Met);
    EXPECT_EQ(hanging.Outcome, ReplayOutcome::None);
    // With neither a win nor a loss, the run uses up its full allowance of 60 ticks and then stops
    // without an outcome.
    EXPECT_EQ(hanging.Ticks, 60);

    replay.reset();
    replay = std::make_unique<SceneReplay>();
    ASSERT_TRUE(replay->LoadLevelFile(ReplayData("cut_and_win.xml"), error)) << error;
    const auto threeStars = ReplayScript::Parse(ReadFile(ReplayData("cut_and_win.replay")) + "", error);
    // A copy of the winning script with only its star goal raised: the touches stay the same, so
    // the level is won as before and the stars alone decide that the goal is not met.
    ReplayScript wanting = *threeStars;
    wanting.Until->Stars = 3;
    const ReplayResult won = replay->Run(wanting);
    EXPECT_EQ(won.Outcome, ReplayOutcome::Won);
    EXPECT_FALSE(won.Met) << "won with 0 stars, not 3";
}

TEST_F(SceneReplayTest, MissingLevelFileIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(replay->LoadLevelFile(ReplayData("no_such_level.xml"), error));
    // The reason has to contain the file's name, so that whoever runs a replay can tell which path
    // was wrong.
    EXPECT_NE(error.find("no_such_level.xml"), std::string::npos);
}

} // namespace
} // namespace Vinesnap::GameMain
