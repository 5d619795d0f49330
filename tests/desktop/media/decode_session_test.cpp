/*
 * Drives the movie decoder directly, without a player or any pacing. The working order is Open,
 * then EnsureBuffer with the size found, then DecodeOneFrame and TakeFrame in turn until decoding
 * reports its end. The other tests cover a missing interrupt flag, oversized frames, a session
 * never opened and a file without a picture.
 */
#include "desktop/media/decode_session.hpp"

#include "movie_test_support.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace Vinesnap::Desktop::Media {
namespace {

TEST(DecodeSessionTest, InterruptReadsTheFlagAndNothingWithoutOne) {
    std::atomic<int> flag{0};
    EXPECT_EQ(DecodeSession::Interrupt(nullptr), 0);
    EXPECT_EQ(DecodeSession::Interrupt(&flag), 0);
    flag = 1;
    EXPECT_EQ(DecodeSession::Interrupt(&flag), 1);
}

TEST(DecodeSessionTest, FramesWhoseRgbaSizeOverflowsAreRefused) {
    DecodeSession session(true);
    // At four bytes a pixel 23171 x 23171 needs 2147580964 bytes, just above the int maximum of
    // 2147483647; 23170 squared would still fit. The next size needs 2^42 bytes, which wraps to 0
    // in 32 bits, so the overflow must be noticed before the product is used.
    EXPECT_THROW(session.EnsureBuffer(23171, 23171), std::overflow_error);
    EXPECT_THROW(session.EnsureBuffer(1 << 20, 1 << 20), std::overflow_error);
    EXPECT_NO_THROW(session.EnsureBuffer(64, 48));
}

TEST(DecodeSessionTest, UnopenedSessionEndsDecodingWithTheDecoderStateStage) {
    const Testing::LogCapture logs;
    DecodeSession session(true);

    // Without Open there is no decoder, which counts as an early end: false, finished, and a
    // logged reason.
    EXPECT_FALSE(session.DecodeOneFrame());

    EXPECT_TRUE(session.HasPlaybackFinished());
    EXPECT_EQ(logs.WithName("DecodeFailed").at(0).Message,
              "Decode ended early: decoder state returned 0 after 0 frames");
}

// Unpaced, as the benchmark drives it: one frame per call, then the end.
TEST(DecodeSessionTest, DecodesOneFramePerCallUntilTheEnd) {
    const MovieFolder movies;
    const std::filesystem::path path = movies.Write("clip", SmallMovie(4));
    DecodeSession session(true);
    ASSERT_TRUE(session.Open(path.string()));
    // Has to follow Open, which makes the width and height known.
    session.EnsureBuffer(session.Width(), session.Height());

    int frames = 0;
    while (session.DecodeOneFrame()) {
        ++frames;
        EXPECT_TRUE(
            session.TakeFrame([](std::span<const std::uint8_t> pixels) { EXPECT_EQ(pixels.size(), 64u * 48 * 4); }));
        EXPECT_FALSE(session.TakeFrame([](std::span<const std::uint8_t>) {})) << "each frame is handed over once";
    }

    EXPECT_EQ(frames, 4);
    EXPECT_EQ(session.FramesDecoded(), 4);
    EXPECT_TRUE(session.HasPlaybackFinished());
}

TEST(DecodeSessionTest, FileWithoutAPictureDoesNotOpen) {
    const MovieFolder movies;
    const std::filesystem::path sound = movies.Content().Path() / "video_hd" / "sound.mp4";
    // The sound itself is valid despite the .mp4 name; Open refuses it for want of a video stream.
    MediaFixtures::WriteFlac(sound, MediaFixtures::Tone{});
    DecodeSession session(false);
    EXPECT_FALSE(session.Open(sound.string()));
}

} // namespace
} // namespace Vinesnap::Desktop::Media
