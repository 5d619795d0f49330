/*
 * Picks the kind of run from the arguments and carries it through to an exit code. After the probe
 * check, Main sets up process-wide state (menu theme, pack catalogue, game flow, perhaps a custom
 * level session), and both runs query that session instead of receiving it; only the handshake
 * text is passed on. The headless path drives the lifecycle itself, while the windowed path leaves
 * the loop to SdlDesktopHost and puts logging and crash handling around it. Teardown order matters
 * in both: the runtime goes before its asset platform, and the host before the log factory.
 */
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
#include "core/game/scene/playtest_log.hpp"
#include "desktop/command_line.hpp"
#include "desktop/crash/crash_dialog.hpp"
#include "desktop/crash/crash_handlers.hpp"
#include "desktop/crash/headless_failure.hpp"
#include "desktop/logging_setup.hpp"
#include "desktop/renderer_probe.hpp"
#include "desktop/sdl_desktop_host.hpp"
#include "desktop/startup_log.hpp"
#include "desktop/update/https_client.hpp"
#include "desktop_platform/platform_errors.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <filesystem>
#include <sstream>

namespace Vinesnap::Desktop {

using Framework::Core::Application;
using Framework::Core::GameBootstrap;
using Framework::Core::GameLifecycle;
using Framework::Core::HeadlessHost;

namespace {

// Compared with the root controller's activeChildID after the headless ticks, to tell whether a
// playtest level got as far as the game screen.
constexpr int GameChildId = 3;

} // namespace

namespace {

// The runtime goes before the asset platform it uses.
void DisposeHeadlessRuntime() {
    GameLifecycle::DisposeRuntime();
    Framework::Platform::IAssetPlatform::Install(nullptr);
}

} // namespace

int Program::RunHeadless(std::ostream& out, std::ostream& err) {
    const Crash::HeadlessFailure::Guard guard(err);
    const std::filesystem::path content = Helpers::ContentPaths::GetContentRootAbsolute();
    // Declared outside the try, so it is still alive when either the catch block or the normal
    // path disposes the runtime that was given its address.
    Framework::Platform::HeadlessAssetPlatform assets(content);
    try {
        Helpers::ContentPaths::RequireContentFolder(content);
        GameBootstrap::Initialize(&assets, nullptr, HeadlessWidth, HeadlessHeight,
                                  Framework::LanguageHelper::FromSystemCulture(), 1.0f);
        // 600 ticks of 16 ms make 9.6 seconds of game time. The loop does not wait between ticks,
        // so the real duration depends on the machine.
        for (int tick = 0; tick < HeadlessTicks; ++tick) {
            GameLifecycle::Tick(TickMilliseconds);
        }
    } catch (...) {
        // The exit code is settled before the clean-up, so a second exception from a half-built
        // runtime cannot replace the first failure.
        const int code = Crash::HeadlessFailure::Report(std::current_exception(), err);
        try {
            DisposeHeadlessRuntime();
        } catch (...) {
            // What is left of a runtime that failed half-way goes with the process.
        }
        return code;
    }
    out << "[headless] ran " << HeadlessTicks << " frames, active controller = " << HeadlessHost::ActiveControllerName()
        << std::endl;
    // Read before the disposal below, as is the controller name in the summary line: both come
    // from the live runtime. With a level session active, child 3 gives exit code 0 and another
    // child gives 1; without a session the code is 0 whatever the screen.
    const bool gameReached = Application::SharedRootController().activeChildID == GameChildId;
    const int code = GameMain::CustomLevelSession::get_IsActive() && !gameReached ? 1 : 0;
    DisposeHeadlessRuntime();
    return code;
}

int Program::Main(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    // The option counts only when it stands alone; next to other arguments it goes through the
    // normal parsing. It is answered before the global set-up below, which the probe child
    // therefore skips.
    if (args.size() == 1 && args[0] == RendererProbe::ProbeOption) {
        return SdlDesktopHost::ProbeOpenGl(err);
    }
    const CommandLineResult command = CommandLine::Parse(args);
    // When a level was requested, the error is held for the level branch further down, which
    // prints it the same way and also returns 1.
    if (!command.LevelRequested && command.Error) {
        err << *command.Error << std::endl;
        return 1;
    }
    GameMain::MenuTheme::set_Active(command.Menu);
    // Before the bootstrap loads the preferences: they count, unlock and total the game's packs.
    Framework::Core::Preferences::SetPackCatalogue(&GameMain::PackConfig::Catalogue());
    GameMain::GameFlow::Install();
    std::optional<std::string> handshake;
    if (command.LevelRequested) {
        if (command.Error) {
            err << *command.Error << std::endl;
            return 1;
        }
        std::unique_ptr<pugi::xml_document> level;
        std::string error;
        // The parsed document is dropped at the end of this block; loading it here rejects a bad
        // file with one line and exit code 1. The session is given the path alone, and the
        // handshake is announced only for a level that loaded.
        if (!GameMain::CustomLevelFile::TryLoad(*command.LevelPath, level, error)) {
            err << error << std::endl;
            return 1;
        }
        GameMain::CustomLevelSession::Activate(*command.LevelPath);
        handshake = GameMain::PlaytestHandshake::Announce(out);
    }
    if (command.Headless) {
        return RunHeadless(out, err);
    }
    return RunWindowed(args, out, err, handshake);
}

int Program::RunWindowed(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                         const std::optional<std::string>& handshake) {
    std::optional<Framework::Diagnostics::LogLevel> level;
    try {
        level = LoggingSetup::ParseLevel(args);
    } catch (const std::invalid_argument& unknownLevel) {
        err << unknownLevel.what() << std::endl;
        return 1;
    }
    // Asked before the log files, crash handlers and host are made, so this exit has nothing to
    // tear down. A display problem found later arrives as NoDisplayError from the host's run.
    if (const std::optional<std::string> missing = Platform::MissingDisplay()) {
        err << NoDisplayLine(*missing) << std::endl;
        return 1;
    }
    // Before any thread starts: libcurl's global set-up, and no SIGPIPE from a console or a chat
    // client that went away (their writes fail instead).
    Update::HttpsClient::GlobalInit();
    std::signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path saveFolder = Framework::Core::Preferences::get_SaveDirectory();
    const std::unique_ptr<Logging::SinkLoggerFactory> logging =
        LoggingSetup::Create(saveFolder, level, std::chrono::system_clock::now());
    Framework::Diagnostics::Log::set_Factory(logging->Share());
    // The handlers get a plain pointer while `logging` keeps ownership, so the factory has to stay
    // alive for as long as a crash may still be reported.
    Crash::CrashHandlers::Install(logging.get(), (saveFolder / LoggingSetup::LogsFolderName).string());
    // The option counts wherever it appears, even as the last argument, where
    // ScriptedRun::FrameLimit finds no value and sets no limit.
    Crash::CrashDialog::set_Enabled(std::find(args.begin(), args.end(), "--sdl-frames") == args.end());

    // The summary line comes after everything the run logged to the console.
    std::ostringstream summary;
    std::optional<std::string> noDisplay;
    try {
        if (GameMain::CustomLevelSession::get_IsActive()) {
            GameMain::PlaytestLog::SessionActive(GameMain::CustomLevelSession::get_LevelPath());
            GameMain::PlaytestLog::Handshake(handshake.value_or(""));
        }
        const Framework::Diagnostics::Logger preferences = Framework::Diagnostics::Log::For("Preferences");
        // The save folder decides where the logs go, so the preferences were in use before a log
        // factory existed; their notes are written now that one does.
        for (const Framework::Core::StartupDiagnostic& note : Framework::Core::Preferences::DrainStartupDiagnostics()) {
            StartupLog::Diagnostic(preferences, note.Level, note.Message);
        }
        Helpers::ContentPaths::RequireContentFolder();
        SdlDesktopHost host;
        // A failure of the run is caught while the host still holds everything: the Critical line
        // is the first thing written about it, and the process ends without a shutdown that could
        // log more or fail a second time.
        try {
            host.Run(args, summary);
        } catch (const Platform::NoDisplayError& error) {
            // The one failure of the run that does not end the process here: the text is kept, the
            // host and the logging are closed in order, and the line is written last with exit
            // code 1.
            noDisplay = error.what();
        } catch (...) {
            Crash::CrashHandlers::Terminate(std::current_exception());
        }
        // Called explicitly inside the outer try, so a failure while closing takes the crash path
        // too.
        host.Dispose();
    } catch (...) {
        Crash::CrashHandlers::Terminate(std::current_exception());
    }
    // A crash on another thread ends the process, with its box shown from here if need be.
    Crash::CrashHandlers::WaitForCrashInProgress();
    // Cleared before the disposal, so that the global log no longer refers to a factory that is
    // shutting down.
    Framework::Diagnostics::Log::set_Factory(nullptr);
    logging->Dispose();
    if (noDisplay) {
        err << NoDisplayLine(*noDisplay) << std::endl;
        return 1;
    }
    out << summary.str() << std::flush;
    return 0;
}

std::string Program::NoDisplayLine(std::string_view problem) {
    return "No display (" + std::string(problem) + "); start the game on a desktop, or run it with --headless.";
}

} // namespace Vinesnap::Desktop
