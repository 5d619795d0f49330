/*
 * Checks how the input router turns SDL events into hook calls and pending key presses. Small
 * builders make zeroed SDL events and fill in the fields that matter here. Recorder connects the
 * hooks of a real router to a list of text lines, so a test feeds events and compares the lines,
 * their order included. One table covers the routing rules; the tests after it change the router's
 * settings or state between events, or read its state directly.
 */
#include "desktop_platform/sdl_input_router.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

using Framework::Core::TouchLocation;
using Framework::Platform::KeyCode;

// Must not be 0, which the router takes as accepting every window; the tests for foreign windows
// would then prove nothing.
constexpr std::uint32_t GameWindow = 7;

SDL_Event WindowEvent(std::uint8_t what, std::uint32_t window = GameWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    return e;
}
// The which field names the mouse. SDL_TOUCH_MOUSEID there marks an event that SDL made from a
// touch, which the router drops because the same contact also arrives as a finger event.
SDL_Event MouseButton(bool down, std::uint8_t button, int x, int y, std::uint32_t which = 0,
                      std::uint32_t window = GameWindow) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, std::uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = GameWindow;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Unlike mouse coordinates, x and y are fractions of the window from 0 to 1. A device of
// SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse, the mirror image of
// SDL_TOUCH_MOUSEID.
SDL_Event Finger(std::uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 11) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.windowID = GameWindow;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The repeat flag marks the key-downs SDL sends while a key is held. The router also ignores a
// second key-down without that flag if no key-up came between, as the Escape case shows.
SDL_Event KeyEvent(bool down, SDL_Keycode key, std::uint16_t mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = GameWindow;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}
// The pad's instance id lets the router track Back for each pad separately: pad 2 can give a back
// while pad 1 still holds the button.
SDL_Event PadButton(bool down, SDL_JoystickID pad, std::uint8_t button = SdlInputRouter::GamepadBackButton) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}
// A pad pulled out while Back is down sends no button-up that a test could count on, so the
// removal itself has to end the hold. Otherwise the next press under the same id would pass for a
// held one.
SDL_Event PadRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}
// Fills in only preciseY and leaves the whole-number y at 0, so the amounts can be fractions of a
// notch. One notch reaches the hook as 120: two halves give a single call with 120, while a lone
// 0.25 is too little for a call.
SDL_Event Wheel(float amount, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = GameWindow;
    e.wheel.preciseY = amount;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}
// A quit event has no window id, so the window filter cannot apply to it.
SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// A router whose hooks write what they receive as one line each; the window maps points to view
// pixels at twice the size, so that a missing mapping shows.
class Recorder {
public:
    // The hooks capture this, so a Recorder has to stay where it was built.
    Recorder() {
        router.set_WindowId(GameWindow);
        // Finger fractions are scaled by this size and then go through the window mapping: 0.5,
        // 0.25 becomes 400, 150 and then 800, 300. Mouse positions are in window points already
        // and take the mapping alone.
        router.set_ViewSize([] { return SdlInputRouter::Size{800, 600}; });
        router.set_WindowToView([](float x, float y) { return Framework::Core::Vector(x * 2, y * 2); });
        router.set_Touch([this](const TouchLocation& t) {
            // Indexed by the numeric value of the touch state, so the order must follow that
            // enumeration: 1 is moved, 2 pressed and 3 released.
            static const char* states[] = {"?", "moved", "pressed", "released"};
            Add() << "touch " << t.id << " " << states[t.state] << " " << t.position.x << "," << t.position.y;
        });
        router.set_MouseMoved([this](Framework::Core::Vector v) { Add() << "hover " << v.x << "," << v.y; });
        router.set_Back([this] { Add() << "back"; });
        router.set_ToggleFullScreen([this] { Add() << "fullscreen"; });
        router.set_Wheel(
            [this](int steps, bool flipped) { Add() << "wheel " << steps << (flipped ? " flipped" : ""); });
        router.set_FocusChanged([this](bool focused) { Add() << "focus " << (focused ? "true" : "false"); });
        router.set_Quit([this] { Add() << "quit"; });
        router.set_Resized([this] { Add() << "resized"; });
    }

    // One line; it is complete when the statement that writes it ends.
    class LineWriter {
    public:
        explicit LineWriter(std::vector<std::string>& lines) : lines_(lines) {}
        // Runs at the end of the full expression that called Add, after the last << has put its
        // part in.
        ~LineWriter() { lines_.push_back(out_.str()); }
        template <class T> LineWriter& operator<<(const T& value) {
            out_ << value;
            return *this;
        }

    private:
        std::vector<std::string>& lines_;
        std::ostringstream out_;
    };
    // Returning a fresh temporary creates the writer directly in the caller's statement, without a
    // copy, so one call to Add gives exactly one line.
    LineWriter Add() { return LineWriter(lines); }

    void Feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) {
            router.HandleEvent(e);
        }
    }

    SdlInputRouter router;
    std::vector<std::string> lines;
};

// The expected lines are the complete output: an extra, absent or reordered line fails the case,
// and an empty list says that the events reach no hook.
struct RouteCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

// Some cases rest on what earlier events left behind. Losing focus releases each pressed pointer
// at -100000,-100000, far outside the 800x600 view, so the release cannot land on anything
// visible; the real button-up that follows then finds nothing pressed and writes no line. In the
// full-screen case the key-ups between the Return presses are needed, or the later ones would
// count as one held key.
TEST(SdlInputRouterTest, RoutesEventsToTheHooks) {
    // A drag yields two lines for one motion, first the touch and then the hover, while motion
    // without a button yields the hover alone. Finger numbers count up from 1 and belong to a
    // contact, not to SDL's finger id: finger 100 is touch 1, and touch 3 when it comes down
    // again, while finger 101 stays touch 2 throughout.
    const std::vector<RouteCase> cases = {
        {"press, drag and release of the left button are touch 0",
         {MouseButton(true, SDL_BUTTON_LEFT, 10, 20), MouseMotion(15, 25), MouseButton(false, SDL_BUTTON_LEFT, 16, 26)},
         {"touch 0 pressed 20,40", "touch 0 moved 30,50", "hover 30,50", "touch 0 released 32,52"}},
        {"the right and middle buttons give nothing",
         {MouseButton(true, SDL_BUTTON_RIGHT, 1, 1), MouseButton(false, SDL_BUTTON_RIGHT, 1, 1),
          MouseButton(true, SDL_BUTTON_MIDDLE, 1, 1)},
         {}},
        {"moving without a button is only hover", {MouseMotion(5, 6)}, {"hover 10,12"}},
        {"mouse events made from touches are ignored",
         {MouseButton(true, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), MouseMotion(2, 2, SDL_TOUCH_MOUSEID)},
         {}},
        {"fingers get 1, 2, then 3, never an old number",
         {Finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 101, 0.25f, 0.5f),
          Finger(SDL_FINGERUP, 100, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 100, 0.5f, 0.25f),
          Finger(SDL_FINGERMOTION, 101, 0.5f, 0.5f)},
         {"touch 1 pressed 800,600", "touch 2 pressed 400,600", "touch 1 released 800,600", "touch 3 pressed 800,300",
          "touch 2 moved 800,600"}},
        {"touches made from the mouse are ignored", {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}, {}},
        {"a finger that was never down is dropped", {Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f)}, {}},
        {"losing focus releases mouse and finger far away before the focus hook",
         {MouseButton(true, SDL_BUTTON_LEFT, 1, 2), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
          WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), MouseButton(false, SDL_BUTTON_LEFT, 1, 2)},
         {"touch 0 pressed 2,4", "touch 1 pressed 800,600", "touch 0 released -100000,-100000",
          "touch 1 released -100000,-100000", "focus false"}},
        {"minimising is a focus loss, regaining focus tells the host",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"focus false", "focus true"}},
        {"held Escape is one back; released and pressed again a second",
         {KeyEvent(true, SDLK_ESCAPE), KeyEvent(true, SDLK_ESCAPE, 0, true), KeyEvent(true, SDLK_ESCAPE),
          KeyEvent(false, SDLK_ESCAPE), KeyEvent(true, SDLK_ESCAPE)},
         {"back", "back"}},
        {"Alt+Return and F11 toggle full screen; Return and Alt+keypad Enter do not",
         {KeyEvent(true, SDLK_RETURN, KMOD_LALT), KeyEvent(false, SDLK_RETURN), KeyEvent(true, SDLK_RETURN),
          KeyEvent(false, SDLK_RETURN), KeyEvent(true, SDLK_RETURN, KMOD_RALT), KeyEvent(false, SDLK_RETURN),
          KeyEvent(true, SDLK_KP_ENTER, KMOD_LALT), KeyEvent(true, SDLK_F11, KMOD_LCTRL)},
         {"fullscreen", "fullscreen", "fullscreen"}},
        {"gamepad Back: unfocused nothing; two pads two backs; held is one",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), PadButton(true, 1), PadButton(false, 1),
          WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), PadButton(true, 1), PadButton(true, 2), PadButton(true, 1),
          PadButton(true, 3, 0)},
         {"focus false", "focus true", "back", "back"}},
        {"unplugging a pad that holds Back forgets it",
         {PadButton(true, 4), PadRemoved(4), PadButton(true, 4)},
         {"back", "back"}},
        {"wheel halves add up to one notch; a flipped wheel counts the other way",
         {Wheel(0.5f), Wheel(0.5f), Wheel(1.0f, true), Wheel(0.25f)},
         {"wheel 120", "wheel -120 flipped"}},
        {"events of other windows are ignored, quit is not",
         {MouseButton(true, SDL_BUTTON_LEFT, 1, 1, 0, GameWindow + 1),
          WindowEvent(SDL_WINDOWEVENT_CLOSE, GameWindow + 1), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, GameWindow + 1),
          Quit()},
         {"quit"}},
        {"resize and pixel-size change both resize; close quits",
         {WindowEvent(SDL_WINDOWEVENT_RESIZED), WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED),
          WindowEvent(SDL_WINDOWEVENT_CLOSE)},
         {"resized", "resized", "quit"}},
        {"a second press of a pressed pointer and a release of an unpressed one are dropped",
         {MouseButton(false, SDL_BUTTON_LEFT, 1, 1), MouseButton(true, SDL_BUTTON_LEFT, 1, 1),
          MouseButton(true, SDL_BUTTON_LEFT, 3, 3)},
         {"touch 0 pressed 2,2"}},
    };
    for (const RouteCase& c : cases) {
        // Each case needs a new router, because held keys, pressed pointers, finger numbers and
        // wheel fractions carry over between events. The wheel case, for one, ends with a quarter
        // notch still uncounted.
        Recorder recorder;
        recorder.Feed(c.events);
        EXPECT_EQ(recorder.lines, c.expected) << c.name;
    }
}

TEST(SdlInputRouterTest, WindowIdZeroAcceptsEveryWindow) {
    Recorder recorder;
    // Window 99 is not the GameWindow that Recorder set, so the press gets through only because 0
    // turns the filter off.
    recorder.router.set_WindowId(0);
    recorder.Feed({MouseButton(true, SDL_BUTTON_LEFT, 1, 1, 0, 99)});
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"touch 0 pressed 2,2"});
}

TEST(SdlInputRouterTest, PendingKeysAreAddedOncePerPressAndCleared) {
    Recorder recorder;
    // A reference to the router's own collection, so it shows later presses and the effect of
    // ClearInput without being fetched again.
    auto& pending = recorder.router.get_PendingKeyPresses();
    recorder.Feed({KeyEvent(true, SDLK_F5), KeyEvent(true, SDLK_F5, 0, true), KeyEvent(true, SDLK_SPACE),
                   KeyEvent(true, SDLK_KP_ENTER), KeyEvent(true, SDLK_a)});
    // Consume removes the press it reports, whereas Contains only looks. The second Consume
    // therefore shows that the repeat event queued nothing of its own.
    EXPECT_TRUE(pending.Consume(KeyCode::F5));
    EXPECT_FALSE(pending.Consume(KeyCode::F5)) << "a held key adds one press only";
    EXPECT_FALSE(pending.Contains(KeyCode::Enter)) << "the keypad's Enter is not Enter";
    EXPECT_TRUE(pending.Contains(KeyCode::Space));

    recorder.Feed({KeyEvent(true, SDLK_RETURN), KeyEvent(true, SDLK_LEFT), KeyEvent(true, SDLK_RIGHT),
                   KeyEvent(true, SDLK_ESCAPE)});
    for (const KeyCode key : {KeyCode::Enter, KeyCode::Left, KeyCode::Right, KeyCode::Escape}) {
        EXPECT_TRUE(pending.Contains(key)) << static_cast<int>(key);
    }

    // F5 went down in the first Feed and no key-up followed, so the router still holds it here.
    // Emptying the pending presses alone would not do: the next F5 would be dropped as a repeat.
    recorder.router.ClearInput();
    EXPECT_TRUE(pending.Empty());
    recorder.Feed({KeyEvent(true, SDLK_F5)});
    EXPECT_TRUE(pending.Contains(KeyCode::F5)) << "ClearInput forgets held keys, so the next press counts";
}

TEST(SdlInputRouterTest, ForgottenPointersLetTheNextPressThrough) {
    Recorder recorder;
    recorder.Feed({MouseButton(true, SDL_BUTTON_LEFT, 1, 1), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
    // Makes sure that there is something to forget; without a pressed pointer the check after
    // ForgetPointers would hold trivially.
    ASSERT_TRUE(recorder.router.HasPressedPointer());

    // The button-up and the finger-up were flushed from SDL's queue: nobody hears a release.
    recorder.router.ForgetPointers();
    // Removes the lines of the two presses, so the final comparison sees only what the next events
    // cause.
    recorder.lines.clear();
    EXPECT_FALSE(recorder.router.HasPressedPointer());

    // A mouse still counted as pressed would have this press dropped as a second one; instead 4,4
    // arrives as 8,8. Finger 3 moves without a new finger-down, so it is unknown by now and gives
    // no line.
    recorder.Feed({MouseButton(true, SDL_BUTTON_LEFT, 4, 4), Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f)});
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"touch 0 pressed 8,8"});
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
