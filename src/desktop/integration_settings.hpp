#pragma once

#include <string_view>

namespace Vinesnap::Desktop {

// The outside services the build names (CMake cache settings of the same names). Each is empty
// unless the build sets it, and empty switches its feature off: no presence connection, no
// release check. No key or token belongs here: both services are reached without one.
class IntegrationSettings {
public:
    IntegrationSettings() = delete;

    // VINESNAP_PRESENCE_APPLICATION_ID: the chat client's id for this game.
    static std::string_view PresenceApplicationId();
    // VINESNAP_RELEASE_ENDPOINT: the https address of the project's latest-release endpoint.
    static std::string_view ReleaseEndpoint();
    // VINESNAP_RELEASES_PAGE: the project's releases page, for a release that names none.
    static std::string_view ReleasesPage();
};

} // namespace Vinesnap::Desktop
