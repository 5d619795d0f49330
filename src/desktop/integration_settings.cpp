/*
 * Returns three service settings fixed at compile time: a macro the build leaves undefined gets
 * its default here, so changing a setting means compiling this file again.
 */
#include "desktop/integration_settings.hpp"

// Set by the build for this file alone.
#ifndef VINESNAP_PRESENCE_APPLICATION_ID
#define VINESNAP_PRESENCE_APPLICATION_ID ""
#endif
#ifndef VINESNAP_RELEASE_ENDPOINT
#define VINESNAP_RELEASE_ENDPOINT ""
#endif
#ifndef VINESNAP_RELEASES_PAGE
#define VINESNAP_RELEASES_PAGE ""
#endif

namespace Vinesnap::Desktop {

std::string_view IntegrationSettings::PresenceApplicationId() {
    return VINESNAP_PRESENCE_APPLICATION_ID;
}

std::string_view IntegrationSettings::ReleaseEndpoint() {
    return VINESNAP_RELEASE_ENDPOINT;
}

std::string_view IntegrationSettings::ReleasesPage() {
    return VINESNAP_RELEASES_PAGE;
}

} // namespace Vinesnap::Desktop
