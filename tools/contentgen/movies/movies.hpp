// The intro and outro movies: 1280x720 at 30 frames a second, every frame drawn with cairo (the
// logo building up; a candy dropping into the mascot's mouth) over a synthesized soundtrack, and
// encoded with the FFmpeg libraries as MPEG-4 video and AAC sound in an MP4 file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Movies {

// The movie names (video_hd/<name>.mp4), in the order of the pack list's keys.
const std::vector<std::string>& MovieNames();

// Whether this machine's FFmpeg has the encoders the movies need (never with CONTENTGEN_NO_MOVIES
// set in the environment).
bool EncoderAvailable();

void WriteMovie(const std::string& name, const std::filesystem::path& path);

} // namespace Vinesnap::ContentGen::Movies
