/*
 * Answers screen queries from the current viewport layout and passes links to the platform host.
 * Both are looked up on each call and nothing is kept here, so results follow a layout change at
 * once.
 */
#include "core/framework/framework_types.hpp"

#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"

namespace Vinesnap::Framework {

Core::Rectangle FrameworkTypes::get_VisibleBounds() {
    return Visual::ScreenPresentation::Current().visibleBounds;
}

bool FrameworkTypes::get_IS_WVGA() {
    const Visual::ViewportLayoutSnapshot& layout = Visual::ScreenPresentation::Current();
    return layout.surfaceWidth > 500 || layout.surfaceHeight > 500;
}

void FrameworkTypes::OpenUrl(std::string_view url) {
    if (Platform::IHostApp* host = Platform::PlatformServices::get_Host()) {
        host->OpenUrl(url);
    }
}

} // namespace Vinesnap::Framework
