// The intro and outro movies: the pack list names exactly the movies the build could make, and
// each one decodes as the movie player expects it.

#include "content/content_files.hpp"
#include "content/media_files.hpp"
#include "core/common/content_paths.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/menus/pack_config.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Vinesnap::ContentTests {
namespace {

namespace fs = std::filesystem;

TEST(Movies, ThePackListNamesExactlyTheMoviesTheBuildMade) {
    const nlohmann::json index = ReadJsonFile(ContentRoot() / "content-index.json");
    ASSERT_TRUE(index.contains("movies"));
    const nlohmann::json& movies = index["movies"];

    // The services hold only a pointer to this local store, so it has to be taken out again before
    // the test returns. Both names are copied out first, and the cleanup comes ahead of the next
    // ASSERT, which would return early and leave a dangling pointer behind. The resets on either
    // side keep a catalogue read from another store out of this test and this one out of the next.
    Framework::Platform::FileContentStore store(ContentRoot());
    Framework::Platform::PlatformServices::set_ContentStore(&store);
    GameMain::PackConfig::ResetForTesting();
    const std::optional<std::string> intro = GameMain::PackConfig::get_IntroVideo();
    const std::optional<std::string> outro = GameMain::PackConfig::get_OutroVideo();
    GameMain::PackConfig::ResetForTesting();
    Framework::Platform::PlatformServices::set_ContentStore(nullptr);

    if (movies.empty()) {
        // No encoder at build time: the flows must not wait for a movie that is not there.
        EXPECT_FALSE(intro.has_value());
        EXPECT_FALSE(outro.has_value());
        return;
    }
    ASSERT_TRUE(intro.has_value());
    ASSERT_TRUE(outro.has_value());
    EXPECT_EQ(*intro, "intro");
    EXPECT_EQ(*outro, "outro");
    for (const std::string& name : {*intro, *outro}) {
        // Looking up a missing key with operator[] on a const json is undefined behaviour, so this
        // must stop the test before the entry is read.
        ASSERT_TRUE(movies.contains(name)) << name;
        EXPECT_EQ(ContentRoot() / movies[name]["file"].get<std::string>(),
                  ContentRoot() / Helpers::ContentPaths::GetVideoPath(name));
        EXPECT_TRUE(fs::is_regular_file(ContentRoot() / Helpers::ContentPaths::GetVideoPath(name))) << name;
    }
}

TEST(Movies, EachMovieDecodesAt1280x720And30FramesASecondWithStereoSound) {
    const nlohmann::json index = ReadJsonFile(ContentRoot() / "content-index.json");
    // An index with no movies gives no rounds, so a build without an encoder passes here.
    for (const auto& [name, entry] : index["movies"].items()) {
        const std::optional<MovieFacts> movie = ProbeMovie(ContentRoot() / entry["file"].get<std::string>());
        ASSERT_TRUE(movie) << name;
        EXPECT_EQ(movie->width, 1280) << name;
        EXPECT_EQ(movie->height, 720) << name;
        // The tolerance is tight enough to refuse 29.97, which is 0.03 away.
        EXPECT_NEAR(movie->framesPerSecond, 30.0, 0.01) << name;
        EXPECT_GE(movie->seconds, 6.0) << name;
        EXPECT_LE(movie->seconds, 10.0) << name;
        // Counted against the picture's own length, since the whole file's may differ. A picture
        // of 8 s should give 240 frames, and 239 to 241 pass.
        EXPECT_NEAR(movie->frames, movie->videoSeconds * 30, 1.5) << name << ": frames failed to decode";
        EXPECT_EQ(movie->soundChannels, 2) << name;
        EXPECT_EQ(movie->soundRate, 44100) << name;
    }
}

TEST(Movies, EachSoundtrackIsHeard) {
    const nlohmann::json index = ReadJsonFile(ContentRoot() / "content-index.json");
    for (const auto& [name, entry] : index["movies"].items()) {
        const std::optional<DecodedSound> sound = DecodeSound(ContentRoot() / entry["file"].get<std::string>());
        ASSERT_TRUE(sound) << name;
        ASSERT_FALSE(sound->channels.empty()) << name;
        EXPECT_GT(PeakDb(sound->channels[0]), -12) << name;
        // Seconds() answers 0 when the sample rate is 0, so a sound without a rate fails here too.
        EXPECT_GT(sound->Seconds(), 6.0) << name;
    }
}

} // namespace
} // namespace Vinesnap::ContentTests
