/*
 * Builds the movie screen and keeps it running. CreateMovieView registers a view holding a black
 * rectangle and the snowfall overlay. From then on Update drives the player and the cursor, while
 * Draw leaves the picture to the host.
 */
#include "core/game/menus/movie_view.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/media/video_player.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/rectangle_element.hpp"
#include "core/game/menus/menu_controller.hpp"

namespace Vinesnap::GameMain {

using Framework::Platform::PlatformServices;

// Start is called on each update that finds a real player, not once per movie. Without a manager
// or player the cursor is left alone, but the base update still runs.
void MovieView::Update(float dt) {
    Framework::Media::MovieMgr* movies = Framework::Core::Application::ExistingMovieMgr();
    Framework::Media::IVideoPlayer* player = movies != nullptr ? movies->get_Player() : nullptr;
    if (movies != nullptr && movies->HasRealPlayer() && player != nullptr) {
        player->Start();
        if (Framework::Platform::ICursorService* cursor = PlatformServices::get_Cursor()) {
            cursor->set_CursorVisible(player->get_IsPaused());
        }
    }
    View::Update(dt);
}

void MovieView::Draw() {
    if (Framework::Platform::IHostApp* host = PlatformServices::get_Host()) {
        host->DrawMovie();
    }
}

void MenuController::CreateMovieView() {
    auto view = std::make_unique<MovieView>();
    auto black = std::make_unique<Framework::Visual::RectangleElement>();
    const Framework::Core::Rectangle bounds = get_VisibleBounds();
    black->width = Framework::Core::SaturatingToInt(bounds.width);
    black->height = Framework::Core::SaturatingToInt(bounds.height);
    black->color = Framework::Core::RGBAColor(0, 0, 0, 1);
    // Taken before the move below empties the local pointer; the view owns the rectangle, so
    // MovieBackdrop is valid only as long as the view keeps it.
    MovieBackdrop = black.get();
    view->AddChild(std::move(black));
    AttachSnowfallOverlay(*view);
    AddViewwithID(std::move(view), MovieViewId);
}

} // namespace Vinesnap::GameMain
