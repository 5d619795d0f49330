/*
 * Decodes a normal and a pressed cursor picture and turns them into SDL cursors late, in the first
 * Update that finds the service visible and pictures loaded. Load swaps the pictures and drops the
 * cursors made from the old ones; Update builds the missing pair, rebuilds it when the pixel scale
 * crosses the full-size limit, and selects one of the two. A cursor is made by choosing its size,
 * resampling the picture into a surface and handing that to SDL. DisposeCursors keeps the
 * pictures, so the pair can be made again, while Dispose drops both.
 */
#include "desktop_platform/sdl_cursor_service.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "desktop_platform/cursor_resampler.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <fstream>
#include <iterator>
#include <vector>

namespace Vinesnap::Desktop::Platform {

namespace {

using Rendering::Canvas::DecodedImage;

constexpr float FullSizeScale = 1.5f;

// A file that cannot be opened yields no bytes, so a missing file, an empty one and a bad PNG all
// end in the same error. The decoder's own text is not passed on.
std::unique_ptr<DecodedImage> Decode(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto image = std::make_unique<DecodedImage>();
    std::string error;
    if (bytes.empty() || !Rendering::Canvas::PngCodec::Decode(bytes, *image, error)) {
        throw Framework::Core::InvalidDataError(path.string());
    }
    return image;
}

// Half of a whole number, a half rounded to the even neighbour.
int HalfToEven(int value) {
    int half = value / 2;
    // Division truncates: 5 gives 2, already even, and stays; 7 gives 3, which is odd, and goes up
    // to 4.
    if (value % 2 != 0 && half % 2 != 0) {
        ++half;
    }
    return half;
}

} // namespace

SdlCursorService::SdlCursorService() : pixelScale_([] { return 1.0f; }) {}

SdlCursorService::~SdlCursorService() {
    Dispose();
}

void SdlCursorService::Load(const std::filesystem::path& normalPath, const std::filesystem::path& pressedPath) {
    // Both decodes finish before any member changes, which keeps the old pair whole when the
    // second one throws.
    std::unique_ptr<DecodedImage> normal = Decode(normalPath);
    std::unique_ptr<DecodedImage> pressed = Decode(pressedPath);
    DisposeCursors();
    normalImage_ = std::move(normal);
    pressedImage_ = std::move(pressed);
}

void SdlCursorService::set_CursorVisible(bool visible) {
    visible_ = visible;
    // Hiding has to reach SDL here, because Update returns early while the cursor is invisible.
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlCursorService::ClearPendingPointerInput() {
    if (clearPending_) {
        clearPending_();
    }
}

void SdlCursorService::Update(bool pressed) {
    if (!visible_ || !normalImage_) {
        return;
    }
    // A window moved to a display of another density gets cursors of the other size.
    const bool fullSize = (pixelScale_ ? pixelScale_() : 1.0f) >= FullSizeScale;
    if (normalCursor_ != nullptr && fullSize != cursorsFullSize_) {
        DisposeCursors();
    }
    if (normalCursor_ == nullptr) {
        // The normal cursor stays in a local until the pressed one exists, so a non-null
        // normalCursor_ means that both are there. If the second creation throws, the first is
        // freed and the next Update tries again.
        SDL_Cursor* normal = Create(*normalImage_);
        try {
            pressedCursor_ = Create(*pressedImage_);
        } catch (...) {
            SDL_FreeCursor(normal);
            throw;
        }
        normalCursor_ = normal;
        cursorsFullSize_ = fullSize;
    }
    SDL_SetCursor(pressed ? pressedCursor_ : normalCursor_);
    SDL_ShowCursor(SDL_ENABLE);
}

SdlCursorService::Extent SdlCursorService::GetBaseSize(int width, int height) {
    // The lower limit matters for a side of 1, whose half is 0.
    return {std::max(1, HalfToEven(width)), std::max(1, HalfToEven(height))};
}

SdlCursorService::Extent SdlCursorService::CursorSize(int width, int height, float pixelScale) {
    return pixelScale >= FullSizeScale ? Extent{width, height} : GetBaseSize(width, height);
}

SDL_Surface* SdlCursorService::ToSurface(const DecodedImage& image, int width, int height) {
    std::vector<std::uint8_t> pixels = CursorResampler::ToStraightBgra(image, width, height);
    // This surface borrows the vector's memory, so the vector must outlive it. A row takes 4 bytes
    // a pixel: 32 pixels make a pitch of 128.
    SDL_Surface* wrapped =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (wrapped == nullptr) {
        throw SdlFailure();
    }
    // The copy owns its pixels; the wrapper only looked at ours.
    SDL_Surface* copy = SDL_DuplicateSurface(wrapped);
    SDL_FreeSurface(wrapped);
    if (copy == nullptr) {
        throw SdlFailure();
    }
    return copy;
}

SDL_Cursor* SdlCursorService::Create(const DecodedImage& image) const {
    const Extent size = CursorSize(image.width, image.height, pixelScale_ ? pixelScale_() : 1.0f);
    SDL_Surface* surface = ToSurface(image, size.width, size.height);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, 0, 0);
    // The surface is freed before the check so that a refused cursor does not leak it.
    SDL_FreeSurface(surface);
    if (cursor == nullptr) {
        throw SdlFailure();
    }
    return cursor;
}

void SdlCursorService::DisposeCursors() {
    if (normalCursor_ != nullptr) {
        // SDL goes back to its default cursor first, so neither of ours is in use when it is
        // freed.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(normalCursor_);
        normalCursor_ = nullptr;
    }
    if (pressedCursor_ != nullptr) {
        SDL_FreeCursor(pressedCursor_);
        pressedCursor_ = nullptr;
    }
}

void SdlCursorService::Dispose() {
    DisposeCursors();
    normalImage_.reset();
    pressedImage_.reset();
}

} // namespace Vinesnap::Desktop::Platform
