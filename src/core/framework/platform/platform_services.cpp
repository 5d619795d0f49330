/*
 * Keeps the process-wide slots through which the program reaches its platform objects. The
 * accessors work on one shared Slots object that is built on first use. Installed pointers are
 * borrowed: a setter stores the address and frees nothing, so an object must outlive its time in
 * the slot. An empty pointer slot reads as null, except that the content store falls back to a
 * default store, which this code creates and owns.
 */
#include "core/framework/platform/platform_services.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/platform/file_content_store.hpp"

#include <atomic>
#include <mutex>

namespace Vinesnap::Framework::Platform {

namespace {

// The atomics make swapping or reading a single pointer safe between threads, but say nothing
// about the lifetime of the object behind it. VideoPlayerFactory is a plain member without that
// protection.
struct Slots {
    std::atomic<IRichPresence*> Presence{nullptr};
    std::atomic<IUpdateService*> UpdateService{nullptr};
    std::atomic<ICursorService*> Cursor{nullptr};
    std::atomic<IHostApp*> Host{nullptr};
    std::atomic<IHostWindow*> Window{nullptr};
    std::atomic<IRenderBackend*> RenderBackend{nullptr};
    std::atomic<IFileWatcherFactory*> FileWatcherFactory{nullptr};
    std::atomic<IContentStore*> ContentStore{nullptr}; // the host's store; none: the default
    std::atomic<Core::IPreferenceStore*> PreferenceStore{nullptr};
    PlatformServices::VideoPlayerFactoryFunction VideoPlayerFactory;

    std::mutex DefaultStoreLock;
    std::unique_ptr<FileContentStore> DefaultStore;
};

// A function-local static is initialised once even when several threads arrive together, and it is
// ready for callers that run during static initialisation.
Slots& TheSlots() {
    static Slots slots;
    return slots;
}

} // namespace

IRichPresence* PlatformServices::get_Presence() {
    return TheSlots().Presence;
}
void PlatformServices::set_Presence(IRichPresence* presence) {
    TheSlots().Presence = presence;
}

IUpdateService* PlatformServices::get_UpdateService() {
    return TheSlots().UpdateService;
}
void PlatformServices::set_UpdateService(IUpdateService* updateService) {
    TheSlots().UpdateService = updateService;
}

ICursorService* PlatformServices::get_Cursor() {
    return TheSlots().Cursor;
}
void PlatformServices::set_Cursor(ICursorService* cursor) {
    TheSlots().Cursor = cursor;
}

IHostApp* PlatformServices::get_Host() {
    return TheSlots().Host;
}
void PlatformServices::set_Host(IHostApp* host) {
    TheSlots().Host = host;
}

IHostWindow* PlatformServices::get_Window() {
    return TheSlots().Window;
}
void PlatformServices::set_Window(IHostWindow* window) {
    TheSlots().Window = window;
}

IRenderBackend* PlatformServices::get_RenderBackend() {
    return TheSlots().RenderBackend;
}
void PlatformServices::set_RenderBackend(IRenderBackend* renderBackend) {
    TheSlots().RenderBackend = renderBackend;
}

IFileWatcherFactory* PlatformServices::get_FileWatcherFactory() {
    return TheSlots().FileWatcherFactory;
}
void PlatformServices::set_FileWatcherFactory(IFileWatcherFactory* factory) {
    TheSlots().FileWatcherFactory = factory;
}

IContentStore& PlatformServices::get_ContentStore() {
    Slots& slots = TheSlots();
    // The slot is read once into a local, so the pointer tested is the pointer returned even if
    // another thread changes the slot in between.
    if (IContentStore* installed = slots.ContentStore) {
        return *installed;
    }
    // The lock lets simultaneous first callers share one default store. The returned reference
    // outlives the lock and stays valid until ResetForTesting.
    std::lock_guard guard(slots.DefaultStoreLock);
    if (slots.DefaultStore == nullptr) {
        slots.DefaultStore = std::make_unique<FileContentStore>(Helpers::ContentPaths::GetContentRootAbsolute());
    }
    return *slots.DefaultStore;
}

// Null brings back the default store; installing a store does not destroy a default made earlier.
void PlatformServices::set_ContentStore(IContentStore* contentStore) {
    TheSlots().ContentStore = contentStore;
}

Core::IPreferenceStore* PlatformServices::get_PreferenceStore() {
    return TheSlots().PreferenceStore;
}
void PlatformServices::set_PreferenceStore(Core::IPreferenceStore* preferenceStore) {
    TheSlots().PreferenceStore = preferenceStore;
}

// The reference is to the slot itself, not to a copy, so a later set_VideoPlayerFactory changes
// what a holder of it sees.
const PlatformServices::VideoPlayerFactoryFunction& PlatformServices::get_VideoPlayerFactory() {
    return TheSlots().VideoPlayerFactory;
}
void PlatformServices::set_VideoPlayerFactory(VideoPlayerFactoryFunction factory) {
    TheSlots().VideoPlayerFactory = std::move(factory);
}

// The slots are cleared one after another, not as a single step, so no other thread should be
// using the services meanwhile. References to the default store dangle afterwards; the next
// get_ContentStore without an installed store makes a new one and asks for the content root again.
void PlatformServices::ResetForTesting() {
    Slots& slots = TheSlots();
    slots.Presence = nullptr;
    slots.UpdateService = nullptr;
    slots.Cursor = nullptr;
    slots.Host = nullptr;
    slots.Window = nullptr;
    slots.RenderBackend = nullptr;
    slots.FileWatcherFactory = nullptr;
    slots.ContentStore = nullptr;
    slots.PreferenceStore = nullptr;
    slots.VideoPlayerFactory = nullptr;
    std::lock_guard guard(slots.DefaultStoreLock);
    slots.DefaultStore.reset();
}

} // namespace Vinesnap::Framework::Platform
