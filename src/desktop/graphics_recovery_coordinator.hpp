#pragma once

#include "desktop/backend_selector.hpp"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vinesnap::Desktop {

// No kind of the recovery order replaced a lost device: the kinds tried, in order, and the
// failure of the attempt loop (with the failure to release the lost device after it, if any).
class GraphicsRecoveryFailedException : public std::runtime_error {
public:
    GraphicsRecoveryFailedException(std::vector<GraphicsBackendKind> tried, std::exception_ptr inner);

    const std::vector<GraphicsBackendKind>& Tried() const { return tried_; }
    const std::exception_ptr& Inner() const { return inner_; }

    // "No renderer replaced the lost device (tried <kinds joined with ', '>)."
    static std::string MessageFor(const std::vector<GraphicsBackendKind>& tried);

private:
    std::vector<GraphicsBackendKind> tried_;
    std::exception_ptr inner_;
};

// Chooses the replacement of a lost graphics device with the start-up attempt loop and another
// order: the lost kind first. Made once per run with the platform and the --renderer kind.
// Recovery neither runs the OpenGL probe nor touches the renderer marker.
class GraphicsRecoveryCoordinator {
public:
    GraphicsRecoveryCoordinator(std::string platform, std::optional<GraphicsBackendKind> explicitKind);

    // With an explicit kind that kind alone; otherwise the lost kind, then the rest of the
    // platform order in its order.
    std::vector<GraphicsBackendKind> OrderAfter(GraphicsBackendKind lost) const;

    // Releases the lost selection (a failure there is kept) and selects again. Throws
    // GraphicsRecoveryFailedException when no kind passes, and Framework::Core::ArgumentError
    // naming "lost" without a lost selection.
    template <class TDevice>
    GraphicsSelection<TDevice> Recover(GraphicsSelection<TDevice>* lost, const BackendSelector::Create<TDevice>& create,
                                       const BackendSelector::Validate<TDevice>& validate) const {
        if (lost == nullptr) {
            throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'lost')", "lost");
        }
        const std::vector<GraphicsBackendKind> order = OrderAfter(lost->Kind);
        std::exception_ptr cleanup;
        try {
            lost->Dispose();
        } catch (...) {
            cleanup = std::current_exception();
        }
        lost->Lifetime.reset();
        try {
            return BackendSelector::Attempt<TDevice>(order, create, validate);
        } catch (const Platform::AggregateError& failed) {
            std::exception_ptr inner = std::current_exception();
            if (cleanup) {
                std::vector<std::exception_ptr> all = failed.InnerErrors();
                all.push_back(cleanup);
                inner = std::make_exception_ptr(Platform::AggregateError(failed.what(), std::move(all)));
            }
            throw GraphicsRecoveryFailedException(order, inner);
        }
    }

private:
    std::string platform_;
    std::optional<GraphicsBackendKind> explicitKind_;
};

} // namespace Vinesnap::Desktop
