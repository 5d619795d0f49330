#pragma once

#include "core/framework/framework_types.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Media {
class MovieMgr;
class SoundMgr;
} // namespace Vinesnap::Framework::Media
namespace Vinesnap::Framework::Visual {
class FontGeneric;
class Texture2D;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::Framework::Core {

class ApplicationSettings;
class GLCanvas;
class Preferences;
class ResourceMgr;
class RootController;

// The application object. Its statics hold the process-wide managers (preferences, resource
// manager, root controller, settings, canvas, sound and movie managers) and serve textures, fonts
// and localized strings by name to the whole game. GameLifecycle owns the one instance. Game thread
// only.
class Application : public FrameworkTypes {
public:
    // Makes the root controller: the game installs its flow (a subclass of RootController) before
    // the runtime starts. None: the generic root without children.
    using RootControllerFactory = std::function<std::unique_ptr<RootController>()>;

    Application();
    ~Application() override;

    // Settings and preferences, the language, the root controller, the sound and movie managers,
    // the touch delegate, then the root's first screen.
    void ApplicationDidFinishLaunching();
    // Requests a preference save and suspends the root's input.
    void ApplicationWillResignActive();
    void ApplicationDidBecomeActive();

    // None before launch.
    static Preferences* get_Preferences();
    static ApplicationSettings* get_Settings();
    // Created on first use.
    static ResourceMgr& SharedResourceMgr();
    static GLCanvas& SharedCanvas();
    // Created on first use (the constructor, then LoadStartup).
    static RootController& SharedRootController();
    static Media::SoundMgr& SharedSoundMgr();
    static Media::MovieMgr& SharedMovieMgr();
    static void set_RootControllerFactory(RootControllerFactory factory);

    // The slots as they are, none when not made yet; for code that must not create them.
    static ResourceMgr* ExistingResourceMgr();
    static RootController* ExistingRootController();
    static Media::MovieMgr* ExistingMovieMgr();
    static Media::SoundMgr* ExistingSoundMgr();

    // The texture of an image resource, loaded on first use. Throws ArgumentError for an empty name
    // and InvalidOperationError when the name gives no texture; the load's own error (a missing
    // file, a broken atlas) reaches the caller unchanged.
    static Visual::Texture2D& GetTexture(std::string_view name);
    // The font resource of that name, or none; never throws.
    static Visual::FontGeneric* GetFont(std::string_view name);
    // The localized text; forceEnglish asks for the English text. Empty for an empty key.
    static std::string GetString(std::string_view key, bool forceEnglish);

    // Disposes and forgets every slot, the root controller first and the resource manager last, so
    // that a new runtime starts from nothing. The foundation has no shutdown of its own; the
    // process entry and tests call this before the platform objects go away.
    static void DisposeShared();
};

} // namespace Vinesnap::Framework::Core
