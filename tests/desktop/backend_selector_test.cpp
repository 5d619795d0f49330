/*
 * Checks how a graphics backend is chosen: a platform name or an explicit kind becomes an ordered
 * list, and the kinds are tried in turn until one is both created and validated. The attempts run
 * on fakes whose callbacks and devices write to one shared log, so the order of its entries proves
 * the order of creation, validation and release. Rejected kinds are collected as failures, which
 * travel with the selection or, when no kind is left, with the error thrown.
 */
#include "desktop/backend_selector.hpp"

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

// An explicit kind replaces the whole list and is not checked against the platform: Metal is
// accepted on windows, and a platform without a list of its own still works. Without an explicit
// kind such a platform throws, with its name as the message.
TEST(BackendSelectorTest, PreferenceOrderPerPlatformOrTheExplicitKindAlone) {
    struct Case {
        const char* platform;
        std::optional<Kind> explicitKind;
        std::vector<Kind> expected;
    };
    for (const Case& c : {
             Case{"windows", std::nullopt, {Kind::Vulkan, Kind::Angle, Kind::OpenGL, Kind::Software}},
             Case{"linux", std::nullopt, {Kind::Vulkan, Kind::OpenGL, Kind::Software}},
             Case{"macos", std::nullopt, {Kind::Metal, Kind::OpenGL, Kind::Software}},
             Case{"windows", Kind::Metal, {Kind::Metal}},
             Case{"amiga", Kind::Software, {Kind::Software}},
         }) {
        EXPECT_EQ(BackendSelector::PreferenceOrder(c.platform, c.explicitKind), c.expected) << c.platform;
    }
    try {
        BackendSelector::PreferenceOrder("amiga", std::nullopt);
        FAIL();
    } catch (const Platform::PlatformNotSupportedError& error) {
        EXPECT_EQ(std::string(error.what()), "amiga");
    }
}

// The match is case-sensitive, and two spellings lead to OpenGL. The word auto gives no kind,
// which PreferenceOrder takes as a request for the platform's own list. Empty text is an error and
// does not count as auto.
TEST(BackendSelectorTest, RendererOptionNamesAKindInLowerCaseOnly) {
    struct Case {
        const char* value;
        std::optional<Kind> expected;
    };
    for (const Case& c : {Case{"auto", std::nullopt}, Case{"vulkan", Kind::Vulkan}, Case{"angle", Kind::Angle},
                          Case{"gl", Kind::OpenGL}, Case{"opengl", Kind::OpenGL}, Case{"software", Kind::Software},
                          Case{"metal", Kind::Metal}}) {
        EXPECT_EQ(BackendSelector::ParseRendererOption(c.value), c.expected) << c.value;
    }
    for (const char* bad : {"OpenGL", "Software", "d3d", ""}) {
        try {
            BackendSelector::ParseRendererOption(bad);
            ADD_FAILURE() << bad;
        } catch (const Framework::Core::ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Unknown SDL renderer '") + bad + "'.");
        }
    }
}

struct FakeDevice final : IDisposable {
    FakeDevice(Kind k, std::vector<std::string>& log) : kind(k), log_(log) {}
    // The entry is written before the throw, so a release that fails still shows up in the log.
    void Dispose() override {
        log_.push_back("dispose " + Platform::KindName(kind));
        if (failsToDispose) {
            throw std::runtime_error("stuck");
        }
    }
    Kind kind;
    bool failsToDispose = false;
    // Refers to the log inside Fakes, so the Fakes object must outlive its devices, including the
    // one a selection still holds.
    std::vector<std::string>& log_;
};

// create fails for kinds in `createFails`, validate for those in `validateFails`.
struct Fakes {
    std::vector<Kind> createFails;
    std::vector<Kind> validateFails;
    std::vector<Kind> stuck; // their release fails
    std::vector<std::string> log;

    static bool Has(const std::vector<Kind>& kinds, Kind k) {
        return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
    }

    // The returned callback captures this, so the Fakes object must stay alive and in place while
    // an attempt runs.
    BackendSelector::Create<FakeDevice> Create() {
        return [this](Kind kind, CandidateLifetime& lifetime) -> FakeDevice& {
            log.push_back("create " + Platform::KindName(kind));
            // Ownership passes to the lifetime before anything can throw. That is how a device
            // whose creation fails afterwards still gets released, seen as "dispose Vulkan" right
            // after "create Vulkan".
            FakeDevice& device = lifetime.Own(std::make_unique<FakeDevice>(kind, log));
            device.failsToDispose = Has(stuck, kind);
            if (Has(createFails, kind)) {
                throw std::runtime_error(Platform::KindName(kind) + " has no driver");
            }
            return device;
        };
    }
    // Returning normally accepts the device; throwing rejects it, and the message becomes the
    // recorded reason.
    BackendSelector::Validate<FakeDevice> Validate() {
        return [this](FakeDevice& device) {
            log.push_back("validate " + Platform::KindName(device.kind));
            if (Has(validateFails, device.kind)) {
                throw std::runtime_error("black frame");
            }
        };
    }
};

TEST(BackendSelectorTest, FirstKindThatCreatesAndValidatesWins) {
    Fakes fakes;
    const std::vector<Kind> order{Kind::Vulkan, Kind::OpenGL, Kind::Software};
    auto selection = BackendSelector::Attempt<FakeDevice>(order, fakes.Create(), fakes.Validate());
    EXPECT_EQ(selection.Kind, Kind::Vulkan);
    EXPECT_TRUE(selection.Failures.empty());
    EXPECT_EQ(fakes.log, (std::vector<std::string>{"create Vulkan", "validate Vulkan"})) << "later kinds untouched";
    // The winner stays alive until the selection is disposed, so its release is the last log
    // entry.
    selection.Dispose();
    EXPECT_EQ(fakes.log.back(), "dispose Vulkan");
}

TEST(BackendSelectorTest, RejectedKindsAreReleasedAndListedInOrder) {
    Fakes fakes;
    // Three outcomes in one run: Vulkan fails while being created, OpenGL fails validation and
    // then its release as well, and Software wins.
    fakes.createFails = {Kind::Vulkan};
    fakes.validateFails = {Kind::OpenGL};
    fakes.stuck = {Kind::OpenGL};
    int afterFailure = 0;
    const std::vector<Kind> order{Kind::Vulkan, Kind::OpenGL, Kind::Software};
    auto selection =
        BackendSelector::Attempt<FakeDevice>(order, fakes.Create(), fakes.Validate(), [&] { ++afterFailure; });

    EXPECT_EQ(selection.Kind, Kind::Software);
    // The callback runs once for each rejected kind, not once for each failure entry: two calls
    // against three entries below.
    EXPECT_EQ(afterFailure, 2);
    EXPECT_EQ(fakes.log,
              (std::vector<std::string>{"create Vulkan", "dispose Vulkan", "create OpenGL", "validate OpenGL",
                                        "dispose OpenGL", "create Software", "validate Software"}))
        << "each rejected candidate is released before the next is tried";
    // Vulkan adds one entry and OpenGL two, first its validation error and then the failed
    // cleanup. A release that throws does not stop the search.
    ASSERT_EQ(selection.Failures.size(), 3u);
    EXPECT_EQ(selection.Failures[0].Kind, Kind::Vulkan);
    EXPECT_EQ(selection.Failures[0].Message(), "Vulkan has no driver");
    EXPECT_EQ(selection.Failures[1].Kind, Kind::OpenGL);
    EXPECT_EQ(selection.Failures[1].Message(), "black frame");
    EXPECT_EQ(selection.Failures[2].Kind, Kind::OpenGL) << "the failed cleanup is a second entry for the kind";
    EXPECT_EQ(selection.Failures[2].Message(), "Native candidate cleanup failed.");
}

TEST(BackendSelectorTest, NoKindLeftFailsWithTheListPassedOver) {
    Fakes fakes;
    fakes.createFails = {Kind::Vulkan, Kind::Metal};
    const std::vector<Kind> order{Kind::Vulkan, Kind::Metal};
    try {
        BackendSelector::Attempt<FakeDevice>(order, fakes.Create(), fakes.Validate());
        FAIL();
    } catch (const AggregateError& error) {
        // The message lists each kind with its reason in the order tried, and the inner errors
        // keep that order too.
        EXPECT_EQ(std::string(error.what()), "No desktop renderer completed its validation frame. Passed over: "
                                             "Vulkan (Vulkan has no driver), Metal (Metal has no driver)");
        ASSERT_EQ(error.InnerErrors().size(), 2u);
        EXPECT_EQ(Platform::MessageOf(error.InnerErrors()[1]), "Metal has no driver");
    }
    try {
        // With nothing to try the same error is thrown, with an empty list after the colon and no
        // inner errors.
        BackendSelector::Attempt<FakeDevice>(std::vector<Kind>{}, fakes.Create(), fakes.Validate());
        FAIL();
    } catch (const AggregateError& error) {
        EXPECT_EQ(std::string(error.what()), "No desktop renderer completed its validation frame. Passed over: ");
        EXPECT_TRUE(error.InnerErrors().empty());
    }
}

TEST(BackendSelectorTest, MissingCreateOrValidateIsAnArgumentError) {
    Fakes fakes;
    const std::vector<Kind> order{Kind::Software};
    // A default-constructed callback stands for a missing one; each row leaves out one of the two
    // and names the parameter expected in the error.
    for (const auto& [create, validate, named] :
         {std::tuple{BackendSelector::Create<FakeDevice>(), fakes.Validate(), "create"},
          std::tuple{fakes.Create(), BackendSelector::Validate<FakeDevice>(), "validate"}}) {
        try {
            BackendSelector::Attempt<FakeDevice>(order, create, validate);
            ADD_FAILURE() << named;
        } catch (const Framework::Core::ArgumentError& error) {
            EXPECT_EQ(error.ParamName(), named);
        }
    }
    // Both arguments are checked before the first candidate: even with create present and only
    // validate missing, nothing was created.
    EXPECT_TRUE(fakes.log.empty());
}

} // namespace
} // namespace Vinesnap::Desktop
