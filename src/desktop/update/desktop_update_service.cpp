/*
 * Forwards each call to the static functions of UpdateChecker and keeps no state of its own, so it
 * adds no ordering or locking.
 */
#include "desktop/update/desktop_update_service.hpp"

#include "desktop/update/update_checker.hpp"

namespace Vinesnap::Desktop::Update {

void DesktopUpdateService::StartIfNeeded() {
    UpdateChecker::StartIfNeeded();
}

bool DesktopUpdateService::TryConsumeUpdate(Framework::Platform::UpdateInfo& update) {
    return UpdateChecker::TryConsumeUpdate(update);
}

void DesktopUpdateService::Cancel() {
    UpdateChecker::Cancel();
}

} // namespace Vinesnap::Desktop::Update
