#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Crash {

// A plain system message box through SDL, with buttons of our choosing and the message wrapped
// so that no line of it runs off the screen. Works before SDL starts and after it stopped.
class NativeMessageBox {
public:
    // SDL's values, so that callers need no SDL header.
    static constexpr std::uint32_t ErrorFlag = 0x10;
    static constexpr std::uint32_t ReturnKeyDefault = 1;
    static constexpr std::uint32_t EscapeKeyDefault = 2;
    static constexpr std::size_t LineLength = 80; // UTF-16 units

    struct Button {
        std::int32_t Id = 0; // what Show returns when this button is chosen
        std::string Text;    // UTF-8
        std::uint32_t Flags = 0;

        bool operator==(const Button&) const = default;
        // "Button { Id = 1, Text = Open log location, Flags = 0 }".
        std::string ToString() const;
    };

    NativeMessageBox() = delete;

    // Shows the box without a parent window and waits for the player; the chosen button's Id, or
    // `defaultResult` when SDL cannot show it.
    static int Show(std::uint32_t flags, const std::string& title, std::string_view message, int defaultResult,
                    std::span<const Button> buttons);
    // Every line ending made LF, and every line longer than 80 UTF-16 units broken at its last
    // space up to index 80 (the space dropped), or cut hard after 80 units (79 when that would split
    // a surrogate pair) when there is no space after the first character.
    static std::string WrapMessage(std::string_view text);
};

} // namespace Vinesnap::Desktop::Crash
