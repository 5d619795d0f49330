// An animated PNG (APNG) writer for the review previews: opaque frames of one size, looping.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <vector>

namespace Vinesnap::ContentGen {

// Writes the frames (cairo image surfaces of equal size, drawn opaque) as a looping APNG that
// shows each frame for `frameSeconds`. Viewers without APNG support show the first frame.
void WriteAnimatedPng(const std::vector<cairo_surface_t*>& frames, double frameSeconds,
                      const std::filesystem::path& path);

} // namespace Vinesnap::ContentGen
