#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/diagnostics/log_message.hpp"
#include "core/framework/platform/host_window.hpp"

#include <SDL.h>

#include <cstdint>
#include <string_view>

namespace Vinesnap::Desktop::Platform {

struct SdlWindowServiceLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    static constexpr Framework::Diagnostics::LogMessage<int, int, int, int, float, bool> Resolution{
        "Resolution", 1360521041, LogLevel::Information,
        "Window {Width}x{Height} ({PixelWidth}x{PixelHeight} pixels, scale {Scale:F2}), fullscreen={FullScreen}"};
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view> RequestRefused{
        "RequestRefused", 1334188198, LogLevel::Information, "Window {Request} refused: {Reason}"};
    static constexpr Framework::Diagnostics::LogMessage<bool, int, int> FullScreenChanged{
        "FullScreenChanged", 1350272028, LogLevel::Information, "Fullscreen {FullScreen} at {Width}x{Height}"};
    static constexpr Framework::Diagnostics::LogMessage<int, int, int, int> SurfaceChanged{
        "SurfaceChanged", 682815832, LogLevel::Debug, "Surface {Width}x{Height} ({PixelWidth}x{PixelHeight} pixels)"};
};

// The one game window: its first size and place, full screen, the maximised state, fitting into
// the usable area of its display, and the window preferences that carry all of this to the next
// run. It follows the window's size in points and in pixels, hands the pixel size and density to
// the game whenever they change, and maps window points to view pixels for the input router.
// Sizes are in points unless named pixel. Main thread only.
class SdlWindowService final : public Framework::Platform::IHostWindow {
public:
    static constexpr int MinimumWidth = 320;
    static constexpr int MinimumHeight = 480;
    static constexpr int MaximumSize = 4096;
    // A window without a remembered size leaves this much of its display free in each direction.
    static constexpr int DisplayMargin = 100;

    struct Extent {
        int width = 0;
        int height = 0;
        friend bool operator==(const Extent&, const Extent&) = default;
    };
    struct Borders {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
    };
    struct MaximizedState {
        bool maximized = false;
        bool wasMaximized = false;
        friend bool operator==(const MaximizedState&, const MaximizedState&) = default;
    };

    explicit SdlWindowService(SDL_Window* window);

    // First set-up from the preferences (0 sizes: fit to the display), then shows the window.
    void Initialize(int width, int height, bool fullScreen, bool maximized);

    bool get_IsFullScreen() const;
    // F11 and Alt+Return. Leaving full screen brings back the remembered size, fitted.
    void ToggleFullScreen();
    // After start-up and after every resize: reads both sizes and tells the game.
    void RefreshSurface();
    // Window points to view pixels. Throws std::out_of_range naming "windowWidth" or "windowHeight"
    // while a size is not positive.
    Framework::Core::Vector MapWindowToView(float x, float y) const;
    // Stores the four window preferences and requests one save.
    void SavePreferences();

    void Show();
    void ApplyWindowSize(int width, int height);
    void Center();
    // A requested size fitted to the window's display.
    Extent FitToDisplay(int width, int height) const;
    // The same for a given usable area and window borders: a missing size (0 or less) is the area
    // less the margin; then clamped to the minimum and 4096, and to the area less the borders (at
    // least 1), which wins over the minimum on a tiny display.
    static Extent FitToDisplay(int width, int height, const SDL_Rect& usable, const Borders& borders);
    void FitWindowedSizeToFrame();
    // The maximised preference records a maximise that really changed the size, and a restore;
    // full screen and minimise never touch it.
    static MaximizedState NextMaximizedState(bool maximized, bool wasMaximized, std::uint32_t flags, int width,
                                             int height, int windowedWidth, int windowedHeight);
    // Logs a refused request with SDL's reason; answers the result unchanged.
    bool Request(bool succeeded, std::string_view name) const;

    SDL_Window* Window() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    int WindowedWidth() const { return windowedWidth_; }
    int WindowedHeight() const { return windowedHeight_; }
    // The remembered maximised preference.
    bool get_IsMaximized() const { return maximized_; }
    // Pixels per point; 1 until the first refresh.
    float PixelScale() const { return static_cast<float>(pixelWidth_) / static_cast<float>(width_); }

private:
    std::uint32_t Flags() const;
    Extent CurrentWindowSize() const;

    SDL_Window* window_;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    int width_ = 1;
    int height_ = 1;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    bool maximized_ = false;
    bool wasMaximized_ = false;
};

} // namespace Vinesnap::Desktop::Platform
