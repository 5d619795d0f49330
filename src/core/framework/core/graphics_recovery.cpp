/*
 * Carries the game over the loss of its graphics device in two halves. Begin notes whether a movie
 * was playing, pauses the runtime and takes the images away from the registered textures; Complete
 * gives them images again, from their files or their regenerate functions, and resumes. The plan
 * returned by Begin must be handed to Complete, since it holds the movie state and the loss count
 * that can no longer be found out by then.
 */
#include "core/framework/core/graphics_recovery.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>
#include <exception>
#include <vector>

namespace Vinesnap::Framework::Core {

using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using Visual::Texture2D;

namespace {

struct GraphicsRecoveryLog {
    static constexpr LogMessage<std::string_view> ReloadFailed{
        "ReloadFailed", 1, LogLevel::Warning,
        "Could not load the image '{Path}' again after the graphics device was lost; it draws nothing"};
    static constexpr LogMessage<> RebuildFailed{
        "RebuildFailed", 2, LogLevel::Warning,
        "Could not make a generated texture again after the graphics device was lost; it draws nothing"};
};

Diagnostics::Logger RecoveryLogger() {
    return Diagnostics::Log::For("Application");
}

} // namespace

GraphicsRecoveryPlan GraphicsRecovery::Begin() {
    GraphicsRecoveryPlan plan;
    // Read before PauseRuntime, which pauses the movies and could change the answer.
    if (const Media::MovieMgr* movies = Application::ExistingMovieMgr();
        movies != nullptr && movies->HasRealPlayer() && movies->get_Player() != nullptr) {
        plan.moviePlaying = movies->get_Player()->get_IsPlaying();
    }
    GameLifecycle::PauseRuntime();
    if (RootController* root = Application::ExistingRootController()) {
        plan.lost = root->DropTransitionCaptures();
    }
    for (Texture2D* texture : Texture2D::Registered()) {
        if (!texture->path.empty()) {
            // Only the link is cleared; a generated texture owns its image and drops it below.
            texture->SetPlatformHandle(nullptr); // the asset platform owns it
        } else if (texture->Handle() != nullptr) {
            texture->DropHandle();
            // Counted only if there was an image to lose and no function to make it again.
            if (!texture->regenerate) {
                ++plan.lost;
            }
        }
    }
    return plan;
}

GraphicsRecoveryReport GraphicsRecovery::Complete(const GraphicsRecoveryPlan& plan) {
    GraphicsRecoveryReport report;
    report.lost = plan.lost;
    Platform::IAssetPlatform* platform = Platform::IAssetPlatform::Installed();
    // A copy taken up front, so textures registered during a load or rebuild do not disturb the
    // loops.
    const std::vector<Texture2D*> textures = Texture2D::Registered();
    std::vector<Texture2D*> files;
    for (Texture2D* texture : textures) {
        if (!texture->path.empty()) {
            files.push_back(texture);
        }
    }
    // In registry order; the asset platform decides how soon each gets its pixels.
    for (Texture2D* texture : files) {
        try {
            texture->SetPlatformHandle(platform != nullptr ? platform->Load(texture->path) : nullptr);
            ++report.reloaded;
        } catch (const std::exception& error) {
            // Load threw before a handle was set, so the texture keeps the null from Begin and the
            // loop goes on with the next one.
            RecoveryLogger().Write(GraphicsRecoveryLog::ReloadFailed, error, texture->path);
        }
    }
    // Runs after the file loop, so each file texture has been through its load before a regenerate
    // function may want to draw from it.
    for (Texture2D* texture : textures) {
        if (!texture->path.empty() || !texture->regenerate) {
            continue;
        }
        try {
            texture->SetOwnedHandle(texture->regenerate());
            ++report.rebuilt;
        } catch (const std::exception& error) {
            RecoveryLogger().Write(GraphicsRecoveryLog::RebuildFailed, error);
        }
    }
    // Must follow the reloads, as it resumes the textures, and precede the pausing below, as it
    // would set a paused movie going again.
    GameLifecycle::ResumeRuntime();
    if (plan.moviePlaying) {
        Application::SharedMovieMgr().Pause();
    } else if (RootController* root = Application::ExistingRootController()) {
        root->EnsurePaused();
    }
    return report;
}

} // namespace Vinesnap::Framework::Core
