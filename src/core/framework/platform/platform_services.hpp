#pragma once

// The slots through which the game reaches the platform. The desktop host fills them before it
// starts the game and keeps the services alive for the whole run; a headless run leaves them
// empty. Every caller tests its slot and skips the service when it is empty:
//
//   if (auto* cursor = PlatformServices::get_Cursor()) { cursor->set_CursorVisible(true); }
//
// The slots hold plain pointers: the host owns its services. The one exception is the content
// store, which is never empty: until the host installs its own, it is a FileContentStore on
// ContentPaths::GetContentRootAbsolute() that PlatformServices makes on first use and owns.
//
// Written by the host on the main thread before the game starts; read afterwards (the content
// store also from worker threads).

#include <functional>
#include <memory>

namespace Vinesnap::Framework::Platform {
class IContentStore;
class ICursorService;
class IFileWatcherFactory;
class IHostApp;
class IHostWindow;
class IRenderBackend; // core/framework/platform/render_backend.hpp
class IRichPresence;
class IUpdateService;
} // namespace Vinesnap::Framework::Platform

namespace Vinesnap::Framework::Core {
class IPreferenceStore; // core/framework/core/preference_store.hpp
}

namespace Vinesnap::Framework::Media {
class IVideoPlayer; // core/framework/media/video_player.hpp
}

namespace Vinesnap::Framework::Platform {

class PlatformServices {
public:
    // Makes a new movie player; an empty function, or one that answers none, means no movies.
    using VideoPlayerFactoryFunction = std::function<std::unique_ptr<Media::IVideoPlayer>()>;

    static IRichPresence* get_Presence();
    static void set_Presence(IRichPresence* presence);

    static IUpdateService* get_UpdateService();
    static void set_UpdateService(IUpdateService* updateService);

    static ICursorService* get_Cursor();
    static void set_Cursor(ICursorService* cursor);

    static IHostApp* get_Host();
    static void set_Host(IHostApp* host);

    // Set when the host attaches a window, cleared when it abandons it; no game code reads it.
    static IHostWindow* get_Window();
    static void set_Window(IHostWindow* window);

    static IRenderBackend* get_RenderBackend();
    static void set_RenderBackend(IRenderBackend* renderBackend);

    static IFileWatcherFactory* get_FileWatcherFactory();
    static void set_FileWatcherFactory(IFileWatcherFactory* factory);

    // Never empty (see above). Setting none brings the default store back.
    static IContentStore& get_ContentStore();
    static void set_ContentStore(IContentStore* contentStore);

    static Core::IPreferenceStore* get_PreferenceStore();
    static void set_PreferenceStore(Core::IPreferenceStore* preferenceStore);

    static const VideoPlayerFactoryFunction& get_VideoPlayerFactory();
    static void set_VideoPlayerFactory(VideoPlayerFactoryFunction factory);

    // Tests only: empties every slot and drops the default content store, so that the next use
    // makes it again.
    static void ResetForTesting();
};

} // namespace Vinesnap::Framework::Platform
