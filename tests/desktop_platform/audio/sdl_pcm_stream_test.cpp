/*
 * Checks a queue of 16-bit samples played through an SDL audio device: what it reports about the
 * device, how it counts queued sound, and when it calls that sound finished. Samples go in through
 * Submit, wait until Play, and leave the queue as the device takes them. An empty queue does not
 * yet mean silence, since the device still holds a last buffer, and several tests turn on that
 * gap. The fixture opens a mono stream at 22,050 Hz on the dummy driver, so 22,050 frames are one
 * second.
 */
#include "desktop_platform/audio/sdl_pcm_stream.hpp"

#include "canvas/canvas_errors.hpp"
#include "support/eventually.hpp"
#include "support/scoped_environment.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Vinesnap::Desktop::Audio {
namespace {

using namespace std::chrono_literals;

class SdlPcmStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        stream = SdlPcmStream::TryOpen(22050, 1);
        ASSERT_NE(stream, nullptr) << "the dummy audio driver must open";
    }

    // Silence of that many mono frames.
    static std::vector<std::uint8_t> Frames(int count) { return std::vector<std::uint8_t>(count * 2u, 0); }

    Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    std::unique_ptr<SdlPcmStream> stream;
};

TEST_F(SdlPcmStreamTest, DeviceFormatIsWhatTheDriverReportsNotTheStreams) {
    EXPECT_EQ(stream->SampleRate(), 22050);
    EXPECT_EQ(stream->DeviceFrequency(), 0) << "SDL's dummy driver does not say what it plays";
    EXPECT_EQ(stream->DeviceChannels(), 0);
    EXPECT_GT(stream->DeviceBuffer(), 0us);
    EXPECT_LT(stream->DeviceBuffer(), 200ms);

    // A sound server that mixes at 48 kHz in stereo (SDL's dummy driver opens one device at a time).
    const auto buffer = stream->DeviceBuffer();
    stream->Dispose();
    // Replaces the question put to the driver about its format, so a device unlike the stream can
    // be tested without real hardware. It is static, hence cleared right after the open and before
    // an assertion can return.
    SdlPcmStream::set_DeviceFormatQuery([](SDL_AudioSpec& format) {
        format.freq = 48000;
        format.channels = 2;
        return true;
    });
    const std::unique_ptr<SdlPcmStream> served = SdlPcmStream::TryOpen(22050, 1);
    SdlPcmStream::set_DeviceFormatQuery(nullptr);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->SampleRate(), 22050);
    EXPECT_EQ(served->DeviceFrequency(), 48000);
    EXPECT_EQ(served->DeviceChannels(), 2);
    EXPECT_EQ(served->DeviceBuffer(), buffer) << "the buffer is the stream's, in its own frames";
}

TEST_F(SdlPcmStreamTest, QueueCountsFramesAndTimeUntilStopClearsIt) {
    stream->Submit(Frames(11025));
    // An empty submission must add nothing and raise no error: the two others give 11,025 + 11,025
    // = 22,050 frames, exactly 1 s.
    stream->Submit({});
    stream->Submit(Frames(11025));

    EXPECT_EQ(stream->QueuedFrames(), 22050);
    EXPECT_EQ(stream->Queued(), 1s);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(stream->QueuedFrames(), 22050) << "a new stream waits, paused";
    EXPECT_FALSE(stream->IsPlayedOut());

    stream->Stop();
    EXPECT_EQ(stream->QueuedFrames(), 0);
}

TEST_F(SdlPcmStreamTest, PlayedOutOnlyOneDeviceBufferAfterTheQueueRanDry) {
    // A tenth of a second, long enough for the check after Play to find it unfinished.
    stream->Submit(Frames(2205));
    stream->Play();
    EXPECT_FALSE(stream->IsPlayedOut());
    ASSERT_TRUE(Testing::Eventually([&] { return stream->QueuedFrames() == 0; }));

    // Taken before the first IsPlayedOut call that sees an empty queue, so a wait that the stream
    // times from that call cannot measure shorter than one device buffer.
    const auto dry = std::chrono::steady_clock::now();
    EXPECT_FALSE(stream->IsPlayedOut()) << "the last samples are still in the device";
    ASSERT_TRUE(Testing::Eventually([&] { return stream->IsPlayedOut(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - dry, stream->DeviceBuffer());

    stream->Submit(Frames(2205));
    EXPECT_FALSE(stream->IsPlayedOut()) << "new samples start a new drain";
}

TEST_F(SdlPcmStreamTest, PauseHoldsTheQueue) {
    stream->Submit(Frames(22050));
    stream->Play();
    ASSERT_TRUE(Testing::Eventually([&] { return stream->QueuedFrames() < 22050; }));
    stream->Pause();
    std::this_thread::sleep_for(30ms); // the device may finish the buffer it had
    // Read after the short wait, so the comparison covers only frames taken while the pause is in
    // force.
    const std::int64_t held = stream->QueuedFrames();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(stream->QueuedFrames(), held);
}

// Submit is the one call here that throws after disposal, as its samples would be lost.
// IsPlayedOut turns true, so a loop waiting for the end does not hang.
TEST_F(SdlPcmStreamTest, DisposedStreamRefusesSamplesAndDoesNothingElse) {
    stream->Submit(Frames(100));
    stream->Dispose();
    stream->Dispose();

    EXPECT_EQ(stream->QueuedFrames(), 0);
    EXPECT_THROW(stream->Submit(Frames(1)), Rendering::Canvas::ObjectDisposedError);
    stream->Play();
    stream->Stop();
    EXPECT_TRUE(stream->IsPlayedOut());
}

TEST(SdlPcmStreamOpenTest, NoDeviceGivesNone) {
    const Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "nonexistent"}};
    EXPECT_EQ(SdlPcmStream::TryOpen(22050, 1), nullptr);
}

} // namespace
} // namespace Vinesnap::Desktop::Audio
