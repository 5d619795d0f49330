/*
 * Tests what happens after a graphics device is lost: the order in which kinds are tried again,
 * and the release of the old device around that. Recover gets fake create and validate functions,
 * and the fake devices write to one shared log, so a test can read creation and release as a
 * single sequence. Lost builds the selection to recover from, and Create decides which kinds can
 * still be made.
 */
#include "desktop/graphics_recovery_coordinator.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

using Kind = GraphicsBackendKind;
using Platform::AggregateError;
using Platform::CandidateLifetime;
using Platform::IDisposable;

// Without a forced kind, the lost one moves to the front and the others keep the platform's order.
// On windows that order is Vulkan, Angle, OpenGL, Software, so losing OpenGL gives OpenGL, Vulkan,
// Angle, Software. With a forced kind nothing else is tried, not even Software.
TEST(GraphicsRecoveryCoordinatorTest, OrderAfterPutsTheLostKindFirstOrKeepsTheForcedKindAlone) {
    struct Case {
        const char* platform;
        std::optional<Kind> explicitKind;
        Kind lost;
        std::vector<Kind> order;
    };
    for (const Case& c : {
             Case{"linux", std::nullopt, Kind::Vulkan, {Kind::Vulkan, Kind::OpenGL, Kind::Software}},
             Case{"linux", std::nullopt, Kind::OpenGL, {Kind::OpenGL, Kind::Vulkan, Kind::Software}},
             Case{"linux", std::nullopt, Kind::Software, {Kind::Software, Kind::Vulkan, Kind::OpenGL}},
             Case{"linux", Kind::Vulkan, Kind::Vulkan, {Kind::Vulkan}},
             Case{"linux", Kind::Software, Kind::Software, {Kind::Software}},
             Case{"windows", std::nullopt, Kind::OpenGL, {Kind::OpenGL, Kind::Vulkan, Kind::Angle, Kind::Software}},
             Case{"windows", std::nullopt, Kind::Angle, {Kind::Angle, Kind::Vulkan, Kind::OpenGL, Kind::Software}},
             Case{"windows", std::nullopt, Kind::Vulkan, {Kind::Vulkan, Kind::Angle, Kind::OpenGL, Kind::Software}},
         }) {
        EXPECT_EQ(GraphicsRecoveryCoordinator(c.platform, c.explicitKind).OrderAfter(c.lost), c.order)
            << c.platform << " losing " << Platform::KindName(c.lost);
    }
}

// A device that notes what happens to it, in one log shared with the create and validate fakes.
struct NotedDevice final : IDisposable {
    // The log is held by reference and has to outlive the device, which still writes to it on
    // release.
    NotedDevice(std::string name, std::vector<std::string>& log, bool stuck)
        : name(std::move(name)), log(log), stuck(stuck) {}
    void Dispose() override {
        // Noted before the throw, so a release that fails still shows in the log.
        log.push_back("dispose " + name);
        if (stuck) {
            throw std::runtime_error("stuck");
        }
    }
    std::string name;
    std::vector<std::string>& log;
    bool stuck;
};

class GraphicsRecoveryRecoverTest : public ::testing::Test {
protected:
    // The lost selection of a kind, its release failing when stuck.
    GraphicsSelection<NotedDevice> Lost(Kind kind, bool stuck = false) {
        GraphicsSelection<NotedDevice> selection;
        selection.Lifetime = std::make_unique<CandidateLifetime>();
        // The lifetime owns the device and the selection only points at it, so the pointer is good
        // just as long as the lifetime keeps the object.
        selection.Device = &selection.Lifetime->Own(std::make_unique<NotedDevice>("lost", log, stuck));
        selection.Kind = kind;
        return selection;
    }
    BackendSelector::Create<NotedDevice> Create(std::vector<Kind> working) {
        // The list is captured by value because the parameter is gone once Create returns. A kind
        // outside it throws before anything is owned, but after its attempt has been logged.
        return [this, working](Kind kind, CandidateLifetime& lifetime) -> NotedDevice& {
            log.push_back("create " + Platform::KindName(kind));
            if (std::find(working.begin(), working.end(), kind) == working.end()) {
                throw std::runtime_error(Platform::KindName(kind) + " is gone");
            }
            return lifetime.Own(std::make_unique<NotedDevice>(Platform::KindName(kind), log, false));
        };
    }
    // Accepts each device, so in these tests only creation decides whether a kind works.
    static void Validate(NotedDevice&) {}

    std::vector<std::string> log;
    GraphicsRecoveryCoordinator coordinator{"linux", std::nullopt};
};

// The lost kind is tried again first, so Vulkan appears in the log and its error is kept in
// Failures. OpenGL then succeeds, which ends the search before Software. The caller's selection is
// left without a device.
TEST_F(GraphicsRecoveryRecoverTest, TheLostDeviceGoesBeforeTheFirstReplacementIsMade) {
    GraphicsSelection<NotedDevice> lost = Lost(Kind::Vulkan);
    GraphicsSelection<NotedDevice> replaced = coordinator.Recover<NotedDevice>(&lost, Create({Kind::OpenGL}), Validate);
    EXPECT_EQ(log, (std::vector<std::string>{"dispose lost", "create Vulkan", "create OpenGL"}));
    EXPECT_EQ(replaced.Kind, Kind::OpenGL);
    ASSERT_EQ(replaced.Failures.size(), 1u);
    EXPECT_EQ(replaced.Failures[0].Message(), "Vulkan is gone");
    EXPECT_EQ(lost.Device, nullptr);
    replaced.Dispose();
}

// Each of the three kinds tried leaves one error. When the old device's release fails too, that
// error is added behind them, making four, so the renderer failures still come first.
TEST_F(GraphicsRecoveryRecoverTest, NoKindLeftRaisesTheKindsTriedWithTheLoopsFailureAndTheStuckReleaseLast) {
    for (const bool stuck : {false, true}) {
        GraphicsSelection<NotedDevice> lost = Lost(Kind::OpenGL, stuck);
        try {
            coordinator.Recover<NotedDevice>(&lost, Create({}), Validate);
            ADD_FAILURE();
        } catch (const GraphicsRecoveryFailedException& failed) {
            EXPECT_STREQ(failed.what(), "No renderer replaced the lost device (tried OpenGL, Vulkan, Software).");
            EXPECT_EQ(failed.Tried(), (std::vector<Kind>{Kind::OpenGL, Kind::Vulkan, Kind::Software}));
            try {
                // The inner failure is held as an exception pointer, and rethrowing it is the way
                // to reach its type and contents. Another type would pass the handler below and
                // fail the test.
                std::rethrow_exception(failed.Inner());
            } catch (const AggregateError& inner) {
                // Searching backwards from position 0 can match only at the start, so this tests
                // the prefix and leaves the rest of the message open.
                EXPECT_EQ(std::string(inner.what()).rfind("No desktop renderer completed its validation frame. ", 0),
                          0u);
                ASSERT_EQ(inner.InnerErrors().size(), stuck ? 4u : 3u);
                if (stuck) {
                    EXPECT_EQ(Platform::MessageOf(inner.InnerErrors().back()), "Native candidate cleanup failed.");
                }
            }
        }
    }
    // A null selection is refused with an argument error that names the parameter, not with the
    // recovery exception.
    try {
        coordinator.Recover<NotedDevice>(nullptr, Create({}), Validate);
        ADD_FAILURE();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "lost");
    }
}

// The old device throws on release, yet Software is made anew and Failures stays empty: once a
// replacement exists, the failed release is not reported.
TEST_F(GraphicsRecoveryRecoverTest, AStuckReleaseIsForgottenWhenAReplacementIsFound) {
    GraphicsSelection<NotedDevice> lost = Lost(Kind::Software, true);
    GraphicsSelection<NotedDevice> replaced =
        coordinator.Recover<NotedDevice>(&lost, Create({Kind::Software}), Validate);
    EXPECT_EQ(replaced.Kind, Kind::Software);
    EXPECT_TRUE(replaced.Failures.empty());
    replaced.Dispose();
}

} // namespace
} // namespace Vinesnap::Desktop
