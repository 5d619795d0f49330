#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/text_alignment.hpp"
#include "core/framework/visual/text_draw_call.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vinesnap::Framework::Visual {

class FontGeneric;
class Image;
class ImageMultiDrawer;

// The element that shows a string: it wraps the string into lines for a width, aligns the lines,
// limits the height (ending the last shown line with an ellipsis), scrolls an over-long line back
// and forth (the marquee) and draws through bitmap quads or through the platform font.
//
// A space, a line feed and "*" are break points; "*" has no width and is never drawn. A text is
// laid out only by SetStringandWidth: changes to the fields take effect at its next call. The font
// belongs to its maker (the resource manager) and is not disposed by the text; a platform font
// counts the texts that hold it, so that its maker keeps it while one does.
//
// No screen shows more than MaxCharacters characters, MaxLines lines or MaxLineCharacters
// characters in a line of one text: a longer one (a damaged locale file) is cut there, with one
// warning for the whole run, so that laying it out and drawing it every frame stay cheap.
class Text : public BaseElement {
public:
    using FontSource = std::function<FontGeneric*(std::string_view name)>;

    static constexpr std::size_t MaxCharacters = 32767;
    static constexpr std::size_t MaxLines = 256;
    // Even the smallest text is some 10 design units a character, and the widest screen some
    // 5,000: a line of more would be off screen, or take its marquee minutes to scroll through.
    static constexpr std::size_t MaxLineCharacters = 1024;

    int alignment = TextAlignLeft;
    std::u32string text;
    FontGeneric* font = nullptr;
    std::vector<FormattedString> formattedStrings;
    std::vector<std::unique_ptr<ImageMultiDrawer>> drawers; // bitmap layout only, at most one
    int drawnQuadCount = 0;
    float wrapWidth = 0;   // also the element's width
    float scale = 1;       // platform fonts
    float lineSpacing = 1; // platform fonts
    float maxHeight = -1;  // -1: no limit
    bool wrapInsideWords = false;
    bool pingPongEnabled = false;
    float pingPongClipWidth = -1; // 0 or less: from the parent
    float pingPongPadding = 60;
    float pingPongSpeed = 80; // units per second
    float pingPongPause = 2.5f;
    float pingPongOffset = 0;
    int pingPongDirection = 1;
    float pingPongTimer = 0;
    bool pingPongStarted = false;
    std::optional<Core::RGBAColor> textColor; // replaces the platform font's colour

    Text();
    ~Text() override;
    using FrameworkTypes::Dispose;

    // The application installs its font lookup here (Application.GetFont).
    static void SetFontSource(FontSource source);
    // The installed lookup's font of that name; null when there is no lookup or no such font.
    static FontGeneric* FindFont(std::string_view name);
    // Tests: the next cut warns again.
    static void ResetCutWarningForTesting();
    // A text in the named font showing the string on one line. Throws std::invalid_argument when
    // the font cannot be had.
    static std::unique_ptr<Text> CreateWithFontandString(std::string_view fontName, std::string_view utf8);

    // Throws std::invalid_argument for none.
    Text* InitWithFont(FontGeneric* newFont);
    // Width -1 takes the natural width of the string, so that it stays on one line. A string
    // beyond MaxCharacters is cut there.
    void SetStringandWidth(std::string_view utf8, float width);
    void SetStringandWidth(std::u32string_view newText, float width);
    // Wraps `text` into formattedStrings; lines beyond MaxLines are dropped and each line is cut at
    // MaxLineCharacters.
    void FormatText();
    void UpdateDrawerValues();
    // The extra advance between lines of platform text beyond one scaled font height.
    float LineAdvanceOffset() const;
    float EffectivePingPongClipWidth() const;
    float GetPingPongOverflow() const;

    void Update(float delta) override;
    void Draw() override;

protected:
    void Dispose(bool disposing) override;

private:
    void PlatformLayout();
    // The element's size for lines of that height: the font's extra height added, truncated and
    // held to maxHeight; the wrap width truncated.
    void SizeBlock(float linesHeight);
    // The atlas quad of a character in the bitmap layout, or -1.
    int BitmapQuad(char32_t ch) const;
    Image* BitmapImage() const;

    // Counts this text out of the platform font it counted itself into.
    void LetGoOfFont();

    static inline FontSource fontSource_;
    FontGeneric* heldFont_ = nullptr; // the platform font this text counts as a holder of
    std::vector<std::pair<std::size_t, std::size_t>> lineRanges_;
    TextDrawCall drawCall_;
    bool drawCallLinesStale_ = true;
    bool linesCut_ = false; // the last layout cut a line or dropped lines
};

} // namespace Vinesnap::Framework::Visual
