#pragma once

// LeakSanitizer settings for the test programs that start SDL's video and Mesa's OpenGL. Exactly
// one source file of such a program defines VINESNAP_LSAN_DEFAULTS_HERE before including this
// header, which installs the settings; other files include it for the helpers only.
//
// libdbus and glib, which SDL's X11 video opens, keep buffers for the life of the process that
// no shutdown frees. LeakSanitizer as shipped with this compiler also misreads the dynamic
// thread-local storage of the libraries Mesa loads (its end-of-run scan can crash), so
// thread-local storage is left out of the scan; the dynamic loader's own list of loaded libraries
// (and the dependency lists of libraries opened at run time) then looks lost. And when the X
// display closes, Mesa unloads its software driver while blocks it allocated are still held by
// its loader: the scan finds them unreachable in an unknown module. The driver is kept loaded, in
// this process and (by preloading it) in the game processes the tests start. The Vulkan loader
// does the same with lavapipe and the validation layer when the last instance goes; both stay
// loaded in this process too. FFmpeg's network
// layer (libsrt, linked for the movie player) keeps a block only its thread-local storage points
// at, which the scan without thread-local storage then reports. None of this is ours.

#include <dlfcn.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

namespace Vinesnap::Testing {

inline constexpr const char* SdlLeakSuppressions =
    "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:add_to_global_resize\nleak:_dl_map_object_deps\n"
    "leak:libsrt-gnutls.so\n";
inline constexpr const char* SdlLeakOptions = "use_tls=0";
inline constexpr const char* MesaSoftwareDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
inline constexpr const char* MesaVulkanDriver = "/usr/lib/x86_64-linux-gnu/libvulkan_lvp.so";
inline constexpr const char* VulkanValidationLayer = "/usr/lib/x86_64-linux-gnu/libVkLayer_khronos_validation.so";

// What a child game process of a sanitized test needs in LD_PRELOAD for the same scan: the
// sanitizer runtime first (it must come first), then the drivers; empty in other builds.
inline std::string ChildPreloadForLeakChecks() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string runtime;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find("/libasan.so", slash) != std::string::npos) {
            runtime = line.substr(slash);
            break;
        }
    }
    if (runtime.empty()) {
        return "";
    }
    // lavapipe only exports its loader entry points, so preloading it changes no other lookup (the
    // validation layer, which exports the loader's names, is not preloaded; it leaves nothing the
    // scan finds).
    for (const char* driver : {MesaSoftwareDriver, MesaVulkanDriver}) {
        std::error_code error;
        if (std::filesystem::exists(driver, error)) {
            runtime += std::string(" ") + driver;
        }
    }
    return runtime;
}

namespace Detail {
inline const bool driverPinned = [] {
    for (const char* library : {MesaSoftwareDriver, MesaVulkanDriver, VulkanValidationLayer}) {
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
    return true;
}();
} // namespace Detail

} // namespace Vinesnap::Testing

#ifdef VINESNAP_LSAN_DEFAULTS_HERE
#include <SDL.h>

namespace Vinesnap::Testing::Detail {
// SDL keeps its error texts in the main thread's thread-local storage, which the scan above skips:
// they are given back before the end-of-run scan (handlers run in reverse order, so this one runs
// before the sanitizer's).
inline const bool sdlStorageReleasedAtExit = [] {
    std::atexit([] { SDL_TLSCleanup(); });
    return true;
}();
} // namespace Vinesnap::Testing::Detail

extern "C" const char* __lsan_default_options() {
    return Vinesnap::Testing::SdlLeakOptions;
}
extern "C" const char* __lsan_default_suppressions() {
    return Vinesnap::Testing::SdlLeakSuppressions;
}
#endif
