/*
 * Shows an SDL message box whose text is first wrapped to a fixed width. Show copies the labels
 * and the wrapped message into locals, points SDL's plain C records at them and blocks until the
 * call returns. WrapMessage decodes the UTF-8 text to UTF-16, breaks it there because the limit
 * counts UTF-16 units, and encodes the result again.
 */
#include "desktop/crash/native_message_box.hpp"

#include "core/framework/helpers/utf8_text.hpp"

#include <SDL.h>

#include <vector>

namespace Vinesnap::Desktop::Crash {

namespace {

using Framework::Helpers::DecodeUtf8;
using Framework::Helpers::EncodeUtf8;

// A code point from 0x10000 up becomes two units: U+1F600 leaves 0xF600, whose upper bits give
// 0xD83D and lower ten bits 0xDE00.
std::u16string ToUtf16(std::u32string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return units;
}

// Joins a high surrogate with the low one right after it and skips both. A surrogate without its
// partner is passed to EncodeUtf8 as it stands.
std::string ToUtf8(std::u16string_view units) {
    std::u32string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            text.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            text.push_back(unit);
        }
    }
    return EncodeUtf8(text);
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\f' || c == u'\x85' || c == u'\u2028' || c == u'\u2029';
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

} // namespace

std::string NativeMessageBox::Button::ToString() const {
    return "Button { Id = " + std::to_string(Id) + ", Text = " + Text + ", Flags = " + std::to_string(Flags) + " }";
}

int NativeMessageBox::Show(std::uint32_t flags, const std::string& title, std::string_view message, int defaultResult,
                           std::span<const Button> buttons) {
    // The records point into the copies, which live until SDL has returned.
    std::vector<std::string> labels;
    // Without this reserve a later push_back could move the strings, and the c_str pointers
    // already stored in records would dangle.
    labels.reserve(buttons.size());
    std::vector<SDL_MessageBoxButtonData> records(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        labels.push_back(buttons[i].Text);
        records[i].flags = buttons[i].Flags;
        records[i].buttonid = buttons[i].Id;
        records[i].text = labels.back().c_str();
    }
    const std::string wrapped = WrapMessage(message);
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = nullptr;
    data.title = title.c_str();
    data.message = wrapped.c_str();
    data.numbuttons = static_cast<int>(records.size());
    data.buttons = records.data();
    data.colorScheme = nullptr;
    int chosen = defaultResult;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        return defaultResult;
    }
    return chosen;
}

std::string NativeMessageBox::WrapMessage(std::string_view text) {
    const std::u16string units = ToUtf16(DecodeUtf8(text));
    std::u16string wrapped;
    wrapped.reserve(units.size() + units.size() / LineLength + 1);
    std::size_t start = 0;
    // The test is <= so that an empty last line is kept: for "a\n" the second pass starts at 2,
    // the size, and adds the empty line. Each pass appends one LF, and the final one is removed
    // after the loop.
    while (start <= units.size()) {
        std::size_t end = start;
        while (end < units.size() && !IsLineBreak(units[end])) {
            ++end;
        }
        std::u16string_view line(units.data() + start, end - start);
        while (line.size() > LineLength) {
            std::size_t space = std::u16string_view::npos;
            // Searches from index 80 down to 0; index 80 exists because the line is longer than
            // 80. A space exactly there leaves a full 80 units before it. With 85 units and spaces
            // at 10 and 78, the line breaks at 78 and 6 units remain.
            for (std::size_t i = LineLength + 1; i-- > 0;) {
                if (line[i] == u' ') {
                    space = i;
                    break;
                }
            }
            // A space at index 0 does not count, since breaking there would only produce an empty
            // line.
            if (space != std::u16string_view::npos && space > 0) {
                wrapped.append(line.substr(0, space));
                line.remove_prefix(space + 1);
            } else {
                // When unit 79 is a high surrogate its partner is unit 80, so the cut moves one
                // back and the pair starts the next line together.
                const std::size_t cut = IsHighSurrogate(line[LineLength - 1]) ? LineLength - 1 : LineLength;
                wrapped.append(line.substr(0, cut));
                line.remove_prefix(cut);
            }
            wrapped.push_back(u'\n');
        }
        wrapped.append(line);
        wrapped.push_back(u'\n');
        if (end >= units.size()) {
            break;
        }
        // CR LF is one line ending.
        start = end + (units[end] == u'\r' && end + 1 < units.size() && units[end + 1] == u'\n' ? 2 : 1);
    }
    if (!wrapped.empty()) {
        wrapped.pop_back();
    }
    return ToUtf8(wrapped);
}

} // namespace Vinesnap::Desktop::Crash
