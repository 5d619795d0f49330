#include "desktop/media/video_player_ffmpeg.hpp"

#include "movie_test_support.hpp"
#include "support/log_capture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace Vinesnap::Desktop::Media {
namespace {

using MediaFixtures::Tone;

enum class Outcome {
    Skipped,   // refused at Play: SkippingMovie file=True libraries=True
    Completes, // opened, decoded as far as it goes, completed like any movie
};

struct BrokenMovieCase {
    const char* name;
    // Turns the bytes of a good movie into the broken one.
    std::string (*Break)(std::string good);
    Outcome outcome;
    bool indexFirst = false;
};

void PrintTo(const BrokenMovieCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Empty(std::string) {
    return {};
}
std::string NotAMovie(std::string) {
    return "This is a text file with an .mp4 name.\n";
}
// The index of an MP4 comes last, so a cut file has none.
std::string CutInHalf(std::string good) {
    return good.substr(0, good.size() / 2);
}
std::string GarbageInTheMiddle(std::string good) {
    std::mt19937 random(7);
    for (std::size_t i = good.size() / 4; i < good.size() * 3 / 4 && i < good.size(); ++i) {
        good[i] = static_cast<char>(random());
    }
    return good;
}
std::string LastBytesMissing(std::string good) {
    return good.substr(0, good.size() - 200);
}
// With the index first, a cut file still opens; its samples end early.
std::string CutAfterTheIndex(std::string good) {
    return good.substr(0, good.size() / 2);
}

class BrokenMovieTest : public ::testing::TestWithParam<BrokenMovieCase> {
protected:
    Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    Testing::LogCapture logs;
    Testing::RecordingRenderBackend renderer;
    MovieFolder movies;
};

// Whatever is wrong with the file, the game hears that the movie ended, and nothing crashes.
TEST_P(BrokenMovieTest, BrokenMovieAlwaysEnds) {
    const BrokenMovieCase& c = GetParam();
    const std::filesystem::path path = movies.Write("broken", MediaFixtures::MovieSpec{
                                                                  .frames = 20,
                                                                  .soundtrack = Tone{.seconds = 2.0},
                                                                  .indexFirst = c.indexFirst,
                                                              });
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 1000u);
    const std::string broken = c.Break(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(broken.data(), static_cast<std::streamsize>(broken.size()));

    VideoPlayerFFmpeg player;
    int finished = 0;
    player.set_PlaybackFinished([&] { ++finished; });
    player.Play("broken", false);
    player.Start();
    ASSERT_TRUE(Pump(player, [&] { return finished > 0; }));

    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.get_IsPlaying());
    if (c.outcome == Outcome::Skipped) {
        EXPECT_EQ(logs.WithName("SkippingMovie").at(0).Message, "Skipping broken: file=True, libraries=True");
        EXPECT_EQ(logs.Count("Opened"), 0u);
        // Which step refused the file, and FFmpeg's own words for why.
        const auto refusals = logs.WithName("OpenFailed");
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0].Field("MoviePath"), path.string());
        EXPECT_THAT(refusals[0].Field("Reason"), ::testing::MatchesRegex("avformat_.* returned -[0-9]+ \\(.+\\)"));
    } else {
        EXPECT_EQ(logs.Count("Opened"), 1u);
        EXPECT_EQ(logs.Count("SkippingMovie"), 0u);
        EXPECT_EQ(logs.Count("UpdateFinishing"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMovieTest,
    ::testing::Values(BrokenMovieCase{"empty", &Empty, Outcome::Skipped},
                      BrokenMovieCase{"not_a_movie", &NotAMovie, Outcome::Skipped},
                      BrokenMovieCase{"cut_in_half", &CutInHalf, Outcome::Skipped},
                      BrokenMovieCase{"garbage_in_the_middle", &GarbageInTheMiddle, Outcome::Completes},
                      BrokenMovieCase{"last_bytes_missing", &LastBytesMissing, Outcome::Skipped},
                      BrokenMovieCase{"cut_after_the_index", &CutAfterTheIndex, Outcome::Completes, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vinesnap::Desktop::Media
