#pragma once

namespace Vinesnap::Rendering::Canvas {

class Device;
class Painter;

// The window's drawing surface as a graphics device offers it to the render back-end.
class ICanvasSurface {
public:
    virtual ~ICanvasSurface() = default;

    // The painter of the window for the current frame.
    virtual Painter& Canvas() = 0;
    // The GPU device that textures are uploaded to and offscreen targets are made on; none for the
    // software device, whose images and targets live in memory.
    virtual Device* Context() = 0;
    // Sends the frame's drawing on its way.
    virtual void Flush() = 0;
};

} // namespace Vinesnap::Rendering::Canvas
