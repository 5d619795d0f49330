/*
 * Feeds the host loop hand-written clock readings and checks how many updates and draws come out.
 * The first test walks a table: each case gets a new loop, and its passes go to that loop in
 * order, so a later pass depends on time left over from earlier ones. The other tests cover
 * pausing, re-priming and missing callbacks.
 */
#include "desktop/sdl_host_loop.hpp"

#include "core/framework/core/argument_error.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

constexpr std::int64_t Ms = 10000; // 100-nanosecond ticks

struct Pass {
    std::int64_t now;
    int updates;
    int draws;
};

struct LoopCase {
    const char* name;
    std::vector<Pass> passes;
    int pauseAfterUpdate = 0; // the update with this number pauses the loop
};

TEST(SdlHostLoopTest, AdvanceRunsFixedStepsAndOneDrawAfterThem) {
    // In the third row the 10 ms of the second pass are carried over, so the pass at 20 ms has
    // enough for one update. After the 2 s stall the time beyond 30 updates is dropped, or the
    // pass at 2001 ms would run more.
    const std::vector<LoopCase> cases = {
        {"the first call only primes", {{1000 * Ms, 0, 0}}},
        {"one step of time gives one update and a draw", {{0, 0, 0}, {17 * Ms, 1, 1}}},
        {"less than a step gives nothing, the rest is kept", {{0, 0, 0}, {10 * Ms, 0, 0}, {20 * Ms, 1, 1}}},
        {"a 2 s stall gives 30 updates and one draw", {{0, 0, 0}, {2000 * Ms, 30, 1}, {2001 * Ms, 0, 0}}},
        {"a backwards clock gives nothing", {{0, 0, 0}, {100 * Ms, 6, 1}, {50 * Ms, 0, 0}, {60 * Ms, 0, 0}}},
        {"an update that pauses stops the run and draws nothing", {{0, 0, 0}, {100 * Ms, 2, 0}, {200 * Ms, 0, 0}}, 2},
    };
    for (const LoopCase& c : cases) {
        SdlHostLoop loop;
        int totalUpdates = 0;
        int updates = 0;
        int draws = 0;
        std::vector<float> passed;
        const std::function<void(float)> update = [&](float ms) {
            passed.push_back(ms);
            ++updates;
            // This count runs over the whole case, while updates restarts at each pass. It is at
            // least 1 here, so the default pauseAfterUpdate of 0 never pauses.
            if (++totalUpdates == c.pauseAfterUpdate) {
                loop.set_Paused(true);
            }
        };
        const std::function<void()> draw = [&] { ++draws; };
        for (const Pass& pass : c.passes) {
            updates = 0;
            draws = 0;
            EXPECT_EQ(loop.Advance(pass.now, update, draw), pass.updates) << c.name << " at " << pass.now;
            EXPECT_EQ(updates, pass.updates) << c.name;
            EXPECT_EQ(draws, pass.draws) << c.name << " at " << pass.now;
        }
        for (const float ms : passed) {
            EXPECT_EQ(ms, 16.0f) << "each update passes 16 ms, not 16.67";
        }
    }
}

TEST(SdlHostLoopTest, PausedOrReprimedLoopNeverCatchesUp) {
    SdlHostLoop loop;
    int updates = 0;
    const std::function<void(float)> update = [&](float) { ++updates; };
    const std::function<void()> draw = [] {};
    loop.Advance(0, update, draw);
    loop.set_Paused(true);
    EXPECT_EQ(loop.Advance(300 * Ms, update, draw), 0);
    loop.set_Paused(false);
    // Prime makes 10000 ms the new starting point: the next pass sees no time gone, and the one
    // after it sees 17 ms, enough for one step.
    loop.Prime(10000 * Ms); // focus back after a long time away
    EXPECT_EQ(loop.Advance(10000 * Ms, update, draw), 0);
    EXPECT_EQ(loop.Advance(10017 * Ms, update, draw), 1) << "no burst of catch-up updates";
    EXPECT_EQ(updates, 1);
}

TEST(SdlHostLoopTest, MissingUpdateOrDrawIsAnArgumentError) {
    SdlHostLoop loop;
    const std::function<void(float)> update = [](float) {};
    const std::function<void()> draw = [] {};
    try {
        // nullptr becomes an empty std::function. No update is due on a first call, so the throw
        // shows that the arguments are checked before they are needed.
        loop.Advance(0, nullptr, draw);
        FAIL();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "update");
    }
    try {
        loop.Advance(0, update, nullptr);
        FAIL();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "draw");
    }
}

} // namespace
} // namespace Vinesnap::Desktop
