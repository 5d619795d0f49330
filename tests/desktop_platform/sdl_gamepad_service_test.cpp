/*
 * Checks that the gamepad service keeps one open handle for each pad it could open, through a
 * scan, hot-plug events and disposal. The first test replaces SDL's calls with a fake that logs
 * opens and closes; the second runs SDL itself with a virtual device. Two numberings meet here:
 * pads are listed and opened by device index but looked up by instance id, and an added event
 * carries the former where a removed event carries the latter.
 */
#include "desktop_platform/sdl_gamepad_service.hpp"

#include "canvas/canvas_errors.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

// Fake SDL: device index i is instance 100 + i; handles are distinct addresses; opening index 2
// fails.
struct FakePads {
    std::vector<int> connected;
    // Logs each attempt in call order, failed ones included.
    std::vector<int> opened;
    std::vector<SDL_JoystickID> closed;
    // Only the addresses count: they stand in for controller handles, and indexes must stay within
    // 0 to 7.
    char handles[8] = {};

    // The lambdas capture this, so the fake must stay in place and outlive the service that uses
    // them.
    SdlGamepadService::Functions Functions() {
        SdlGamepadService::Functions f;
        f.List = [this] { return connected; };
        f.InstanceOf = [](int index) { return static_cast<SDL_JoystickID>(100 + index); };
        f.Open = [this](int index) -> SDL_GameController* {
            opened.push_back(index);
            return index == 2 ? nullptr : reinterpret_cast<SDL_GameController*>(&handles[index]);
        };
        f.Close = [this](SDL_GameController* pad) {
            // The distance from the start of the array gives the index back: &handles[1] is 1
            // away, so instance 101.
            closed.push_back(static_cast<SDL_JoystickID>(100 + (reinterpret_cast<char*>(pad) - handles)));
        };
        return f;
    }
};

SDL_Event PadEvent(std::uint32_t type, std::int32_t which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

TEST(SdlGamepadServiceTest, OpensWhatIsConnectedAndFollowsHotPlugging) {
    FakePads fake;
    fake.connected = {0, 1, 2};
    SdlGamepadService pads(fake.Functions());

    pads.OpenConnected();
    EXPECT_EQ(pads.OpenCount(), 2u) << "a pad that fails to open is not kept";
    // The second scan skips instances 100 and 101, which are open, but tries index 2 again because
    // its first attempt left nothing open.
    pads.OpenConnected();
    EXPECT_EQ(fake.opened, (std::vector<int>{0, 1, 2, 2})) << "open pads are not opened twice";

    pads.HandleEvent(PadEvent(SDL_CONTROLLERDEVICEADDED, 3)); // by device index
    EXPECT_TRUE(pads.IsOpen(103));
    pads.HandleEvent(PadEvent(SDL_CONTROLLERDEVICEADDED, 3));
    EXPECT_EQ(pads.OpenCount(), 3u);

    pads.HandleEvent(PadEvent(SDL_CONTROLLERDEVICEREMOVED, 101)); // by instance id
    // No open pad has instance 555, so this removal must close nothing.
    pads.HandleEvent(PadEvent(SDL_CONTROLLERDEVICEREMOVED, 555));
    EXPECT_EQ(fake.closed, (std::vector<SDL_JoystickID>{101}));
    EXPECT_FALSE(pads.IsOpen(101));

    pads.Dispose();
    pads.Dispose();
    EXPECT_EQ(fake.closed, (std::vector<SDL_JoystickID>{101, 100, 103})) << "every open pad is closed once";
    EXPECT_THROW(pads.OpenConnected(), Rendering::Canvas::ObjectDisposedError);
    EXPECT_THROW(pads.HandleEvent(PadEvent(SDL_CONTROLLERDEVICEADDED, 0)), Rendering::Canvas::ObjectDisposedError);
}

// A virtual gamepad plugged in and out through SDL itself reaches the service as SDL's own
// device events.
TEST(SdlGamepadServiceTest, SdlVirtualGamepadIsOpenedOnArrivalAndClosedOnRemoval) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // The inner scope ends the service before SDL_Quit, while the subsystem that owns its
        // controller handles is still running.
        SdlGamepadService pads;
        pads.OpenConnected();
        // The machine may have real pads attached, so later checks count relative to this number.
        const std::size_t before = pads.OpenCount();

        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Vinesnap test pad";
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();

        // Drains SDL's queue into the service until the condition holds or a second has passed.
        const auto pump = [&pads](auto condition) {
            // The deadline turns an event that does not arrive into a failed check instead of a
            // hang.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!condition() && std::chrono::steady_clock::now() < end) {
                SDL_Event event;
                while (SDL_PollEvent(&event)) {
                    pads.HandleEvent(event);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Asked once more, because the last drain may have met the condition just as the time
            // ran out.
            return condition();
        };
        EXPECT_TRUE(pump([&] { return pads.OpenCount() == before + 1; }));

        ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
        EXPECT_TRUE(pump([&] { return pads.OpenCount() == before; }));
        pads.Dispose();
    }
    SDL_Quit();
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
