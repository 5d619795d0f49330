/*
 * Plays small generated movies through the FFmpeg player and checks its finished events, counters
 * and log entries. The fixture puts the audio driver, log capture, render back-end and content
 * folder in place before a test makes its player. Play opens a movie, Start lets decoding begin on
 * a thread of its own, and Update raises the event once a movie has run to its end, so most tests
 * wait through Pump. Tests that need to watch the decoding thread alone wait without Update, and
 * those that need it to hang or throw pass a hook in the player's options.
 */
#include "desktop/media/video_player_ffmpeg.hpp"

#include "canvas/canvas_video_frame_texture.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "desktop/media/desktop_video_player_factory.hpp"
#include "desktop_platform/audio/sdl_pcm_stream.hpp"
#include "movie_test_support.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace Vinesnap::Desktop::Media {
namespace {

using MediaFixtures::Tone;
using namespace std::chrono_literals;

// The members are built in the order they stand, so the dummy audio driver is named before
// anything else runs. Players are locals of the test bodies and are gone before these members,
// which keeps the fixture pointer held by their finished handler valid.
class VideoPlayerTest : public ::testing::Test {
protected:
    std::unique_ptr<VideoPlayerFFmpeg> MakePlayer(VideoPlayerFFmpeg::Options options = {}) {
        auto player = std::make_unique<VideoPlayerFFmpeg>(std::move(options));
        player->set_PlaybackFinished([this] { ++finished; });
        return player;
    }

    // Plays the movie from Start to its completion; false when it did not complete in time.
    bool PlayThrough(VideoPlayerFFmpeg& player, std::string_view name, bool mute = false) {
        // The count is taken before Play, so a movie that Play itself finishes is counted too:
        // with finished at 0, a missing movie makes it 1 inside Play, and the first pass of Pump
        // returns true.
        const int before = finished;
        player.Play(name, mute);
        player.Start();
        return Pump(player, [&] { return finished > before; });
    }

    std::string Field(std::string_view message, std::string_view field) const {
        const auto entries = logs.WithName(message);
        return entries.empty() ? std::string("<none>") : entries.back().Field(field);
    }

    Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    Testing::LogCapture logs;
    Testing::RecordingRenderBackend renderer;
    MovieFolder movies;
    int finished = 0;
};

TEST_F(VideoPlayerTest, MissingMovieFinishesBeforePlayReturns) {
    const auto player = MakePlayer();

    player->Play("absent", false);

    // No Update has run yet, so the event can only have come from inside Play.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logs.WithName("SkippingMovie").at(0).Message, "Skipping absent: file=False, libraries=True");
    EXPECT_FALSE(player->get_IsPlaying());
}

TEST_F(VideoPlayerTest, NameOutsideTheContentFolderCountsAsMissing) {
    movies.Write("intro", SmallMovie(2));
    const auto player = MakePlayer();

    // Joined to the folder, this name leads to the very file written above,
    // "video_hd/../video_hd/intro.mp4". It is the form of the name that makes the movie count as
    // missing, not the absence of a file.
    player->Play("../video_hd/intro", false);

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Field("SkippingMovie", "FileExists"), "False");
}

TEST_F(VideoPlayerTest, WithoutFfmpegEveryMovieIsSkipped) {
    movies.Write("intro", SmallMovie(2));
    // The empty optional tells the player that no FFmpeg was found. The file does exist, so the
    // log line below has to blame the libraries alone.
    const auto player = MakePlayer({.libraries = [] { return std::optional<std::string>(); }});

    player->Play("intro", false);
    player->Play("intro", true);

    EXPECT_FALSE(player->AreLibrariesLoaded());
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(logs.WithName("SkippingMovie").at(1).Message, "Skipping intro: file=True, libraries=False");
}

TEST_F(VideoPlayerTest, PlayWithoutStartDecodesNothing) {
    movies.Write("intro", SmallMovie(5));
    const auto player = MakePlayer();

    player->Play("intro", false);
    // These passes take at least 100 ms, the length of one frame at 10 frames per second, which
    // gives a thread started by mistake the time to decode something.
    for (int i = 0; i < 50; ++i) {
        player->Update();
        std::this_thread::sleep_for(2ms);
    }

    EXPECT_TRUE(player->get_IsPlaying());
    EXPECT_EQ(player->get_FramesDecoded(), 0);
    EXPECT_FALSE(player->IsTextureReady());
    EXPECT_FALSE(player->HasPlaybackFinished());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(logs.Count("Start"), 0u);
    EXPECT_EQ(Field("Opened", "Width"), "64");
    EXPECT_EQ(Field("Opened", "Height"), "48");
    // Five frames at 10 per second last 0.50 seconds; the opening entry is there even though Start
    // was never called.
    EXPECT_EQ(Field("Opened", "DurationSeconds"), "0.50");
}

struct FrameCountCase {
    const char* name;
    int framesPerSecond;
    int frames;
};

// GoogleTest finds this overload by the type of its argument and names the case in failure output;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const FrameCountCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameCountTest : public VideoPlayerTest, public ::testing::WithParamInterface<FrameCountCase> {};

// Paced by the clock, the movie shows every frame once and takes its own length.
TEST_P(FrameCountTest, EveryFrameIsDecodedOnceAtItsTime) {
    const FrameCountCase& c = GetParam();
    movies.Write("clip", MediaFixtures::MovieSpec{.framesPerSecond = c.framesPerSecond, .frames = c.frames});
    const auto player = MakePlayer();

    ASSERT_TRUE(PlayThrough(*player, "clip"));

    EXPECT_EQ(Field("DecodeReachedEnd", "FramesDecoded"), std::to_string(c.frames));
    // Frame n is decoded once the clock reaches frame n-1's time; the end follows the last one.
    const double clock = std::stod(Field("DecodeReachedEnd", "ClockSeconds"));
    // For ten frames at 10 per second the bound is 9 / 10 - 0.01 = 0.89 s, and for twelve at 25 it
    // is 11 / 25 - 0.01 = 0.43 s. There is no upper bound on the clock, so a slow machine does not
    // fail the test.
    EXPECT_GE(clock, (c.frames - 1.0) / c.framesPerSecond - 0.01);
    EXPECT_EQ(Field("FirstFrame", "Width"), "64");
    EXPECT_EQ(finished, 1);
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rates, FrameCountTest,
                         ::testing::Values(FrameCountCase{"ten_at_10fps", 10, 10},
                                           FrameCountCase{"twelve_at_25fps", 25, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, SilentMovieCompletesOnTheFirstUpdateAfterItsLastFrame) {
    movies.Write("silent", SmallMovie(3));
    const auto player = MakePlayer();
    player->Play("silent", false);
    player->Start();

    // Update is not called while waiting here: the decoding thread reaches the end by itself, and
    // the movie still counts as unfinished until the single Update below.
    ASSERT_TRUE(Testing::Eventually([&] { return player->HasPlaybackFinished(); }));
    EXPECT_EQ(finished, 0) << "only Update completes a movie";
    player->Update();

    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->get_IsPlaying());
    // The texture exists although this test never calls GetTexture, so making it does not depend
    // on that call.
    EXPECT_EQ(logs.WithName("UpdateCleanup").at(0).Message, "Update: triggering cleanup, videoTexture=True");
    EXPECT_EQ(logs.Count("UpdateFinishing"), 1u);
}

TEST_F(VideoPlayerTest, FramesReachTheTextureOpaqueAndAtTheMoviesSize) {
    movies.Write("intro", SmallMovie(3));
    const auto player = MakePlayer();
    player->Play("intro", false);
    player->Start();

    ASSERT_TRUE(Pump(*player, [&] { return player->get_FramesDecoded() > 0; }));
    EXPECT_TRUE(player->IsTextureReady());
    // The texture is asked for again after the wait, because the frame count can rise between
    // Pump's own GetTexture and its look at the condition.
    auto* texture = dynamic_cast<Rendering::Canvas::CanvasVideoFrameTexture*>(player->GetTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_Width(), 64);
    EXPECT_EQ(texture->get_Height(), 48);
    std::uint8_t pixel[4] = {};
    // The rectangle runs from (40, 30) to (41, 31), a single pixel well inside the 64x48 picture,
    // so its four bytes just fill the buffer.
    ASSERT_TRUE(texture->Bitmap()->ReadPixels({40, 30, 41, 31}, pixel, 4));
    EXPECT_EQ(pixel[3], 255);
    EXPECT_GT(pixel[0] + pixel[1] + pixel[2], 0) << "a decoded frame, not the black of a fresh texture";
}

TEST_F(VideoPlayerTest, WithoutARenderBackEndThereIsNoTextureButTheMovieStillPlays) {
    movies.Write("intro", SmallMovie(2));
    // The fixture has already put a back-end in the slot; it is taken out before the player is
    // made, so the player never meets one.
    Framework::Platform::PlatformServices::set_RenderBackend(nullptr);
    const auto player = MakePlayer();

    ASSERT_TRUE(PlayThrough(*player, "intro"));
    EXPECT_EQ(player->GetTexture(), nullptr);
    EXPECT_EQ(logs.WithName("UpdateCleanup").at(0).Message, "Update: triggering cleanup, videoTexture=False");
}

TEST_F(VideoPlayerTest, SecondPlayReplacesTheFirstWithoutFinishingIt) {
    movies.Write("long", SmallMovie(30));
    movies.Write("short", SmallMovie(2));
    const auto player = MakePlayer();
    player->Play("long", false);
    player->Start();
    // A decoded frame proves that the first movie's thread is at work, so the Play below has a
    // running session to replace. Thirty frames last three seconds, which leaves the movie far
    // from its end.
    ASSERT_TRUE(Pump(*player, [&] { return player->get_FramesDecoded() > 0; }));

    player->Play("short", false);

    EXPECT_EQ(finished, 0);
    // The count is static, shared by all players in the process, so exactly 1 also requires that
    // earlier tests left no session behind.
    EXPECT_EQ(DecodeSession::LiveSessions(), 1) << "the first movie's thread has ended and its session gone";
    player->Start();
    ASSERT_TRUE(Pump(*player, [&] { return finished == 1; }));
    // Had the replaced movie reached its end as well, or the new one started from the wrong place,
    // this newest entry would not say 2.
    EXPECT_EQ(Field("DecodeReachedEnd", "FramesDecoded"), "2");
}

// The listener of a finished movie often starts the next one from inside the event.
TEST_F(VideoPlayerTest, FinishedHandlerMayPlayTheNextMovie) {
    movies.Write("first", SmallMovie(2));
    movies.Write("second", SmallMovie(2));
    VideoPlayerFFmpeg player;
    std::vector<std::string> heard;
    player.set_PlaybackFinished([&] {
        // The event carries no movie name, so the label is worked out from how many events came
        // before. The third call is nested: after "second" the size is 2, Play("absent") runs this
        // handler again and pushes "absent", and size 3 matches neither branch, which ends the
        // recursion.
        heard.push_back(heard.empty() ? "first" : heard.size() == 1 ? "second" : "absent");
        if (heard.size() == 1) {
            player.Play("second", false);
        } else if (heard.size() == 2) {
            player.Play("absent", false); // ends at once, inside this very event
        }
    });

    player.Play("first", false);
    player.Start();
    ASSERT_TRUE(Pump(player, [&] { return heard.size() == 1; }));
    // The handler called Play but not Start, so the second movie stays open and waiting, and
    // cannot finish before the Start below.
    EXPECT_TRUE(player.get_IsPlaying()) << "the second movie is open";
    player.Start();
    ASSERT_TRUE(Pump(player, [&] { return heard.size() == 3; }));

    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "absent"}));
    EXPECT_FALSE(player.get_IsPlaying());
}

TEST_F(VideoPlayerTest, StopEndsTheMovieWithItsEventAndOnAnIdlePlayerDoesNothing) {
    movies.Write("intro", SmallMovie(30, Tone{.seconds = 3.0}));
    const auto player = MakePlayer();
    // Nothing is open yet, so this call must leave neither an event nor a log entry.
    player->Stop();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(logs.Count("Stop"), 0u);

    player->Play("intro", false);
    player->Start();
    ASSERT_TRUE(Pump(*player, [&] { return player->get_FramesDecoded() > 1; }));
    player->Stop();

    // Stop raises the event itself, without waiting for an Update, and the decoding thread and its
    // session are gone by the time it returns. The second Stop finds nothing open and must not
    // count again.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->get_IsPlaying());
    EXPECT_EQ(DecodeSession::LiveSessions(), 0);
    player->Stop();
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoPlayerTest, DisposeTwiceDoesNothingTheSecondTime) {
    movies.Write("intro", SmallMovie(30));
    const auto player = MakePlayer();
    player->Play("intro", false);
    player->Start();

    // Unlike Stop, Dispose drops a running movie without raising its event; the second call must
    // not even log.
    player->Dispose();
    player->Dispose();

    EXPECT_EQ(logs.Count("Disposing"), 1u);
    EXPECT_EQ(finished, 0) << "a disposed movie raises nothing";
    EXPECT_EQ(DecodeSession::LiveSessions(), 0);
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndResumeGoesOnFromThere) {
    movies.Write("intro", SmallMovie(8));
    const auto player = MakePlayer();
    player->Play("intro", false);
    player->Start();
    // Two of eight frames leave the movie in the middle, with about 0.6 seconds still to show when
    // the pause comes.
    ASSERT_TRUE(Pump(*player, [&] { return player->get_FramesDecoded() >= 2; }));

    player->Pause();
    const int frames = player->get_FramesDecoded();
    const double clock = player->get_ClockSeconds();
    // The condition never holds, so Pump runs for its full 300 ms and its result means nothing. At
    // 10 frames per second that is time for three frames, enough to show a pause that does not
    // hold.
    Pump(
        *player, [] { return false; }, 300ms);

    EXPECT_TRUE(player->get_IsPaused());
    EXPECT_LE(player->get_FramesDecoded(), frames + 1); // a frame already being decoded may land
    // The clock has to stand still exactly, not just slow down, hence no tolerance beyond
    // rounding.
    EXPECT_DOUBLE_EQ(player->get_ClockSeconds(), clock);
    player->Resume();
    ASSERT_TRUE(Pump(*player, [&] { return finished == 1; }));
    // All eight frames, so the pause neither dropped nor repeated one.
    EXPECT_EQ(Field("DecodeReachedEnd", "FramesDecoded"), "8");
}

// Paused between Play and Start, nothing runs until Resume: no frame and no sound pile up unseen.
TEST_F(VideoPlayerTest, PauseBeforeStartKeepsTheMovieStoppedUntilResume) {
    movies.Write("intro", SmallMovie(3, Tone{.sampleRate = 22050, .seconds = 0.3}));
    const auto player = MakePlayer();
    player->Play("intro", false);
    player->Pause();
    player->Start();

    // The whole movie, three frames and 0.3 seconds of sound, would fit into this wait had Start
    // set it going.
    Pump(
        *player, [] { return false; }, 300ms);
    EXPECT_EQ(player->get_FramesDecoded(), 0);
    EXPECT_EQ(player->get_ClockSeconds(), 0.0);
    EXPECT_EQ(player->get_PendingAudioBuffers(), 0u);
    EXPECT_FALSE(player->IsTextureReady());

    player->Resume();
    ASSERT_TRUE(Pump(*player, [&] { return finished == 1; }));
    EXPECT_EQ(Field("DecodeReachedEnd", "FramesDecoded"), "3");
}

TEST_F(VideoPlayerTest, PauseWithNoMovieOpenIsIgnored) {
    const auto player = MakePlayer();
    player->Pause();
    EXPECT_EQ(logs.WithName("PauseIgnored").at(0).Message, "Pause ignored: no movie open");
    // The refused pause is not remembered either, so it cannot hold back a movie opened later.
    EXPECT_FALSE(player->get_IsPaused());
}

// Sound runs ahead of a short picture; the movie ends only when it has all been heard.
TEST_F(VideoPlayerTest, LongSoundTailCompletesOnlyAfterItHasPlayedOut) {
    movies.Write("tail", SmallMovie(2, Tone{.sampleRate = 22050, .seconds = 1.2}));
    const auto player = MakePlayer();
    player->Play("tail", false);
    // The time is taken before Start, so the whole 1.2 seconds of sound falls inside the measured
    // span.
    const auto started = std::chrono::steady_clock::now();
    player->Start();

    // HasPlaybackFinished turns true when decoding has ended, while the device still has sound to
    // play. Pump calls Update all along, so a count of 0 below shows that Update holds the
    // completion back.
    ASSERT_TRUE(Pump(*player, [&] { return player->HasPlaybackFinished(); }));
    EXPECT_EQ(finished, 0);
    player->Pause();
    EXPECT_EQ(logs.WithName("PauseIgnored").at(0).Message, "Pause ignored: decoding already ended");
    EXPECT_FALSE(player->get_IsPaused()) << "the sound goes on to its end";
    ASSERT_TRUE(Pump(*player, [&] { return finished == 1; }));

    // The picture lasts only 0.2 seconds, so this bound is met only if the movie waited for its
    // sound; the 100 ms below 1.2 seconds allow for timing differences.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1100ms);
    EXPECT_EQ(Field("Opened", "HasAudio"), "True");
}

TEST_F(VideoPlayerTest, SoundThatOutlastsThePictureByTwoSecondsIsReportedOnce) {
    // One frame lasts 0.1 seconds, so the sound goes on for about 2.5 seconds more, half a second
    // past the point where the wait is reported.
    movies.Write("tail", SmallMovie(1, Tone{.sampleRate = 22050, .seconds = 2.6}));
    const auto player = MakePlayer();

    ASSERT_TRUE(PlayThrough(*player, "tail"));

    const auto stalls = logs.WithName("CompletionStalled");
    // Update runs every few milliseconds during the rest of the wait, yet must not repeat the
    // entry.
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_GE(std::stoi(stalls[0].Field("WaitedMs")), 2000);
    EXPECT_EQ(stalls[0].Field("Paused"), "False");
    EXPECT_GT(std::stoi(stalls[0].Field("DeviceQueuedFrames")), 0) << "the sound still waiting in the device";
}

// The picture is decoded only when due, but the sound is read ahead of it, so the device always
// has sound waiting while the movie plays, even in a finely interleaved file.
TEST_F(VideoPlayerTest, SoundWaitsInTheDeviceWhileThePicturePlays) {
    // Picture and sound both last 1.5 seconds, 45 frames at 30 per second, so neither runs out
    // early.
    movies.Write("intro",
                 MediaFixtures::MovieSpec{.framesPerSecond = 30,
                                          .frames = 45,
                                          .soundtrack = Tone{.sampleRate = 44100, .channels = 2, .seconds = 1.5}});
    const auto player = MakePlayer();
    player->Play("intro", false);
    player->Start();
    // Minus one means that no sample has been taken. If the clock never fell inside the window, it
    // stays and the check at the end fails instead of passing on nothing.
    std::int64_t least = -1;

    ASSERT_TRUE(Pump(*player, [&] {
        // The window leaves out the start, when the device is still filling, and the end, when it
        // rightly runs dry.
        if (player->get_ClockSeconds() > 0.3 && player->get_ClockSeconds() < 1.1) {
            const std::int64_t queued = player->get_OutputQueuedFrames();
            least = least < 0 ? queued : std::min(least, queued);
        }
        return finished == 1;
    }));

    EXPECT_GT(least, 44100 / 20) << "more than 50 ms of sound waits at all times";
}

TEST_F(VideoPlayerTest, PictureThatOutlastsItsSoundKeepsEveryFrame) {
    // The sound ends at 0.3 seconds and the picture at 1.5, so twelve of the fifteen frames fall
    // due after the sound is gone, and the clock has to go on without it.
    movies.Write("intro", SmallMovie(15, Tone{.sampleRate = 22050, .seconds = 0.3}));
    const auto player = MakePlayer();

    ASSERT_TRUE(PlayThrough(*player, "intro"));

    EXPECT_EQ(Field("DecodeReachedEnd", "FramesDecoded"), "15");
}

TEST_F(VideoPlayerTest, PausedPlayerFeedsNoSound) {
    movies.Write("intro", SmallMovie(20, Tone{.sampleRate = 22050, .seconds = 2.0}));
    const auto player = MakePlayer();
    player->Play("intro", false);
    player->Start();
    ASSERT_TRUE(Pump(*player, [&] { return player->get_OutputQueuedFrames() > 0; }));

    player->Pause();
    std::this_thread::sleep_for(50ms); // the decoding pass under way ends
    // Both readings come after the short sleep, since a pass that was running when Pause came may
    // still add a buffer.
    const std::size_t pending = player->get_PendingAudioBuffers();
    const std::int64_t queued = player->get_OutputQueuedFrames();
    Pump(
        *player, [] { return false; }, 300ms);

    EXPECT_EQ(player->get_PendingAudioBuffers(), pending);
    // An unchanged queue says two things: nothing new was fed, and the paused device did not play
    // what it already held.
    EXPECT_EQ(player->get_OutputQueuedFrames(), queued);
    player->Stop();
}

struct SoundtrackCase {
    const char* name;
    int sampleRate;
    int channels;
    const char* played; // frequency and channels the device plays
};

void PrintTo(const SoundtrackCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundtrackTest : public VideoPlayerTest, public ::testing::WithParamInterface<SoundtrackCase> {};

// The device is a sound server's that mixes at 48 kHz in stereo: the soundtrack goes to it at its
// own rate and layout, and the log says when the server resamples it.
TEST_P(SoundtrackTest, PlaysMonoAsMonoAndMoreChannelsAsStereoAtTheTracksOwnRate) {
    const SoundtrackCase& c = GetParam();
    movies.Write("intro", SmallMovie(3, Tone{.sampleRate = c.sampleRate, .channels = c.channels, .seconds = 0.3}));
    Audio::SdlPcmStream::set_DeviceFormatQuery([](SDL_AudioSpec& format) {
        format.freq = 48000;
        format.channels = 2;
        return true;
    });
    const auto player = MakePlayer();

    const bool played = PlayThrough(*player, "intro");
    // The query is static and would stay in force for later tests, so it is cleared before the
    // assertion, which leaves the function at once when it fails.
    Audio::SdlPcmStream::set_DeviceFormatQuery(nullptr);
    ASSERT_TRUE(played);

    const auto opened = logs.WithName("AudioDeviceOpened");
    ASSERT_EQ(opened.size(), 1u);
    const auto& entry = opened[0];
    // The two fields are joined to match the case's text; six channels at 48000 are expected as
    // "48000 2".
    EXPECT_EQ(entry.Field("SourceFrequency") + " " + entry.Field("SourceChannels"), c.played);
    EXPECT_EQ(entry.Field("DeviceFrequency") + " " + entry.Field("DeviceChannels"), "48000 2");
    // Only the 48000 Hz track matches the rate the query reports; 22050 and 44100 have to be
    // logged as resampled.
    EXPECT_EQ(entry.Field("Resampling"), c.sampleRate == 48000 ? "False" : "True");
    // An empty text has no decimal point either, so the next check alone would pass on a field
    // without a value.
    EXPECT_FALSE(entry.Field("DeviceBufferMs").empty());
    EXPECT_EQ(entry.Field("DeviceBufferMs").find('.'), std::string::npos) << "printed without decimals";
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoundtrackTest,
                         ::testing::Values(SoundtrackCase{"mono_22050", 22050, 1, "22050 1"},
                                           SoundtrackCase{"stereo_44100", 44100, 2, "44100 2"},
                                           SoundtrackCase{"surround_48000", 48000, 6, "48000 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, MutedMovieHasNoSoundAndEndsWithItsPicture) {
    movies.Write("intro", SmallMovie(2, Tone{.seconds = 3.0}));
    const auto player = MakePlayer();
    const auto started = std::chrono::steady_clock::now();

    ASSERT_TRUE(PlayThrough(*player, "intro", true));

    // The picture lasts 0.2 seconds and the soundtrack 3, so ending within 2 seconds shows that
    // the sound was not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(Field("Opened", "HasAudio"), "False");
    EXPECT_EQ(logs.Count("AudioDeviceOpened"), 0u);
    // Neither entry may appear: a muted movie does not even try to open a device.
    EXPECT_EQ(logs.Count("AudioDeviceUnavailable"), 0u);
}

// The fixture is left out because it would name the dummy driver; here the environment names one
// that SDL does not have, before the player is made.
TEST(VideoPlayerSilentDeviceTest, WithoutASoundDeviceTheMoviePlaysSilently) {
    const Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "nonexistent"}};
    const Testing::LogCapture logs;
    const MovieFolder movies;
    movies.Write("intro", SmallMovie(2, Tone{.seconds = 3.0}));
    VideoPlayerFFmpeg player;
    int finished = 0;
    player.set_PlaybackFinished([&] { ++finished; });

    player.Play("intro", false);
    player.Start();
    // The limit is shorter than the 3 seconds of soundtrack, so a player that waited for sound it
    // cannot play would fail here.
    ASSERT_TRUE(Pump(
        player, [&] { return finished == 1; }, 2s));

    EXPECT_EQ(logs.Count("AudioDeviceUnavailable"), 1u);
    EXPECT_EQ(logs.WithName("Opened").at(0).Field("HasAudio"), "False");
}

// A decoding pass that will not end, whatever stop is asked, until the test lets it go.
struct StuckPass {
    // The flags are shared with the hook because an abandoned thread can outlive the player and
    // even the test body; with plain members it would then read memory that is gone.
    std::shared_ptr<std::atomic<bool>> entered = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);

    DecodeSession::PassHook Hook() const {
        // The pointers are captured by value, so the hook keeps both flags alive wherever it is
        // held.
        return [entered = entered, released = released] {
            *entered = true;
            while (!*released) {
                std::this_thread::sleep_for(1ms);
            }
        };
    }
};

// A decoding thread that will not stop is left with its session; the player then skips every
// movie, and the session goes when the thread finally ends.
TEST_F(VideoPlayerTest, StuckDecodingThreadIsAbandonedAndLaterMoviesAreSkipped) {
    movies.Write("intro", SmallMovie(5, Tone{.seconds = 1.0}));
    const StuckPass stuck;
    // The short time-out keeps the wait in Stop brief, and the player is not const because the
    // test destroys it by hand below.
    auto player = MakePlayer({.stopTimeout = 100ms, .decodePassHook = stuck.Hook()});
    player->Play("intro", false);
    player->Start();
    // Until the thread is surely inside the hook, a Stop could still end it in the ordinary way.
    ASSERT_TRUE(Testing::Eventually([&] { return stuck.entered->load(); }));

    player->Stop();

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logs.WithName("DecodeThreadDidNotStop").at(0).Message,
              "Decode thread did not stop within 100 ms; releasing anyway");
    EXPECT_TRUE(player->IsDecodingThreadAbandoned());
    EXPECT_FALSE(player->get_IsPlaying());
    player->Play("intro", false);
    EXPECT_EQ(finished, 2);
    // The file is there and FFmpeg did load, but after an abandoned thread the player reports
    // itself as unable to play, in the words used for missing libraries.
    EXPECT_EQ(logs.WithName("SkippingMovie").at(0).Message, "Skipping intro: file=True, libraries=False");
    // With nothing open, none of these four calls may touch the abandoned session or raise another
    // event.
    player->Update();
    player->Pause();
    player->Resume();
    player->Stop();
    EXPECT_EQ(finished, 2);

    player.reset();
    EXPECT_EQ(DecodeSession::LiveSessions(), 1) << "the stuck thread still holds its session";
    *stuck.released = true;
    // Waiting for the count to reach zero also keeps the thread from running on into the next
    // test, where the shared count would be off by one.
    EXPECT_TRUE(Testing::Eventually([] { return DecodeSession::LiveSessions() == 0; }));
}

TEST_F(VideoPlayerTest, MovieWhoseFirstFrameIsLateShowsAfterHalfASecond) {
    movies.Write("intro", SmallMovie(5));
    const StuckPass stuck;
    const auto player = MakePlayer({.decodePassHook = stuck.Hook()});
    player->Play("intro", false);
    player->Start();
    ASSERT_TRUE(Testing::Eventually([&] { return stuck.entered->load(); }));

    // This has to run soon after the thread enters the hook, before the half second without a
    // frame has passed.
    EXPECT_FALSE(player->IsTextureReady());
    EXPECT_TRUE(Testing::Eventually([&] { return player->IsTextureReady(); }));
    // The clock goes on although no frame has been decoded, which is what lets the late movie show
    // at all.
    EXPECT_GT(player->get_ClockSeconds(), 0.5);
    EXPECT_EQ(player->get_FramesDecoded(), 0);
    *stuck.released = true;
}

TEST_F(VideoPlayerTest, ReplacingAMovieWhoseThreadIsStuckSkipsTheNewOne) {
    movies.Write("intro", SmallMovie(5));
    const StuckPass stuck;
    const auto player = MakePlayer({.stopTimeout = 100ms, .decodePassHook = stuck.Hook()});
    player->Play("intro", false);
    player->Start();
    ASSERT_TRUE(Testing::Eventually([&] { return stuck.entered->load(); }));

    // Play first tries to end the running movie, gives up after 100 ms, and then has to refuse the
    // new one. The replaced movie raises no event, so the single one counted below belongs to the
    // new movie.
    player->Play("intro", false);

    EXPECT_EQ(finished, 1) << "the new movie cannot play, and says so";
    EXPECT_EQ(Field("SkippingMovie", "LibrariesLoaded"), "False");
    *stuck.released = true;
    EXPECT_TRUE(Testing::Eventually([] { return DecodeSession::LiveSessions() == 0; }));
}

TEST_F(VideoPlayerTest, FailureOnTheDecodingThreadEndsTheMovieNormally) {
    movies.Write("intro", SmallMovie(5));
    // The hook throws on the decoding thread, where an exception that left the thread function
    // would end the whole process; it has to be caught there and the movie completed through
    // Update.
    const auto player = MakePlayer({.decodePassHook = [] { throw std::runtime_error("disk on fire"); }});

    ASSERT_TRUE(PlayThrough(*player, "intro"));

    const auto failures = logs.WithName("DecodeThreadFailed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Message, "Decode thread exception");
    EXPECT_NE(failures[0].Exception.find("disk on fire"), std::string::npos);
    EXPECT_EQ(logs.Count("UpdateFinishing"), 1u);
}

TEST(DesktopVideoPlayerFactoryTest, MakesTheFfmpegPlayer) {
    const auto player = DesktopVideoPlayerFactory::Create();
    const auto* ffmpeg = dynamic_cast<const VideoPlayerFFmpeg*>(player.get());
    ASSERT_NE(ffmpeg, nullptr);
    // The factory sets no options here, so this passes only where the FFmpeg libraries can be
    // found on the machine.
    EXPECT_TRUE(ffmpeg->AreLibrariesLoaded());
}

} // namespace
} // namespace Vinesnap::Desktop::Media
