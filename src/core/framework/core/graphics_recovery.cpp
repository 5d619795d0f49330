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

// Images decoding ahead of the one being reloaded: the resource manager's decode window.
constexpr std::size_t ReloadWindow = 4;

Diagnostics::Logger RecoveryLogger() {
    return Diagnostics::Log::For("Application");
}

} // namespace

GraphicsRecoveryPlan GraphicsRecovery::Begin() {
    GraphicsRecoveryPlan plan;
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
            texture->SetPlatformHandle(nullptr); // the asset platform owns it
        } else if (texture->Handle() != nullptr) {
            texture->DropHandle();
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
    const std::vector<Texture2D*> textures = Texture2D::Registered();
    std::vector<Texture2D*> files;
    for (Texture2D* texture : textures) {
        if (!texture->path.empty()) {
            files.push_back(texture);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        Texture2D* texture = files[i];
        // The next few images decode in the background while this one is taken and uploaded, as
        // the loading of a batch does; every third one this thread decodes itself in Load instead
        // of waiting idle for the pool. The order in which textures get their images stays theirs.
        if (platform != nullptr) {
            for (std::size_t ahead = i; ahead < std::min(files.size(), i + ReloadWindow); ++ahead) {
                if (ahead % 3 != 2) {
                    platform->PrepareImage(files[ahead]->path);
                }
            }
        }
        try {
            texture->SetPlatformHandle(platform != nullptr ? platform->Load(texture->path) : nullptr);
            ++report.reloaded;
        } catch (const std::exception& error) {
            RecoveryLogger().Write(GraphicsRecoveryLog::ReloadFailed, error, texture->path);
        }
    }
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
    GameLifecycle::ResumeRuntime();
    if (plan.moviePlaying) {
        Application::SharedMovieMgr().Pause();
    } else if (RootController* root = Application::ExistingRootController()) {
        root->EnsurePaused();
    }
    return report;
}

} // namespace Vinesnap::Framework::Core
