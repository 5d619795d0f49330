/*
 * Works out which renderer kinds to try after a device is lost, and words the error for when none
 * of them worked. The platform and the explicit kind are kept from construction, and OrderAfter
 * asks BackendSelector for the platform order on each call.
 */
#include "desktop/graphics_recovery_coordinator.hpp"

namespace Vinesnap::Desktop {

// The base class is built before the members, so MessageFor reads the list before it is moved into
// tried_.
GraphicsRecoveryFailedException::GraphicsRecoveryFailedException(std::vector<GraphicsBackendKind> tried,
                                                                 std::exception_ptr inner)
    : std::runtime_error(MessageFor(tried)), tried_(std::move(tried)), inner_(std::move(inner)) {}

std::string GraphicsRecoveryFailedException::MessageFor(const std::vector<GraphicsBackendKind>& tried) {
    std::string kinds;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        kinds += (i == 0 ? "" : ", ") + Platform::KindName(tried[i]);
    }
    return "No renderer replaced the lost device (tried " + kinds + ").";
}

GraphicsRecoveryCoordinator::GraphicsRecoveryCoordinator(std::string platform,
                                                         std::optional<GraphicsBackendKind> explicitKind)
    : platform_(std::move(platform)), explicitKind_(explicitKind) {}

std::vector<GraphicsBackendKind> GraphicsRecoveryCoordinator::OrderAfter(GraphicsBackendKind lost) const {
    const std::vector<GraphicsBackendKind> platformOrder = BackendSelector::PreferenceOrder(platform_, explicitKind_);
    if (explicitKind_) {
        return platformOrder;
    }
    // The lost kind leads even if the platform order lacks it, and the loop skips it so that it is
    // not tried twice: losing B from A, B, C gives B, A, C.
    std::vector<GraphicsBackendKind> order{lost};
    for (const GraphicsBackendKind kind : platformOrder) {
        if (kind != lost) {
            order.push_back(kind);
        }
    }
    return order;
}

} // namespace Vinesnap::Desktop
