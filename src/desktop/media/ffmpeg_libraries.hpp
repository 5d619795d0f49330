#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Vinesnap::Desktop::Media {

// Where the movie player's FFmpeg comes from. The system's own library loader finds FFmpeg for
// us, so the default lookup only checks that the libraries the program was linked with are the
// release it was built against; a lookup that answers none means no movies.
class FfmpegLibraries {
public:
    // A description of the libraries ("libavcodec 59.37.100, ..."), or none.
    using Resolver = std::function<std::optional<std::string>()>;

    // The system's libraries, when their major versions match the headers.
    static std::optional<std::string> System();
    // Applies the player's settings: FFmpeg's own log level 24 (warnings and worse).
    static void Initialize();
};

} // namespace Vinesnap::Desktop::Media
