/*
 * Checks how an owner of disposable objects and release functions lets them go: in reverse order,
 * past failures, and only once. Fake resources write their names to a shared log as they are
 * disposed, so the log shows the order and the collected error shows which of them failed.
 */
#include "desktop_platform/graphics/candidate_lifetime.hpp"

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/argument_error.hpp"
#include "desktop_platform/platform_errors.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

class Resource final : public IDisposable {
public:
    Resource(std::vector<std::string>& log, std::string name, bool fails = false)
        : log_(log), name_(std::move(name)), fails_(fails) {}
    // Logs before it throws, so a failing release still shows up in the order.
    void Dispose() override {
        log_.push_back(name_);
        if (fails_) {
            throw std::runtime_error(name_ + " would not go");
        }
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool fails_;
};

TEST(CandidateLifetimeTest, ReleasesLastFirstAndPastAFailure) {
    std::vector<std::string> log;
    CandidateLifetime lifetime;
    lifetime.Own(std::make_unique<Resource>(log, "window"));
    lifetime.Own(std::make_unique<Resource>(log, "context", true));
    // A plain function takes its place in the same order as the owned objects.
    lifetime.OwnRelease([&log] { log.push_back("surface"); });
    lifetime.Own(std::make_unique<Resource>(log, "texture", true));

    try {
        lifetime.Dispose();
        FAIL() << "the failures were not reported";
    } catch (const AggregateError& error) {
        EXPECT_EQ(std::string(error.what()), "Native candidate cleanup failed.");
        // Both failures are gathered into one error instead of the first one ending the clean-up.
        ASSERT_EQ(error.InnerErrors().size(), 2u);
        EXPECT_EQ(MessageOf(error.InnerErrors()[0]), "texture would not go") << "in release order";
        EXPECT_EQ(MessageOf(error.InnerErrors()[1]), "context would not go");
    }
    // All four names appear although texture, the first to go, already threw.
    EXPECT_EQ(log, (std::vector<std::string>{"texture", "surface", "context", "window"}));

    lifetime.Dispose();
    EXPECT_EQ(log.size(), 4u) << "a second dispose does nothing";
    EXPECT_THROW(lifetime.Own(std::make_unique<Resource>(log, "late")), Rendering::Canvas::ObjectDisposedError);
    // An empty pointer is refused when it is handed over, not later during release.
    EXPECT_THROW(CandidateLifetime().Own(std::unique_ptr<Resource>()), Framework::Core::ArgumentError);
}

TEST(CandidateLifetimeTest, NativeReleaseRunsOnce) {
    int released = 0;
    NativeRelease release([&released] { ++released; });
    release.Dispose();
    release.Dispose();
    EXPECT_EQ(released, 1);
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
