#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "canvas/image.hpp"
#include "canvas/surface.hpp"

namespace Vinesnap::Rendering::Canvas {

// A drawing back-end: it makes the images and surfaces its painters use. Images and surfaces of
// one device are never mixed with another's.
class Device {
public:
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // "cpu" or "gl".
    virtual const char* Name() const = 0;
    virtual bool IsGpu() const = 0;

    // An image of the given pixels (rows rowBytes apart; none gives a transparent image), or none
    // when the size is not positive or beyond MaxImageSize.
    virtual std::unique_ptr<Image> MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                             std::size_t rowBytes) = 0;
    // A transparent offscreen target, or none when the size is not positive or beyond MaxImageSize.
    virtual std::unique_ptr<Surface> MakeSurface(int width, int height) = 0;

    virtual int MaxImageSize() const = 0;

    // Tells devices apart for the whole run. What keeps images of a device beyond a device loss
    // keys on this, not on the address: the replacement device is often made at the same one.
    std::uint64_t Serial() const { return serial_; }

protected:
    Device() : serial_(nextSerial_.fetch_add(1, std::memory_order_relaxed)) {}

private:
    static inline std::atomic<std::uint64_t> nextSerial_{1};
    std::uint64_t serial_;
};

} // namespace Vinesnap::Rendering::Canvas
