/*
 * Times the line breaking of Text with a font that works out widths from the character code alone,
 * so no font file is needed. LatinText and CjkText each make 1000 characters for Wrap, which lays
 * the same string out again in every iteration; the long-text benchmark does so for growing
 * lengths. The font is declared before the text that points to it and so outlives it.
 */
#include "core/framework/visual/font_generic.hpp"
#include "core/framework/visual/text.hpp"

#include <benchmark/benchmark.h>

#include <string>

using namespace Vinesnap::Framework::Visual;

namespace {

// A proportional platform-kind font: narrow and wide Latin letters, square ideographs.
class ProportionalFont : public FontGeneric {
public:
    ProportionalFont() { spaceWidth = 9; }
    float GetCharWidth(char32_t ch) const override {
        if (ch == U' ') {
            return spaceWidth;
        }
        // Takes in the ideographs and the full stop of CjkText. By these widths alone, a line of
        // 900 holds 25 of them.
        if (ch >= 0x3000) {
            return 36;
        }
        return ch == U'i' || ch == U'l' ? 8 : ch == U'm' || ch == U'w' ? 28 : 18;
    }
    float FontHeight() const override { return 40; }
    bool CanDraw(char32_t) const override { return true; }
};

std::u32string LatinText() {
    const std::u32string words[] = {U"swing", U"the", U"candy", U"over", U"spikes", U"into", U"waiting", U"mouth"};
    std::u32string text;
    // The length ends the loop, not the word count. The last word may run past 1000, so the resize
    // below cuts it.
    for (int i = 0; text.size() < 1000; ++i) {
        text += words[i % 8];
        // Every 13th word ends in a forced line break, the first at i = 12.
        text += i % 13 == 12 ? U'\n' : U' ';
    }
    text.resize(1000);
    return text;
}

std::u32string CjkText() {
    std::u32string text;
    for (int i = 0; i < 1000; ++i) {
        // Every 50th character is an ideographic full stop. The others step by 37 through 2000
        // code points; 37 and 2000 share no factor, so no ideograph comes twice in 1000
        // characters.
        text += static_cast<char32_t>(i % 50 == 49 ? 0x3002 : 0x4E00 + (i * 37) % 2000);
    }
    return text;
}

void Wrap(benchmark::State& state, const std::u32string& string, bool insideWords) {
    ProportionalFont font;
    Text text;
    text.InitWithFont(&font);
    text.wrapInsideWords = insideWords;
    for (auto _ : state) {
        text.SetStringandWidth(string, 900);
        benchmark::DoNotOptimize(text.formattedStrings.data());
    }
    state.counters["lines"] = static_cast<double>(text.formattedStrings.size());
    // Items are characters, so the reported rate is characters per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(string.size()));
}

void BM_TextWrapLatin1000(benchmark::State& state) {
    Wrap(state, LatinText(), false);
}
BENCHMARK(BM_TextWrapLatin1000)->Unit(benchmark::kMicrosecond);

// Ideographs have no spaces between words: lines break inside the run.
void BM_TextWrapCjk1000(benchmark::State& state) {
    Wrap(state, CjkText(), true);
}
BENCHMARK(BM_TextWrapCjk1000)->Unit(benchmark::kMicrosecond);

// Locale texts of 1 KiB to 1 MiB, as one word and as words of four letters: the cost stays
// linear in the length up to the cut (Text::MaxCharacters) and flat beyond it. Arg: the length.
void BM_TextLayoutOfALongText(benchmark::State& state, bool oneWord) {
    const auto length = static_cast<std::size_t>(state.range(0));
    std::u32string string;
    string.reserve(length);
    while (string.size() < length) {
        // The size before the append is the new character's index: indexes 4, 9, 14 and so on
        // become spaces, giving "aaaa aaaa ".
        string += oneWord ? U'x' : (string.size() % 5 == 4 ? U' ' : U'a');
    }
    ProportionalFont font;
    Text text;
    text.InitWithFont(&font);
    for (auto _ : state) {
        text.SetStringandWidth(string, oneWord ? -1 : 900);
        benchmark::DoNotOptimize(text.formattedStrings.data());
    }
    state.counters["lines"] = static_cast<double>(text.formattedStrings.size());
}
// The range takes its two ends and the powers of 8 between them: 1024, 4096, 32768, 262144 and
// 1048576.
BENCHMARK_CAPTURE(BM_TextLayoutOfALongText, one_word, true)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextLayoutOfALongText, words, false)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);

} // namespace
