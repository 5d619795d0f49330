#pragma once

// LeakSanitizer settings for the test programs that start SDL's video and Mesa's OpenGL. Include
// this header in exactly one source file of such a program.
//
// libdbus and glib, which SDL's X11 video opens, keep buffers for the life of the process that
// no shutdown frees. LeakSanitizer as shipped with this compiler also misreads the dynamic
// thread-local storage of the libraries Mesa loads (its end-of-run scan can crash), so
// thread-local storage is left out of the scan; the dynamic loader's own list of loaded libraries
// (and the dependency lists of libraries opened at run time) then looks lost. Neither is ours. The same text serves the
// game's own process in end-to-end tests, through LSAN_OPTIONS.

namespace Vinesnap::Testing {
inline constexpr const char* SdlLeakSuppressions =
    "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:add_to_global_resize\nleak:_dl_map_object_deps\n";
inline constexpr const char* SdlLeakOptions = "use_tls=0";
} // namespace Vinesnap::Testing

extern "C" const char* __lsan_default_options() {
    return Vinesnap::Testing::SdlLeakOptions;
}
extern "C" const char* __lsan_default_suppressions() {
    return Vinesnap::Testing::SdlLeakSuppressions;
}
