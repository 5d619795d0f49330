/*
 * Reads the version each linked FFmpeg library reports at run time and describes all five in one
 * string, provided each major number equals the one in the headers. A single mismatch gives no
 * description, which the player takes as having no FFmpeg.
 */
#include "desktop/media/ffmpeg_libraries.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Vinesnap::Desktop::Media {

namespace {

// FFmpeg keeps its binary interface within a major version, so the minor and micro numbers may
// differ: a runtime 59.37.100 passes against headers of major 59, while 60.3.100 does not.
bool SameMajor(unsigned runtime, int headerMajor) {
    return static_cast<int>(AV_VERSION_MAJOR(runtime)) == headerMajor;
}

std::string Version(const char* name, unsigned version) {
    return std::string(name) + " " + std::to_string(AV_VERSION_MAJOR(version)) + "." +
           std::to_string(AV_VERSION_MINOR(version)) + "." + std::to_string(AV_VERSION_MICRO(version));
}

} // namespace

std::optional<std::string> FfmpegLibraries::System() {
    if (!SameMajor(avcodec_version(), LIBAVCODEC_VERSION_MAJOR) ||
        !SameMajor(avformat_version(), LIBAVFORMAT_VERSION_MAJOR) ||
        !SameMajor(avutil_version(), LIBAVUTIL_VERSION_MAJOR) ||
        !SameMajor(swscale_version(), LIBSWSCALE_VERSION_MAJOR) ||
        !SameMajor(swresample_version(), LIBSWRESAMPLE_VERSION_MAJOR)) {
        return std::nullopt;
    }
    return Version("libavcodec", avcodec_version()) + ", " + Version("libavformat", avformat_version()) + ", " +
           Version("libavutil", avutil_version()) + ", " + Version("libswscale", swscale_version()) + ", " +
           Version("libswresample", swresample_version());
}

void FfmpegLibraries::Initialize() {
    // The level is global to FFmpeg in this process, not bound to one movie.
    av_log_set_level(AV_LOG_WARNING);
}

} // namespace Vinesnap::Desktop::Media
