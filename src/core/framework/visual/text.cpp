/*
 * Turns a string into measured lines and then into either a set of placed bitmap quads or a block
 * that the platform font draws itself. A font has to be set with InitWithFont before
 * SetStringandWidth, which stores the text, wraps it through FormatText and hands the lines to
 * UpdateDrawerValues or PlatformLayout, depending on the font's kind. Both layouts finish in
 * SizeBlock, which sets the element's size. Update only moves the marquee offset, and Draw reads
 * what the last layout left behind. The font lookup and the cut warning flag are shared by all
 * texts.
 */
#include "core/framework/visual/text.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/utf8_text.hpp"
#include "core/framework/platform/headless_font.hpp"
#include "core/framework/visual/font.hpp"
#include "core/framework/visual/font_generic.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Core::SaturatingToInt;
using FontKind = FontGeneric::FontKind;

namespace {

constexpr bool IsSeparator(char32_t ch) {
    return ch == U' ' || ch == U'\n' || ch == U'*';
}

struct TextLog {
    static constexpr Diagnostics::LogMessage<std::size_t, std::string_view, std::string_view> TextCut{
        "TextCut", 1, Diagnostics::LogLevel::Warning,
        "A text longer than any screen shows is cut to {Limit} {Unit}; it begins '{Beginning}'"};
};

std::atomic<bool> cutWarned{false};

// Once per run: a damaged locale makes many texts too long, and one line says it.
void WarnCutOnce(std::size_t limit, std::string_view unit, std::u32string_view text) {
    // The exchange sets the flag and reads its old value in one step, so even with several threads
    // only the first caller goes on to write.
    if (cutWarned.exchange(true)) {
        return;
    }
    const std::string beginning = Helpers::EncodeUtf8(text.substr(0, 40));
    Diagnostics::Log::For("Visual.Text")
        .Write(TextLog::TextCut, limit, unit, Diagnostics::EscapeControlCharacters(beginning));
}

} // namespace

Text::Text() = default;

void Text::ResetCutWarningForTesting() {
    cutWarned.store(false);
}

Text::~Text() {
    LetGoOfFont();
}

// Clearing heldFont_ makes a second call do nothing. Dispose and the destructor both come here,
// and the holder must be counted out just once.
void Text::LetGoOfFont() {
    if (heldFont_ != nullptr) {
        heldFont_->RemoveHolder();
        heldFont_ = nullptr;
    }
}

void Text::SetFontSource(FontSource source) {
    fontSource_ = std::move(source);
}

FontGeneric* Text::FindFont(std::string_view name) {
    return fontSource_ ? fontSource_(name) : nullptr;
}

std::unique_ptr<Text> Text::CreateWithFontandString(std::string_view fontName, std::string_view utf8) {
    auto created = std::make_unique<Text>();
    // An unknown font name gives null here, and InitWithFont then throws; the half-made text is
    // freed by its unique_ptr.
    created->InitWithFont(FindFont(fontName));
    created->SetStringandWidth(utf8, -1);
    return created;
}

Text* Text::InitWithFont(FontGeneric* newFont) {
    if (newFont == nullptr) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'font')");
    }
    LetGoOfFont();
    font = newFont;
    // Only platform fonts are counted: the others are freed by their maker whenever it likes, and
    // the text must not touch them then.
    if (newFont->Kind() == FontKind::Platform) {
        newFont->AddHolder();
        heldFont_ = newFont;
    }
    // The old lines and quads were measured with the previous font, so they go. The string itself
    // stays, but nothing is shown until SetStringandWidth lays it out again.
    formattedStrings.clear();
    drawers.clear();
    drawnQuadCount = 0;
    width = -1;
    height = -1;
    alignment = TextAlignLeft;
    wrapInsideWords = false;
    maxHeight = -1;
    return this;
}

void Text::SetStringandWidth(std::string_view utf8, float newWidth) {
    SetStringandWidth(std::u32string_view(Helpers::DecodeUtf8(utf8)), newWidth);
}

void Text::SetStringandWidth(std::u32string_view newText, float newWidth) {
    if (newText.size() > MaxCharacters) {
        WarnCutOnce(MaxCharacters, "characters", newText);
        newText = newText.substr(0, MaxCharacters);
    }
    text.assign(newText);
    if (font == nullptr) {
        return; // disposed
    }
    // The 0.1 is slack against rounding: FormatText adds up the widths one by one and divides this
    // value by the scale again, and a tiny excess would wrap the last word. A string 200 wide at
    // scale 0.5 gives 100.1, so a limit of 200.2.
    wrapWidth = newWidth != -1 ? newWidth : font->StringWidth(text) * scale + 0.1f;
    FormatText();
    if (newWidth == -1 && linesCut_) {
        // The natural width of what is shown, not of the part that was cut away.
        float widest = 0;
        for (const FormattedString& line : formattedStrings) {
            widest = std::max(widest, line.width);
        }
        wrapWidth = widest * scale + 0.1f;
    }
    if (font->Kind() == FontKind::Platform) {
        PlatformLayout();
    } else {
        UpdateDrawerValues();
    }
}

// Greedy wrapping: lineWidth is the width up to the last break point, wordWidth what has gathered
// since. With a limit of 50 and every character 10 wide, "ab cd ef" reaches 60 at the second
// space, so "ab cd" becomes a line, that space is skipped and "ef" is the rest.
void Text::FormatText() {
    drawCallLinesStale_ = true;
    formattedStrings.clear();
    lineRanges_.clear();
    if (font == nullptr) {
        return;
    }
    const std::size_t n = text.size();
    // Font widths are unscaled, so the limit is brought to their units; a scale of 0 or less must
    // not be divided by.
    const float limit = scale > 0 ? wrapWidth / scale : wrapWidth;
    const float spaceAdvance = font->GetCharWidth(U' ');
    const auto widthAt = [this, n](std::size_t i) {
        return font->GetCharWidth(text[i]) + font->CharOffsetAfter(i + 1 == n);
    };
    // Lines within the bounds; what lies beyond them is not shown.
    linesCut_ = false;
    // False means that no further line fits and the caller must stop. A line that is merely too
    // long loses its tail but still counts as added, and the next line starts where it would have
    // anyway.
    const auto addLine = [this](std::size_t start, std::size_t end) {
        if (lineRanges_.size() == MaxLines) {
            WarnCutOnce(MaxLines, "lines", text);
            linesCut_ = true;
            return false;
        }
        if (end - start > MaxLineCharacters) {
            WarnCutOnce(MaxLineCharacters, "characters in a line", text);
            linesCut_ = true;
            end = start + MaxLineCharacters;
        }
        lineRanges_.emplace_back(start, end);
        return true;
    };
    // The current line begins at lineStart; if it is broken now it ends before breakEnd, and the
    // next one begins at nextStart.
    std::size_t lineStart = 0, breakEnd = 0, nextStart = 0;
    float lineWidth = 0, wordWidth = 0, charWidth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t ch = text[i];
        if (!IsSeparator(ch)) {
            charWidth = widthAt(i);
            wordWidth += charWidth;
        } else {
            lineWidth += wordWidth;
            breakEnd = i;
            nextStart = i + 1;
            wordWidth = 0;
            charWidth = 0;
            // A space belongs to the word after it: its width counts only if that word stays on
            // the line. A line feed or "*" is stepped over instead and adds no width.
            if (ch == U' ') {
                nextStart = i;
                wordWidth = widthAt(i);
            }
        }
        // Applies only while the line has no break point yet. With a limit of 25 and characters 10
        // wide, "abc" reaches 30 at "c": the break goes before it and its 10 carry over to the
        // next line. A first character that is too wide alone still takes a line, as otherwise the
        // wrapping would not advance.
        if (wrapInsideWords && lineWidth + wordWidth > limit && breakEnd == lineStart) {
            if (i == lineStart) {
                breakEnd = nextStart = i + 1;
                lineWidth += wordWidth;
                wordWidth = 0;
            } else {
                breakEnd = nextStart = i;
                lineWidth += wordWidth - charWidth;
                wordWidth = charWidth;
            }
        }
        // Without wrapInsideWords, a word wider than the limit has no earlier break point and runs
        // on over the edge until the next separator.
        if ((lineWidth + wordWidth > limit && breakEnd != lineStart) || ch == U'\n') {
            // Skipping spaces can put lineStart ahead of i, and a separator met on the way then
            // sets breakEnd below it. The max keeps end - start from wrapping round, since both
            // are unsigned.
            if (!addLine(lineStart, std::max(breakEnd, lineStart))) {
                lineStart = n; // nothing of the rest is shown
                break;
            }
            // Spaces at the start of a new line are dropped. Those ahead of i are subtracted
            // before the loop has counted them, so wordWidth may be negative for a while: with
            // three spaces of 5 it falls from 5 to -10, and the two still to come bring it back to
            // 0.
            while (nextStart < n && text[nextStart] == U' ') {
                ++nextStart;
                wordWidth -= spaceAdvance;
            }
            lineStart = breakEnd = nextStart;
            lineWidth = 0;
        }
    }
    // Whatever follows the last break is the last line, also when it ends on a zero-width
    // character ("*"), which would otherwise lose the whole line.
    if (lineStart < n) {
        addLine(lineStart, n);
    }
    formattedStrings.reserve(lineRanges_.size());
    for (const auto& [start, end] : lineRanges_) {
        FormattedString line;
        line.text = text.substr(start, end - start);
        line.width = font->StringWidth(line.text);
        formattedStrings.push_back(std::move(line));
    }
}

Image* Text::BitmapImage() const {
    if (font == nullptr) {
        return nullptr;
    }
    if (font->Kind() == FontKind::Headless) {
        return static_cast<Platform::HeadlessFont*>(font)->GlyphImage();
    }
    if (font->Kind() == FontKind::Bitmap) {
        return static_cast<Font*>(font)->fontImage.get();
    }
    return nullptr;
}

// The font must be set and must not be a platform font, because whatever is not headless is cast
// to Font. The headless font shows quad 0 for every character.
int Text::BitmapQuad(char32_t ch) const {
    if (font->Kind() == FontKind::Headless) {
        return 0;
    }
    return static_cast<const Font*>(font)->QuadIndex(ch);
}

void Text::UpdateDrawerValues() {
    drawers.clear();
    drawnQuadCount = 0;
    if (font == nullptr) {
        return;
    }
    const std::size_t drawable =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char32_t ch) { return !IsSeparator(ch); }));
    ImageMultiDrawer* drawer = nullptr;
    // Without a drawable character or an image there is no drawer, yet the layout below still
    // runs, because it also sizes the element.
    if (drawable > 0) {
        if (Image* image = BitmapImage()) {
            auto made = std::make_unique<ImageMultiDrawer>();
            made->InitWithImageandCapacity(image, static_cast<int>(std::min<std::size_t>(drawable, INT_MAX)));
            drawer = made.get();
            drawers.push_back(std::move(made));
        }
    }

    const float fontHeight = font->FontHeight();
    const int h = SaturatingToInt(fontHeight);
    const int g = font->Kind() == FontKind::Headless ? 0 : SaturatingToInt(font->charOffset);
    const float lineStep = static_cast<float>(h) + font->lineOffset;
    const int lineCount = static_cast<int>(formattedStrings.size());
    int visible = lineCount;
    if (maxHeight != -1 && lineStep > 0) {
        // Only whole line steps count: a maxHeight of 100 with a step of 30 shows 3 lines. A
        // maxHeight below one step shows none.
        visible = std::clamp(SaturatingToInt(maxHeight / lineStep), 0, lineCount);
    }
    const bool cut = visible < lineCount;
    const int dotQuad = BitmapQuad(U'.');
    const int dotWidth = SaturatingToInt(font->GetCharWidth(U'.'));
    const float dotStep = static_cast<float>(g + dotWidth);
    const float spaceAdvance = font->GetCharWidth(U' ');

    int placed = 0;
    // The index moves on only when the drawer took the quad, so the quads in use stay contiguous
    // from 0 and drawnQuadCount can be passed on as a plain count.
    const auto place = [&](int quad, float px, float py) {
        if (drawer != nullptr && quad >= 0 && drawer->MapTextureQuadAtXYatIndex(quad, px, py, placed)) {
            ++placed;
        }
    };
    for (int li = 0; li < visible; ++li) {
        const FormattedString& line = formattedStrings[static_cast<std::size_t>(li)];
        const float py = static_cast<float>(li) * lineStep;
        float px = 0;
        // Any alignment other than left and center is treated as right. In a wrap width of 200, a
        // line of 150 starts at 25 when centered and at 50 otherwise; a line wider than the wrap
        // width starts at a negative x.
        if (alignment == TextAlignCenter) {
            px = (wrapWidth - line.width) / 2;
        } else if (alignment != TextAlignLeft) {
            px = wrapWidth - line.width;
        }
        const bool ellipsis = cut && li == visible - 1 && dotQuad >= 0;
        const std::size_t length = line.text.size();
        for (std::size_t k = 0; k < length; ++k) {
            const char32_t ch = line.text[k];
            const bool last = k + 1 == length;
            const float advance = font->GetCharWidth(ch) + font->CharOffsetAfter(last);
            if (ch == U'*') {
                continue;
            }
            // No room for the dots after the last character: they take its place.
            if (ellipsis && last && 3 * dotStep + (px + advance) + spaceAdvance > wrapWidth) {
                break;
            }
            if (ch != U' ') {
                place(BitmapQuad(ch), px, py);
            }
            px += advance;
        }
        if (ellipsis) {
            for (int d = 0; d < 3; ++d) {
                place(dotQuad, px + static_cast<float>(d) * dotStep, py);
            }
        }
    }
    drawnQuadCount = placed;

    // Counts all lines, hidden ones too, and leaves the limit to SizeBlock. The offset lies only
    // between lines: 3 lines of height 20 with an offset of 4 give 24 * 3 - 4 = 68.
    SizeBlock(lineCount > 1 ? (fontHeight + font->lineOffset) * static_cast<float>(lineCount) - font->lineOffset
                            : fontHeight);
}

// Only measures: the font draws the lines from formattedStrings later. Dropping the quads matters
// when the text had a bitmap font before.
void Text::PlatformLayout() {
    drawers.clear();
    drawnQuadCount = 0;
    const float scaledHeight = font->FontHeight() * scale;
    const std::size_t lines = formattedStrings.size();
    float linesHeight = scaledHeight;
    if (lines >= 2) {
        const float advance = LineAdvanceOffset();
        linesHeight = (scaledHeight + advance) * static_cast<float>(lines) - advance;
    }
    SizeBlock(linesHeight);
}

void Text::SizeBlock(float linesHeight) {
    float textHeight = static_cast<float>(SaturatingToInt(linesHeight + font->extraHeight));
    if (maxHeight != -1) {
        textHeight = std::min(textHeight, maxHeight);
    }
    height = SaturatingToInt(textHeight);
    width = SaturatingToInt(wrapWidth);
}

// PlatformLayout and Draw both use this value, so the measured height matches the spacing given to
// the font. Height 20, line offset 4, scale 2 and spacing 1 give 24 * 2 - 40 = 8.
float Text::LineAdvanceOffset() const {
    if (font == nullptr) {
        return 0;
    }
    const float fontHeight = font->FontHeight();
    return (fontHeight + font->lineOffset) * scale * lineSpacing - fontHeight * scale;
}

// An explicit clip width wins; otherwise the padding is taken off both sides of the parent, so a
// parent 300 wide with padding 60 leaves 180.
float Text::EffectivePingPongClipWidth() const {
    if (pingPongClipWidth > 0) {
        return pingPongClipWidth;
    }
    if (parent != nullptr) {
        return static_cast<float>(parent->width) - 2 * pingPongPadding;
    }
    return wrapWidth;
}

float Text::GetPingPongOverflow() const {
    float widest = 0;
    for (const FormattedString& line : formattedStrings) {
        widest = std::max(widest, line.width);
    }
    const float overflow = widest - EffectivePingPongClipWidth();
    return overflow > 0 ? overflow : 0;
}

void Text::Update(float delta) {
    BaseElement::Update(delta);
    if (!pingPongEnabled) {
        return;
    }
    const float overflow = GetPingPongOverflow();
    if (overflow <= 0) {
        pingPongOffset = 0;
        return;
    }
    if (!pingPongStarted) {
        pingPongTimer += delta;
        if (pingPongTimer >= pingPongPause) {
            pingPongStarted = true;
            pingPongTimer = 0;
        }
        return;
    }
    if (pingPongTimer > 0) {
        pingPongTimer -= delta;
        return;
    }
    pingPongOffset += delta * pingPongSpeed * static_cast<float>(pingPongDirection);
    // Holding the offset at the end it passed keeps a long frame from overshooting; the turn and
    // the pause begin together.
    if (pingPongOffset >= overflow) {
        pingPongOffset = overflow;
        pingPongDirection = -1;
        pingPongTimer = pingPongPause;
    } else if (pingPongOffset <= 0) {
        pingPongOffset = 0;
        pingPongDirection = 1;
        pingPongTimer = pingPongPause;
    }
}

void Text::Draw() {
    // Read before PreDraw, so that the call carries the colour in force when this element's turn
    // came.
    const Core::RGBAColor inherited = Core::RGBAColor::FromRendererColor(Renderer::GetCurrentColor());
    PreDraw();
    if (font != nullptr && font->Kind() == FontKind::Platform && !text.empty()) {
        if (font->IsAlive()) {
            const float overflow = pingPongEnabled ? GetPingPongOverflow() : 0;
            TextDrawCall& call = drawCall_;
            if (drawCallLinesStale_) {
                // Copied once per layout, not once per frame.
                call.lines = formattedStrings;
                drawCallLinesStale_ = false;
            }
            call.x = drawX;
            call.y = drawY;
            call.blockWidth = wrapWidth;
            call.alignment = alignment;
            call.maxHeight = maxHeight;
            call.scrollOffset = pingPongOffset;
            // Begins one padding inside the parent, which fits the width
            // EffectivePingPongClipWidth derives from the same parent: 300 wide with padding 60
            // shows 60 to 240.
            call.clipX = parent != nullptr ? parent->drawX + pingPongPadding : drawX;
            call.clipWidth = EffectivePingPongClipWidth();
            call.clipHeight = maxHeight > 0 ? maxHeight : static_cast<float>(height);
            call.scale = scale;
            call.lineSpacing = LineAdvanceOffset();
            call.clip = overflow > 0;
            call.elementColor = color;
            call.currentColor = inherited;
            call.overrideColor = textColor.has_value();
            call.overrideTextColor = textColor.value_or(Core::RGBAColor(1, 1, 1, 1));
            font->DrawTextBlock(call);
        }
    } else if (drawnQuadCount > 0) {
        // Asked again at every draw: the headless font binds its glyph image to the texture loaded
        // now, or gives none while there is none; a disposed bitmap font's image has no texture.
        const Image* image = BitmapImage();
        if (image != nullptr && image->texture != nullptr) {
            // The quads were placed relative to the element's top-left, so the element may move
            // without a new layout. The opposite translation afterwards restores the origin for
            // what is drawn next.
            Renderer::Translate(drawX, drawY);
            for (const auto& drawer : drawers) {
                drawer->DrawNumberOfQuads(drawnQuadCount);
            }
            Renderer::Translate(-drawX, -drawY);
        }
    }
    PostDraw();
}

void Text::Dispose(bool disposing) {
    if (disposing) {
        text.clear();
        LetGoOfFont();
        // A null font marks the text as disposed: SetStringandWidth then only stores the string,
        // and the layout methods that check for it return early.
        font = nullptr;
        formattedStrings.clear();
        drawCall_.lines.clear();
        drawers.clear();
        drawnQuadCount = 0;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
