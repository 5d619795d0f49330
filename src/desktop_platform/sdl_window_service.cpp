/*
 * Manages the size, full-screen and maximised state of a window it is handed, and keeps them in
 * the preferences. Requests go to SDL, events are pumped, and RefreshSurface then reads back what
 * the window really became, updates the stored sizes and tells the game lifecycle. The windowed
 * size is held apart from the current size, so it survives full screen and maximising. Initialize
 * settles that size before it maximises; the mapping from window points to view pixels relies on
 * the sizes of the last successful refresh.
 */
#include "desktop_platform/sdl_window_service.hpp"

#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <algorithm>
#include <stdexcept>

namespace Vinesnap::Desktop::Platform {

namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

Framework::Diagnostics::Logger HostLog() {
    return Framework::Diagnostics::Log::For("Sdl.Host");
}

// SDL2 applies window requests on its own schedule; pumping the events lets them land.
void SyncWindow() {
    // Pumping only gathers events into SDL's queue; none is taken out here, so they still reach
    // whoever polls for them.
    SDL_PumpEvents();
}

int FitOne(int requested, int usable, int borderA, int borderB, int minimum) {
    // Zero or less asks for the usable space minus a margin.
    const int wanted = requested <= 0 ? usable - SdlWindowService::DisplayMargin : requested;
    const int clamped = std::clamp(wanted, minimum, SdlWindowService::MaximumSize);
    // The display has the last word, even over the minimum: with 700 usable, borders of 30 and 10
    // and a minimum of 800, the result is 660. It does not fall below 1.
    return std::min(clamped, std::max(1, usable - borderA - borderB));
}

} // namespace

SdlWindowService::SdlWindowService(SDL_Window* window) : window_(window) {}

std::uint32_t SdlWindowService::Flags() const {
    return SDL_GetWindowFlags(window_);
}

bool SdlWindowService::get_IsFullScreen() const {
    return (Flags() & SDL_WINDOW_FULLSCREEN) != 0;
}

// A refusal is logged, not thrown, so the caller carries on with whatever state the window is in.
bool SdlWindowService::Request(bool succeeded, std::string_view name) const {
    if (!succeeded) {
        HostLog().Write(SdlWindowServiceLog::RequestRefused, name, SdlErrorText());
    }
    return succeeded;
}

void SdlWindowService::Initialize(int width, int height, bool fullScreen, bool maximized) {
    // The wish is stored first because ApplyWindowSize saves it. wasMaximized_ takes the window's
    // real flag, so the refreshes before the maximise see no transition and leave the wish alone.
    maximized_ = maximized;
    wasMaximized_ = (Flags() & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowMinimumSize(window_, MinimumWidth, MinimumHeight);
    ApplyWindowSize(width, height);
    Center();
    // Toggling only flips the state, so it is called just when the present one differs from the
    // wanted one.
    if (get_IsFullScreen() != fullScreen) {
        ToggleFullScreen();
    }
    Show();
    // Border sizes may not be known until the window is shown; the first fit may have counted them
    // as zero, so the size is fitted again.
    FitWindowedSizeToFrame();
    if (maximized_ && !get_IsFullScreen() && (Flags() & SDL_WINDOW_MAXIMIZED) == 0) {
        SDL_MaximizeWindow(window_);
        SyncWindow();
    }
    RefreshSurface();
    HostLog().Write(SdlWindowServiceLog::Resolution, width_, height_, pixelWidth_, pixelHeight_, PixelScale(),
                    get_IsFullScreen());
}

SdlWindowService::Extent SdlWindowService::FitToDisplay(int width, int height, const SDL_Rect& usable,
                                                        const Borders& borders) {
    return {FitOne(width, usable.w, borders.left, borders.right, MinimumWidth),
            FitOne(height, usable.h, borders.top, borders.bottom, MinimumHeight)};
}

SdlWindowService::Extent SdlWindowService::FitToDisplay(int width, int height) const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        throw SdlFailure();
    }
    Borders borders;
    // Border sizes are optional: when SDL cannot tell them, the fit goes on without any, whereas
    // unknown display bounds are an error.
    if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        borders = Borders{};
    }
    return FitToDisplay(width, height, usable, borders);
}

void SdlWindowService::ApplyWindowSize(int width, int height) {
    const Extent fitted = FitToDisplay(width, height);
    // The fitted size is stored even in full screen, where the window is not resized; it is
    // applied on the way back to windowed mode.
    windowedWidth_ = fitted.width;
    windowedHeight_ = fitted.height;
    if (!get_IsFullScreen()) {
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SyncWindow();
    }
    RefreshSurface();
    SavePreferences();
}

void SdlWindowService::Center() {
    if (get_IsFullScreen()) {
        return;
    }
    // A failed lookup gives a negative index, which becomes display 0.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_SetWindowPosition(window_, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                          static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    SyncWindow();
}

void SdlWindowService::Show() {
    SDL_ShowWindow(window_);
    // SDL_ShowWindow returns nothing, so the flag is the only way to notice that it failed.
    if ((Flags() & SDL_WINDOW_SHOWN) == 0) {
        throw SdlFailure();
    }
    SyncWindow();
}

SdlWindowService::Extent SdlWindowService::CurrentWindowSize() const {
    Extent size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

void SdlWindowService::FitWindowedSizeToFrame() {
    const std::uint32_t flags = Flags();
    // A full-screen, minimised or maximised window does not have its windowed size, so fitting it
    // now would disturb that state.
    if (windowedWidth_ < 1 || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
        return;
    }
    const Extent fitted = FitToDisplay(windowedWidth_, windowedHeight_);
    // This has to be compared before the members are overwritten. Only a size altered by the fit
    // recentres the window; one that is merely restored to its stored size keeps its place.
    const bool changed = fitted != Extent{windowedWidth_, windowedHeight_};
    windowedWidth_ = fitted.width;
    windowedHeight_ = fitted.height;
    if (CurrentWindowSize() == fitted) {
        return;
    }
    SDL_SetWindowSize(window_, fitted.width, fitted.height);
    SyncWindow();
    if (changed) {
        Center();
    }
}

void SdlWindowService::ToggleFullScreen() {
    const bool was = get_IsFullScreen();
    Request(SDL_SetWindowFullscreen(window_, was ? 0u : static_cast<std::uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP)) == 0,
            "fullscreen");
    SyncWindow();
    // Borders count again once the window has left full screen, so the stored size is checked
    // against the display before the refresh reads it.
    if (was) {
        FitWindowedSizeToFrame();
    }
    RefreshSurface();
    SavePreferences();
    HostLog().Write(SdlWindowServiceLog::FullScreenChanged, get_IsFullScreen(), width_, height_);
}

SdlWindowService::MaximizedState SdlWindowService::NextMaximizedState(bool maximized, bool wasMaximized,
                                                                      std::uint32_t flags, int width, int height,
                                                                      int windowedWidth, int windowedHeight) {
    // Both values are frozen here, so a window that was maximised before going full screen or
    // being minimised is still remembered as such.
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) {
        return {maximized, wasMaximized};
    }
    const bool is = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // Only a change of the flag since the last look counts. That keeps a wish from the preferences
    // alive while the window has not been maximised yet.
    if (is == wasMaximized) {
        return {maximized, wasMaximized};
    }
    if (is) {
        // A maximise that has not changed the size yet is only noted.
        if (width == windowedWidth && height == windowedHeight) {
            return {maximized, true};
        }
        // With a windowed size of 800 x 600, the flag together with a size of 1920 x 1040 ends
        // here, and the window is remembered as maximised.
        return {true, true};
    }
    return {false, false};
}

void SdlWindowService::RefreshSurface() {
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
    // An unusable size leaves the last good one in place, which keeps zeros out of the divisions
    // in MapWindowToView, and the lifecycle is not told.
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) {
        return;
    }
    width_ = width;
    height_ = height;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    HostLog().Write(SdlWindowServiceLog::SurfaceChanged, width_, height_, pixelWidth_, pixelHeight_);

    const std::uint32_t flags = Flags();
    const bool maximizedBefore = maximized_;
    const MaximizedState next =
        NextMaximizedState(maximized_, wasMaximized_, flags, width_, height_, windowedWidth_, windowedHeight_);
    maximized_ = next.maximized;
    wasMaximized_ = next.wasMaximized;
    // Only a plain window may replace the windowed size; otherwise the full-screen or maximised
    // size would be saved and come back as the normal one.
    const bool normal = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0;
    if (normal && (width_ != windowedWidth_ || height_ != windowedHeight_)) {
        windowedWidth_ = width_;
        windowedHeight_ = height_;
        SavePreferences();
    } else if (maximized_ != maximizedBefore) {
        SavePreferences();
    }
    // The lifecycle is told last, when the members and preferences already agree, and also when
    // the size is the same as before.
    Framework::Core::GameLifecycle::OnSurfaceChanged(pixelWidth_, pixelHeight_, PixelScale());
}

Framework::Core::Vector SdlWindowService::MapWindowToView(float x, float y) const {
    if (width_ <= 0) {
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'windowWidth')");
    }
    if (height_ <= 0) {
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'windowHeight')");
    }
    const auto& viewport = Framework::Visual::ScreenPresentation::Current().viewport;
    // Points are scaled to pixels and then moved by the viewport's corner: at 1600 pixels for 800
    // points and a viewport x of 100, point 400 becomes 800 and then 700.
    return {static_cast<float>(pixelWidth_) * x / static_cast<float>(width_) - viewport.x,
            static_cast<float>(pixelHeight_) * y / static_cast<float>(height_) - viewport.y};
}

void SdlWindowService::SavePreferences() {
    // The windowed size is stored, not the current one, so a session that ends in full screen
    // still has a normal size to return to. One save request follows all four values.
    Preferences::SetIntForKey(windowedWidth_, Keys::PREFS_WINDOW_WIDTH, false);
    Preferences::SetIntForKey(windowedHeight_, Keys::PREFS_WINDOW_HEIGHT, false);
    Preferences::SetBooleanForKey(maximized_, Keys::PREFS_WINDOW_MAXIMIZED, false);
    Preferences::SetBooleanForKey(get_IsFullScreen(), Keys::PREFS_WINDOW_FULLSCREEN, false);
    Preferences::RequestSave();
}

} // namespace Vinesnap::Desktop::Platform
