/*
 * Follows a movie from PlayURL to the moment the listener hears that it ended, with a fake video
 * player and with none. The fake factory takes effect by being constructed, and MovieMgr already
 * has its player when its constructor returns, so a test that wants the fake declares the factory
 * before the manager. Finish on the fake plays the part of the movie running out, and captured log
 * events show what happened when there was no listener to tell.
 */
#include "core/framework/media/movie_mgr.hpp"

#include "support/fake_video_player.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Media {
namespace {

using Testing::FakeVideoPlayerFactory;
using Testing::LogCapture;

// Keeps the reported names in order, so a test can check both which movie ended and that it was
// reported once.
class RecordingListener : public IMovieMgrDelegate {
public:
    void MoviePlaybackFinished(std::string_view url) override { finished.emplace_back(url); }
    std::vector<std::string> finished;
};

TEST(MovieMgrTest, WithoutAFactoryTheListenerHearsTheEndBeforePlayReturns) {
    Testing::RuntimeSandbox sandbox;
    MovieMgr movies;
    RecordingListener listener;
    movies.set_Listener(&listener);

    // No factory exists here, so no later event could report the end: it has to arrive inside this
    // call.
    movies.PlayURL("intro", false);

    EXPECT_FALSE(movies.HasRealPlayer());
    EXPECT_EQ(listener.finished, std::vector<std::string>{"intro"});
}

TEST(MovieMgrTest, PauseAndResumeOfTheStandInLogItsStates) {
    Testing::RuntimeSandbox sandbox;
    LogCapture logs;
    MovieMgr movies;

    movies.Pause();
    movies.Resume();

    EXPECT_EQ(logs.WithName("PauseRequested").at(0).Message, "Pause requested: playing=False, alreadyPaused=False");
    // Pause takes effect even with nothing playing, which is why Resume finds paused=True.
    EXPECT_EQ(logs.WithName("ResumeRequested").at(0).Message, "Resume requested: playing=False, paused=True");
}

TEST(MovieMgrTest, StopWithNoOpenMovieDoesNothing) {
    Testing::RuntimeSandbox sandbox;
    FakeVideoPlayerFactory factory;
    LogCapture logs;
    MovieMgr movies;

    movies.Stop();
    movies.PlayURL("intro", false);
    factory.Last()->Finish();
    // The movie has already ended by itself, so this Stop must neither reach the player nor be
    // logged, just like the one before PlayURL.
    movies.Stop();

    EXPECT_EQ(logs.Count("StopRequested"), 0u);
    EXPECT_EQ(factory.Last()->calls, std::vector<std::string>{"Play intro mute=0"});
}

TEST(MovieMgrTest, RealPlayerTellsTheListenerWhichMovieEnded) {
    Testing::RuntimeSandbox sandbox;
    FakeVideoPlayerFactory factory;
    MovieMgr movies;
    RecordingListener listener;
    movies.set_Listener(&listener);

    movies.PlayURL("outro", true);
    EXPECT_TRUE(listener.finished.empty());
    // Stopping counts as an ending too: the listener is told, as it would be after a natural
    // finish.
    movies.Stop();

    EXPECT_TRUE(movies.HasRealPlayer());
    EXPECT_EQ(factory.Last()->calls, (std::vector<std::string>{"Play outro mute=1", "Stop"}));
    EXPECT_EQ(listener.finished, std::vector<std::string>{"outro"});
}

TEST(MovieMgrTest, MovieEndingWithNoListenerIsLoggedAsAWarning) {
    Testing::RuntimeSandbox sandbox;
    FakeVideoPlayerFactory factory;
    LogCapture logs;
    MovieMgr movies;

    movies.PlayURL("intro", false);
    factory.Last()->Finish();

    ASSERT_EQ(logs.Count("FinishedUnobserved"), 1u);
    EXPECT_EQ(logs.WithName("FinishedUnobserved")[0].Message,
              "Finished intro with no listener; nothing will leave the movie view");
}

TEST(MovieMgrTest, ListenerThatGoesAwayIsNotCalledWhenTheMovieEnds) {
    Testing::RuntimeSandbox sandbox;
    FakeVideoPlayerFactory factory;
    LogCapture logs;
    MovieMgr movies;
    auto listener = std::make_unique<RecordingListener>();
    movies.set_Listener(listener.get());

    movies.PlayURL("intro", false);
    // The manager still had this listener set. Destroying it must clear that link, or Finish would
    // call into a dead object.
    listener.reset();
    factory.Last()->Finish();

    EXPECT_EQ(movies.get_Listener(), nullptr);
    EXPECT_EQ(logs.Count("FinishedUnobserved"), 1u);
}

TEST(MovieMgrTest, DisposeUnsubscribesAndDisposesThePlayer) {
    Testing::RuntimeSandbox sandbox;
    FakeVideoPlayerFactory factory;
    auto movies = std::make_unique<MovieMgr>();
    ASSERT_TRUE(factory.Last()->HasHandler());

    movies->Dispose();
    // A second Dispose must do nothing, so the factory counts one disposal.
    movies->Dispose();

    EXPECT_EQ(movies->get_Player(), nullptr);
    EXPECT_EQ(factory.disposals, 1);
}

} // namespace
} // namespace Vinesnap::Framework::Media
