#pragma once

// Short MP4 movies for the movie-player tests and benchmarks, written at run time with FFmpeg:
// MPEG-4 video (a moving gradient) and, when asked, an AAC soundtrack (a sine tone).
//
//   WriteMovie(folder / "video_hd" / "intro.mp4",
//              MovieSpec{.width = 64, .height = 48, .framesPerSecond = 10, .frames = 10,
//                        .soundtrack = Tone{.sampleRate = 22050, .channels = 1, .seconds = 1.0}});
//
// Throws std::runtime_error when the file cannot be made.

#include "media_fixtures/sound_writer.hpp"

#include <filesystem>
#include <optional>

namespace Vinesnap::MediaFixtures {

struct MovieSpec {
    int width = 64;  // even
    int height = 48; // even
    int framesPerSecond = 10;
    int frames = 10;
    // None: a movie without a sound stream. Its length may differ from the picture's.
    std::optional<Tone> soundtrack = {};
    // The index (the "moov" box) before the samples, as streamed files have it; by default it
    // comes last.
    bool indexFirst = false;
};

void WriteMovie(const std::filesystem::path& path, const MovieSpec& spec);

} // namespace Vinesnap::MediaFixtures
