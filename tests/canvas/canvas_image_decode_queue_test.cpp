/*
 * Runs a decode queue on a thread pool and checks which decodes start, in what order, and how many
 * prepared bytes remain after images are taken, discarded or disposed of. A fake decoder stands in
 * for real decoding: a test closes its gate, waits until a known number of decodes have started,
 * acts on the queue in that fixed state, then opens the gate. Each image the fake makes holds 32
 * bytes, the unit behind the byte counts expected here. The last two tests need no queue: one
 * feeds DecodeRaster bad input, the other compares pending-decode records.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "canvas/canvas_image_decode_queue.hpp"
#include "canvas_test_support.hpp"
#include "core/framework/core/invalid_data_error.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// A decode function that makes w x h images, fails for "broken", and can be held at a gate.
class FakeDecoder {
public:
    CanvasImageDecodeQueue::DecodeFunction Function() {
        // The function keeps a bare pointer to this decoder, so the decoder has to outlive every
        // decode that may still call it.
        return [this](const std::string& path) -> std::unique_ptr<DecodedImage> {
            {
                // The start is recorded before the wait at the gate, so WaitForStarts can return
                // while the decode is still held. The inner scope gives up the lock before the
                // image is made.
                std::unique_lock lock(mutex_);
                calls_.insert(path);
                order_.push_back(path);
                ++started_;
                // One condition variable serves both the gate and the start count, so all waiters
                // are woken and each checks its own predicate.
                changed_.notify_all();
                changed_.wait(lock, [this] { return open_; });
            }
            if (path == "broken") {
                throw std::runtime_error("Could not decode the image.");
            }
            auto image = std::make_unique<DecodedImage>();
            image->width = 4;
            image->height = 2;
            // 4 x 2 pixels of 4 bytes each.
            image->pixels.assign(32, 255);
            return image;
        };
    }
    // Holds only decodes that reach the gate afterwards, so tests close it before they call
    // Prepare.
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Counts starts since construction, not decodes now running, and has no timeout: asking for
    // more starts than will come blocks for good.
    void WaitForStarts(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= n; });
    }
    bool Called(const std::string& path) {
        std::lock_guard lock(mutex_);
        return calls_.count(path) != 0;
    }
    int Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    std::vector<std::string> Order() {
        std::lock_guard lock(mutex_);
        return order_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int started_ = 0;
    std::multiset<std::string> calls_;
    std::vector<std::string> order_; // of the decodes' starts
};

class CanvasImageDecodeQueueTest : public ::testing::Test {
protected:
    // More threads than the one or two slots the tests give the queue, so it is the queue's limit
    // that makes a decode wait, not a lack of threads.
    ThreadPool pool{3};
    FakeDecoder decoder;
};

TEST_F(CanvasImageDecodeQueueTest, PreparingTwiceStartsOneDecode) {
    CanvasImageDecodeQueue queue(decoder.Function(), 2, pool);
    queue.Prepare("a");
    queue.Prepare("a");
    // Nothing waits for the decode first, so Take itself has to block until the image is there.
    auto image = queue.Take("a");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(decoder.Started(), 1);
    EXPECT_EQ(queue.Take("a"), nullptr); // taken once
}

TEST(CanvasImageDecodeQueueOrderTest, DecodesWaitingForASlotStartInTheOrderTheyWerePrepared) {
    // Seven decodes are prepared and there are eight threads, so each could have its own and the
    // start order is left to the queue.
    ThreadPool pool{8};
    FakeDecoder decoder;
    CanvasImageDecodeQueue queue(decoder.Function(), 1, pool);
    decoder.Close();
    queue.Prepare("first");
    // "first" must hold the only slot before the others line up, or one of them could start ahead
    // of it.
    decoder.WaitForStarts(1);
    const std::vector<std::string> waiting{"b", "c", "d", "e", "f", "g"};
    for (const std::string& path : waiting) {
        queue.Prepare(path);
    }
    queue.Discard("d"); // leaving the line lets the next one go
    decoder.Open();
    for (const std::string& path : waiting) {
        queue.Take(path);
    }
    // Read after every path has been taken, so no start is still to come; "d" is missing because
    // it was discarded while in line.
    EXPECT_EQ(decoder.Order(), (std::vector<std::string>{"first", "b", "c", "e", "f", "g"}));
}

TEST_F(CanvasImageDecodeQueueTest, PathNeverPreparedIsReady) {
    CanvasImageDecodeQueue queue(decoder.Function(), 1, pool);
    EXPECT_TRUE(queue.IsReady("never"));
}

TEST_F(CanvasImageDecodeQueueTest, FailedDecodeTakesAsNone) {
    CanvasImageDecodeQueue queue(decoder.Function(), 1, pool);
    queue.Prepare("broken");
    // The exception thrown on the pool thread does not reach the caller: it shows up as a null
    // image, with no bytes left counted.
    EXPECT_EQ(queue.Take("broken"), nullptr);
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

TEST_F(CanvasImageDecodeQueueTest, TakingLowersThePreparedBytesAndThePeakRestartsAtTheCurrentValue) {
    CanvasImageDecodeQueue queue(decoder.Function(), 2, pool);
    queue.Prepare("a");
    queue.Prepare("b");
    ASSERT_TRUE(Testing::Eventually([&] { return queue.IsReady("a") && queue.IsReady("b"); }));
    EXPECT_EQ(queue.PreparedBytes(), 64);
    EXPECT_NE(queue.Take("a"), nullptr);
    EXPECT_EQ(queue.PreparedBytes(), 32);
    // Two images of 32 bytes made a peak of 64. Reading it restarts the peak at the 32 bytes still
    // held for "b".
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), 64);
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), 32); // nothing decoded in between
}

TEST_F(CanvasImageDecodeQueueTest, DiscardingADecodeWaitingForASlotEndsItWithoutDecoding) {
    CanvasImageDecodeQueue queue(decoder.Function(), 1, pool);
    decoder.Close();
    queue.Prepare("first");
    decoder.WaitForStarts(1); // holds the only slot
    queue.Prepare("second");
    queue.Discard("second");
    decoder.Open();
    EXPECT_NE(queue.Take("first"), nullptr);
    queue.Prepare("third"); // runs after the discarded one has left the pool
    EXPECT_NE(queue.Take("third"), nullptr);
    EXPECT_FALSE(decoder.Called("second"));
}

TEST_F(CanvasImageDecodeQueueTest, DiscardingAFinishedDecodeReleasesItsBytesAtOnce) {
    CanvasImageDecodeQueue queue(decoder.Function(), 1, pool);
    queue.Prepare("a");
    ASSERT_TRUE(Testing::Eventually([&] { return queue.IsReady("a"); }));
    ASSERT_EQ(queue.PreparedBytes(), 32);
    // The count is checked without polling, so the bytes must be gone by the time Discard returns.
    queue.Discard("a");
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

TEST_F(CanvasImageDecodeQueueTest, DecodeFinishingAfterItsDiscardIsReleasedByTheFinishingThread) {
    {
        CanvasImageDecodeQueue queue(decoder.Function(), 1, pool);
        decoder.Close();
        queue.Prepare("late");
        decoder.WaitForStarts(1); // past the cancellation checks: it will produce an image
        queue.Discard("late");
        decoder.Open();
        // The peak shows that the late image was made and counted...
        std::int64_t peak = 0;
        // Each read restarts the peak, so the value is kept in the same step that tests it; a
        // second read could already give 0.
        Testing::Eventually([&] { return (peak = queue.TakePeakPreparedPixelBytes()) != 0; });
        EXPECT_EQ(peak, 32);
        // ...and the finishing thread released it again.
        EXPECT_TRUE(Testing::Eventually([&] { return queue.PreparedBytes() == 0; }));
    } // the leak checker sees any image that was not released
}

TEST_F(CanvasImageDecodeQueueTest, DisposeDiscardsEverythingPending) {
    CanvasImageDecodeQueue queue(decoder.Function(), 2, pool);
    queue.Prepare("a");
    queue.Prepare("b");
    // The gate is open, so each decode may be waiting, running or finished here; the outcome has
    // to be the same in all three states.
    queue.Dispose();
    EXPECT_TRUE(queue.IsReady("a"));
    EXPECT_EQ(queue.Take("a"), nullptr);
}

TEST(CanvasImageDecodeRasterTest, UnreadableBytesAndDamagedPixelsFailAsInvalidData) {
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(PngCodec::Encode(4, 4, std::vector<std::uint8_t>(64, 255).data(), 16, png, error)) << error;
    // Only the contents of the first IDAT chunk are altered. The header stays readable, so
    // decoding gets past opening the image and fails at the pixels, which gives the second
    // message.
    const std::vector<std::uint8_t> damaged = Testing::WithDamagedPixelData(png);
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {{{1, 2, 3, 4}, "Could not decode the image: "}, {damaged, "Could not decode the image's pixels: "}};
    for (const auto& c : cases) {
        try {
            CanvasImageDecodeQueue::DecodeRaster(c.bytes);
            ADD_FAILURE() << "decoded: " << c.message;
        } catch (const Framework::Core::InvalidDataError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.substr(0, std::string(c.message).size()), c.message);
            EXPECT_GT(text.size(), std::string(c.message).size() + 1) << "the decoder's reason follows";
        }
    }
}

TEST(CanvasImageDecodeQueueRecordTest, PendingDecodeComparesByItsParts) {
    CanvasImageDecodeQueue::PendingDecode a{std::make_shared<CanvasImageDecodeQueue::DecodeTask>(),
                                            std::make_shared<CancellationSource>()};
    CanvasImageDecodeQueue::PendingDecode b = a;
    EXPECT_EQ(a, b);
    // A new source in the same initial state still makes the records unequal: what counts is which
    // object is held.
    b.Cancellation = std::make_shared<CancellationSource>();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.ToString().rfind("PendingDecode { Decode = ", 0), 0u);
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
