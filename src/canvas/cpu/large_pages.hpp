#pragma once

#include <cstdint>
#include <vector>

namespace Vinesnap::Rendering::Canvas {

// Asks the system to back a large, freshly allocated and still all-zero buffer with large pages:
// in small pages every row of a frame or an atlas lies in a page of its own, and a sprite's short
// rows spend much of their time on the address translation of their first pixel and texel. The
// buffer still reads as zeros afterwards. Small buffers, and systems without large pages, are left
// as they are.
void PreferLargePages(std::vector<std::uint8_t>& zeroed);

} // namespace Vinesnap::Rendering::Canvas
