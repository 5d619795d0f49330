#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Vinesnap::Rendering::Canvas {

// Gives the system back the whole memory pages of the buffer that hold only zero bytes, in runs
// of two pages or more, and answers how many bytes that was. The buffer reads exactly as before: a page given back
// reads as zeros and holds no memory until something writes to it. A sheet's transparent gaps are such pages (a
// premultiplied transparent pixel is four zero bytes), so a decoded atlas kept in memory costs only what it draws.
// Nothing happens on systems that cannot do this.
std::size_t ReleaseZeroPages(std::span<std::uint8_t> buffer);

} // namespace Vinesnap::Rendering::Canvas
