#include "canvas/cpu/raster_workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Vinesnap::Rendering::Canvas {
namespace {

// Counts how often each piece ran.
struct Tally {
    explicit Tally(int pieces) : runs(static_cast<std::size_t>(pieces)) {}
    static void Count(void* context, int piece) {
        static_cast<Tally*>(context)->runs[static_cast<std::size_t>(piece)].fetch_add(1);
    }
    bool EachOnce() const {
        for (const auto& r : runs) {
            if (r.load() != 1) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::atomic<int>> runs;
};

struct RunCase {
    int helpers, pieces, threads;
};

class RasterWorkersRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RasterWorkersRunTest, RunsEveryPieceExactlyOnceBeforeItReturns) {
    const RunCase& c = GetParam();
    RasterWorkers workers(c.helpers);
    // Many calls in a row: helpers that come late to one call must not take pieces of the next.
    for (int call = 0; call < 200; ++call) {
        Tally tally(c.pieces);
        workers.Run(c.pieces, c.threads, &Tally::Count, &tally);
        ASSERT_TRUE(tally.EachOnce()) << "call " << call;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RasterWorkersRunTest,
                         ::testing::Values(RunCase{0, 5, 8}, RunCase{3, 1, 4}, RunCase{3, 2, 4}, RunCase{7, 40, 8},
                                           RunCase{7, 40, 2}, RunCase{15, 3, 16}, RunCase{4, 64, 1}));

TEST(RasterWorkersTest, CallersOnTwoThreadsAtOnceBothGetEveryPieceDone) {
    RasterWorkers workers(4);
    std::atomic<bool> failed{false};
    auto caller = [&] {
        for (int call = 0; call < 300; ++call) {
            Tally tally(17);
            workers.Run(17, 5, &Tally::Count, &tally);
            if (!tally.EachOnce()) {
                failed = true;
            }
        }
    };
    std::thread other(caller);
    caller();
    other.join();
    EXPECT_FALSE(failed.load());
}

// Each piece waits (a few seconds at most) until `wanted` pieces run side by side.
struct Meeting {
    explicit Meeting(int wanted) : wanted(wanted) {}
    static void Piece(void* context, int) {
        auto& m = *static_cast<Meeting*>(context);
        const int now = m.inside.fetch_add(1) + 1;
        int most = m.most.load();
        while (now > most && !m.most.compare_exchange_weak(most, now)) {
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m.most.load() < m.wanted && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        m.inside.fetch_sub(1);
    }
    const int wanted;
    std::atomic<int> inside{0}, most{0};
};

TEST(RasterWorkersTest, PiecesRunOnSeveralThreadsAtOnceWhenHelpersAreThere) {
    RasterWorkers workers(3);
    Meeting meeting(2);
    workers.Run(4, 4, &Meeting::Piece, &meeting);
    EXPECT_GE(meeting.most.load(), 2);
    EXPECT_LE(meeting.most.load(), 4);
}

// The helpers wake one another: every helper a call invites joins it, however many there are,
// call after call, also when some slept between the calls and others had just drawn.
TEST(RasterWorkersTest, EveryInvitedHelperJoinsTheCall) {
    RasterWorkers workers(15);
    for (const int threads : {16, 8, 16, 3, 11}) {
        Meeting meeting(threads);
        workers.Run(threads, threads, &Meeting::Piece, &meeting);
        EXPECT_EQ(meeting.most.load(), threads) << threads << " threads";
        std::this_thread::sleep_for(std::chrono::milliseconds(threads == 8 ? 5 : 0));
    }
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
