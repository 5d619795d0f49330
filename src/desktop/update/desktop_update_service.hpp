#pragma once

#include "core/framework/platform/update_service.hpp"

namespace Vinesnap::Desktop::Update {

// The game's update service: the run's release check (UpdateChecker) behind the foundation's
// interface.
class DesktopUpdateService final : public Framework::Platform::IUpdateService {
public:
    void StartIfNeeded() override;
    bool TryConsumeUpdate(Framework::Platform::UpdateInfo& update) override;
    // The host's shutdown: a request still in flight ends.
    void Cancel();
};

} // namespace Vinesnap::Desktop::Update
