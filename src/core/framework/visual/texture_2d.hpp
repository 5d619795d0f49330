#pragma once

#include "core/framework/core/quads.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"
#include "core/framework/platform/texture_handle.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {

// One platform image with its pixel size and its atlas quads (texture-coordinate rectangles,
// pixel rectangles, offsets and untrimmed sizes); draws whole images, quads and pixel
// sub-rectangles as textured quads through the renderer.
//
// Every live texture sits in a registry (in registration order) that graphics-device recovery and
// the pause and resume hooks walk. A texture leaves the registry when it is destroyed at the
// latest. Game thread only.
class Texture2D : public FrameworkTypes {
public:
    std::string path; // content path of an image loaded from a file; empty otherwise
    // Set by owners of generated textures: makes the platform image again after a device loss.
    std::function<std::unique_ptr<Platform::ITextureHandle>()> regenerate;
    std::vector<Core::Quad2D> quads;           // texture coordinates (0..1) of each atlas quad
    std::vector<Core::Vector> quadOffsets;     // where the trimmed quad sits in its untrimmed frame
    std::vector<Core::Rectangle> quadRects;    // pixel rectangle of each quad
    std::vector<Core::Vector> quadPreCutSizes; // untrimmed size of each quad; empty when unknown
    int width = 0, height = 0;
    float maxS = 1, maxT = 1;
    float scaleX = 1, scaleY = 1; // divisors of the drawn size when `scaled`
    bool scaled = false;
    int quadsCount = 0;
    int realWidth = 0, realHeight = 0; // drawn size of the whole image
    float invWidth = 0, invHeight = 0; // reciprocal drawn size (0 for an empty size)
    // Untrimmed size of the whole image: (0, 0) until an atlas is applied, then the undefined
    // vector or the atlas's untrimmed size.
    Core::Vector preCutSize{0, 0};

    Texture2D();
    ~Texture2D() override;
    using FrameworkTypes::Dispose;

    // The texture of an image file, registered, or none (not registered) when the asset platform
    // does not know the image. Throws what the asset platform throws for a broken manifest or an
    // undecodable file.
    static std::unique_ptr<Texture2D> InitWithPath(std::string_view contentPath);
    // A registered texture that owns the handle (which may be none).
    static std::unique_ptr<Texture2D> InitWithHandle(std::unique_ptr<Platform::ITextureHandle> handle, int w, int h);
    // The screen capture: draws one full frame with the capture frame drawer, then takes the
    // frame image from the render target.
    static std::unique_ptr<Texture2D> InitFromPixels(int w, int h);
    // The function that draws one full frame for a capture (the application installs it; it
    // also keeps a running screen transition out of the frame). None draws nothing.
    static void SetCaptureFrameDrawer(std::function<void()> drawer);

    // Stores the size; maxS and maxT are 1. An empty size is logged and kept (nothing is drawn).
    void ImageLoaded(int w, int h);
    void CalculateForQuickDrawing();
    void SetQuadsCapacity(int n);
    // False (and logged) for an index outside the quads.
    bool SetQuadAt(const Core::Rectangle& rect, int index);
    // The quad exists with its texture coordinates and its pixel rectangle.
    bool HasQuad(int index) const {
        return index >= 0 && index < quadsCount && index < static_cast<int>(quads.size()) &&
               index < static_cast<int>(quadRects.size());
    }

    // Top-left corner at the point. An unknown quad draws nothing.
    void DrawAtPoint(Core::Vector point) const;
    void DrawQuadAtPoint(int index, Core::Vector point) const;
    void DrawRectAtPoint(const Core::Rectangle& rect, Core::Vector point) const;

    // What the render back-end draws from; none without pixels.
    Platform::ITextureHandle* Handle() const { return handle_; }
    // The texture owns this handle and destroys it on disposal.
    void SetOwnedHandle(std::unique_ptr<Platform::ITextureHandle> handle);
    // A handle the asset platform owns (images loaded from a file).
    void SetPlatformHandle(Platform::ITextureHandle* handle);
    // Drops the platform image: an owned one is destroyed, a platform one is only forgotten.
    void DropHandle();

    void Reg();
    void Unreg();
    bool IsRegistered() const { return registered_; }
    static Texture2D* RegistryHead() { return head_; }
    Texture2D* NextRegistered() const { return next_; }
    static std::vector<Texture2D*> Registered();
    static void SuspendAll();
    static void ResumeAll();

protected:
    void Dispose(bool disposing) override;

private:
    void DrawTexturedQuad(float x, float y, float w, float h, float s0, float t0, float s1, float t1) const;
    void ReleaseHandle();

    Platform::ITextureHandle* handle_ = nullptr;
    std::unique_ptr<Platform::ITextureHandle> ownedHandle_;
    Texture2D* next_ = nullptr;
    Texture2D* previous_ = nullptr;
    bool registered_ = false;
    mutable bool reportedBadQuad_ = false;

    static inline Texture2D* head_ = nullptr;
    static inline Texture2D* tail_ = nullptr;
    static inline std::function<void()> captureFrameDrawer_;
};

} // namespace Vinesnap::Framework::Visual
