#include "desktop/program.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/headless_host.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/game/flow/game_flow.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/scene/custom_level_file.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/scene/playtest_handshake.hpp"
#include "desktop/command_line.hpp"
#include "desktop/logging_setup.hpp"
#include "desktop/renderer_probe.hpp"
#include "desktop/sdl_desktop_host.hpp"

#include <exception>

namespace Vinesnap::Desktop {

using Framework::Core::Application;
using Framework::Core::GameBootstrap;
using Framework::Core::GameLifecycle;
using Framework::Core::HeadlessHost;

namespace {

constexpr int GameChildId = 3;

} // namespace

int Program::RunHeadless(std::ostream& out) {
    Framework::Platform::HeadlessAssetPlatform assets(Helpers::ContentPaths::GetContentRootAbsolute());
    GameBootstrap::Initialize(&assets, nullptr, HeadlessWidth, HeadlessHeight,
                              Framework::LanguageHelper::FromSystemCulture(), 1.0f);
    for (int tick = 0; tick < HeadlessTicks; ++tick) {
        GameLifecycle::Tick(TickMilliseconds);
    }
    out << "[headless] ran " << HeadlessTicks << " frames, active controller = " << HeadlessHost::ActiveControllerName()
        << std::endl;
    const bool gameReached = Application::SharedRootController().activeChildID == GameChildId;
    const int code = GameMain::CustomLevelSession::get_IsActive() && !gameReached ? 1 : 0;
    // The runtime goes before the asset platform it uses.
    GameLifecycle::DisposeRuntime();
    Framework::Platform::IAssetPlatform::Install(nullptr);
    return code;
}

int Program::Main(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == RendererProbe::ProbeOption) {
        return SdlDesktopHost::ProbeOpenGl(err);
    }
    const CommandLineResult command = CommandLine::Parse(args);
    if (!command.LevelRequested && command.Error) {
        err << *command.Error << std::endl;
        return 1;
    }
    GameMain::MenuTheme::set_Active(command.Menu);
    // Before the bootstrap loads the preferences: they count, unlock and total the game's packs.
    Framework::Core::Preferences::SetPackCatalogue(&GameMain::PackConfig::Catalogue());
    GameMain::GameFlow::Install();
    if (command.LevelRequested) {
        if (command.Error) {
            err << *command.Error << std::endl;
            return 1;
        }
        std::unique_ptr<pugi::xml_document> level;
        std::string error;
        if (!GameMain::CustomLevelFile::TryLoad(*command.LevelPath, level, error)) {
            err << error << std::endl;
            return 1;
        }
        GameMain::CustomLevelSession::Activate(*command.LevelPath);
        GameMain::PlaytestHandshake::Announce(out);
    }
    if (command.Headless) {
        return RunHeadless(out);
    }
    return RunWindowed(args, out, err);
}

int Program::RunWindowed(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    try {
        (void)LoggingSetup::ParseLevel(args);
    } catch (const std::invalid_argument& unknownLevel) {
        err << unknownLevel.what() << std::endl;
        return 1;
    }
    // The log files, the crash handlers, the playtest log lines and the preference store's start-up
    // notes are set up here, in that order, once they exist; until then the run's log entries are
    // discarded.
    SdlDesktopHost host;
    host.Run(args, out);
    host.Dispose();
    return 0;
}

} // namespace Vinesnap::Desktop
