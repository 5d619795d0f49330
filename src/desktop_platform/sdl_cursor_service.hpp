#pragma once

#include "canvas/codec/png_codec.hpp"
#include "core/framework/platform/cursor_service.hpp"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace Vinesnap::Desktop::Platform {

// The game's own mouse cursor: a normal picture, and a pressed one while the left button or a
// finger is down. The foundation's screens switch it visible or hidden; the host calls Update
// once per presented frame. SDL2 cursors have no high-density alternates, so each cursor is made
// once in the size that suits the window: the full picture at 1.5 pixels a point or more, else
// half its size. Main thread only.
class SdlCursorService final : public Framework::Platform::ICursorService {
public:
    struct Extent {
        int width = 0;
        int height = 0;
        friend bool operator==(const Extent&, const Extent&) = default;
    };

    SdlCursorService();
    ~SdlCursorService() override;
    SdlCursorService(const SdlCursorService&) = delete;
    SdlCursorService& operator=(const SdlCursorService&) = delete;

    // Decodes both pictures and replaces the current ones (and the cursors made from them). Throws
    // Framework::Core::InvalidDataError with the path of a picture that cannot be decoded; the old
    // pictures stay then.
    void Load(const std::filesystem::path& normalPath, const std::filesystem::path& pressedPath);

    bool get_CursorVisible() const override { return visible_; }
    void set_CursorVisible(bool visible) override;
    void ClearPendingPointerInput() override;

    // What ClearPendingPointerInput does: the host flushes SDL's queued pointer events and makes
    // its router forget the pressed pointers.
    void set_PendingPointerInputClearer(std::function<void()> clearer) { clearPending_ = std::move(clearer); }
    // The window's pixels per point; 1 until the host tells.
    void set_PixelScaleSource(std::function<float()> source) { pixelScale_ = std::move(source); }

    void Update(bool pressed);

    // A cursor of the picture in the size the pixel scale asks for; the hot spot is its top-left
    // pixel. Throws Framework::Core::InvalidOperationError with SDL's text when SDL refuses.
    SDL_Cursor* Create(const Rendering::Canvas::DecodedImage& image) const;
    static SDL_Surface* ToSurface(const Rendering::Canvas::DecodedImage& image, int width, int height);
    // Half the size, rounded half to even, at least 1.
    static Extent GetBaseSize(int width, int height);
    // The size a cursor of that picture gets at that pixel scale.
    static Extent CursorSize(int width, int height, float pixelScale);

    void DisposeCursors();
    void Dispose();

    bool HasCursors() const { return normalCursor_ != nullptr; }
    SDL_Cursor* NormalCursor() const { return normalCursor_; }
    SDL_Cursor* PressedCursor() const { return pressedCursor_; }

private:
    std::unique_ptr<Rendering::Canvas::DecodedImage> normalImage_;
    std::unique_ptr<Rendering::Canvas::DecodedImage> pressedImage_;
    SDL_Cursor* normalCursor_ = nullptr;
    SDL_Cursor* pressedCursor_ = nullptr;
    bool visible_ = false;
    bool cursorsFullSize_ = false;
    std::function<void()> clearPending_;
    std::function<float()> pixelScale_;
};

} // namespace Vinesnap::Desktop::Platform
