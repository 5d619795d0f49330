#pragma once

#include "core/framework/core/argument_error.hpp"
#include "desktop_platform/graphics/candidate_lifetime.hpp"
#include "desktop_platform/graphics/graphics_backend_kind.hpp"
#include "desktop_platform/platform_errors.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Desktop {

using Platform::GraphicsBackendKind;

// One kind passed over, with the failure that rejected it.
struct RendererFailure {
    GraphicsBackendKind Kind = GraphicsBackendKind::Software;
    std::exception_ptr Failure;

    std::string Message() const { return Platform::MessageOf(Failure); }
    friend bool operator==(const RendererFailure& a, const RendererFailure& b) {
        return a.Kind == b.Kind && a.Failure == b.Failure;
    }
};

// The device that won, with its native resources, its kind and the kinds passed over before it
// (in the order they were rejected). Disposing it releases the lifetime, which releases the device.
template <class TDevice> struct GraphicsSelection {
    std::unique_ptr<Platform::CandidateLifetime> Lifetime;
    TDevice* Device = nullptr;
    std::vector<RendererFailure> Failures;
    GraphicsBackendKind Kind = GraphicsBackendKind::Software;

    void Dispose() {
        Device = nullptr;
        if (Lifetime) {
            Lifetime->Dispose();
        }
    }
};

// Chooses the graphics device: the kinds to try for a platform (or the one kind the command line
// forces), tried one after another until one is created and passes its validation frame; every
// rejected candidate's native resources are released before the next is tried.
class BackendSelector {
public:
    BackendSelector() = delete;

    // "windows": Vulkan, Angle, OpenGL, Software; "linux": Vulkan, OpenGL, Software; "macos":
    // Metal, OpenGL, Software. An explicit kind alone, whatever the platform. Another platform
    // without an explicit kind throws Platform::PlatformNotSupportedError with its name.
    static std::vector<GraphicsBackendKind> PreferenceOrder(std::string_view platform,
                                                            std::optional<GraphicsBackendKind> explicitKind);

    // The explicit kind of a --renderer value: none for "auto"; throws Framework::Core::ArgumentError
    // "Unknown SDL renderer '<value>'." for a value outside the table.
    static std::optional<GraphicsBackendKind> ParseRendererOption(std::string_view value);

    // The message of the error that ends a selection with no kind left.
    static std::string NoRendererMessage(std::span<const RendererFailure> failures);

    template <class TDevice> using Create = std::function<TDevice&(GraphicsBackendKind, Platform::CandidateLifetime&)>;
    template <class TDevice> using Validate = std::function<void(TDevice&)>;

    // The first kind of the order whose create and validate both return. A failure of either is
    // recorded, the candidate's lifetime released (a failing release is recorded as a second entry
    // for the kind), and afterFailure called. With no kind left throws Platform::AggregateError
    // (NoRendererMessage) whose inner errors are the failures in order. Throws
    // Framework::Core::ArgumentError naming "create" or "validate" when either is missing.
    template <class TDevice>
    static GraphicsSelection<TDevice> Attempt(std::span<const GraphicsBackendKind> order, const Create<TDevice>& create,
                                              const Validate<TDevice>& validate,
                                              const std::function<void()>& afterFailure = nullptr) {
        if (!create) {
            throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'create')", "create");
        }
        if (!validate) {
            throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'validate')", "validate");
        }
        std::vector<RendererFailure> failures;
        for (const GraphicsBackendKind kind : order) {
            auto lifetime = std::make_unique<Platform::CandidateLifetime>();
            try {
                TDevice& device = create(kind, *lifetime);
                validate(device);
                return GraphicsSelection<TDevice>{std::move(lifetime), &device, std::move(failures), kind};
            } catch (...) {
                failures.push_back({kind, std::current_exception()});
            }
            try {
                lifetime->Dispose();
            } catch (...) {
                failures.push_back({kind, std::current_exception()});
            }
            lifetime.reset();
            if (afterFailure) {
                afterFailure();
            }
        }
        std::vector<std::exception_ptr> inner;
        for (const RendererFailure& failure : failures) {
            inner.push_back(failure.Failure);
        }
        throw Platform::AggregateError(NoRendererMessage(failures), std::move(inner));
    }
};

} // namespace Vinesnap::Desktop
