#pragma once

#include <cstdint>
#include <vector>

namespace Vinesnap::Rendering::Canvas {

// Asks the system to back a large, freshly allocated and still all-zero buffer with large pages:
// every row of a frame or an atlas lies in a page of its own otherwise, and the page-table walks of
// drawing a frame's rows cost more than the pixels of a short row. The buffer still reads as zeros
// afterwards. Small buffers, and systems without large pages, are left as they are.
void PreferLargePages(std::vector<std::uint8_t>& zeroed);

} // namespace Vinesnap::Rendering::Canvas
