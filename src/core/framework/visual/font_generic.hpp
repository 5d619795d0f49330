#pragma once

#include "core/framework/framework_types.hpp"

#include <string_view>

namespace Vinesnap::Framework::Visual {

struct TextDrawCall;

// The abstract font the text element measures with. Characters are Unicode code points.
//
// Three kinds exist, and the text element lays out and draws by kind: a bitmap font whose
// characters are atlas quads (`Font`), the fixed metrics of headless runs (`HeadlessFont`), and the
// platform's scalable font, which draws laid-out lines itself.
class FontGeneric : public FrameworkTypes {
public:
    enum class FontKind { Bitmap, Headless, Platform };

    float charOffset = 0;  // extra advance after each character
    float lineOffset = 0;  // extra space between lines
    float spaceWidth = 0;  // advance of a space
    float extraHeight = 0; // added once to a text's height

    virtual FontKind Kind() const { return FontKind::Platform; }
    virtual float GetCharWidth(char32_t ch) const = 0;
    virtual float FontHeight() const = 0;
    // Whether the font has a quad or glyph to draw for the character.
    virtual bool CanDraw(char32_t ch) const = 0;
    // False once a platform font has been released: it then measures nothing and draws nothing.
    virtual bool IsAlive() const { return true; }
    // Platform fonts draw one laid-out block of lines in the current transform; the other kinds
    // are drawn by the text element from quads, so this does nothing for them.
    virtual void DrawTextBlock(const TextDrawCall& call) { (void)call; }

    // 0 for an empty string; otherwise the sum of the character widths plus charOffset x
    // (length - 1).
    virtual float StringWidth(std::u32string_view text) const;

    // Texts holding a platform font (they count themselves in and out): its maker may dispose it,
    // but frees it only once none is left. Main thread only.
    void AddHolder() { ++holders_; }
    void RemoveHolder() { --holders_; }
    int Holders() const { return holders_; }

    // The char offset a layout adds after a character: none for the headless font, none after the
    // last character of the measured string for a bitmap font, always for a platform font.
    float CharOffsetAfter(bool lastCharacter) const;

private:
    int holders_ = 0;
};

} // namespace Vinesnap::Framework::Visual
