#pragma once

namespace Vinesnap::Framework::Platform {

// An opaque platform texture: pixels the render back-end can draw from. The back-end and the
// asset platform that made a handle know its concrete type; the rest of the game only passes it
// on. Destroying a handle releases its pixels.
class ITextureHandle {
public:
    virtual ~ITextureHandle() = default;

protected:
    ITextureHandle() = default;
    ITextureHandle(const ITextureHandle&) = delete;
    ITextureHandle& operator=(const ITextureHandle&) = delete;
};

} // namespace Vinesnap::Framework::Platform
