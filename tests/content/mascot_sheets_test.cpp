// The classic mascot's sprite sheets as the classic back-end plays them: exact quad counts on one
// shared untrimmed cell, every timeline range inside its sheet and actually moving, loops that
// wrap without a jump, blink lids that cover the eyes, a January hat that matches the greeting it
// ends, and platforms whose tops meet the mascot's feet.

#include "content/generated_content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

using Rendering::Canvas::DecodedImage;

// Every decoded cell has this size, so its buffer holds 360 * 480 * 4 = 691,200 bytes, and the
// index arithmetic below relies on it.
constexpr int kCellW = 360;
constexpr int kCellH = 480;

// The quad count is exact, not a minimum: a sheet with one quad more fails as surely as one with a
// quad less.
struct Sheet {
    std::string name;
    int quads;
};

const std::vector<Sheet>& Sheets() {
    static const std::vector<Sheet> sheets = {
        {"char_animations", 84},         {"char_animations2", 77},         {"char_animations3", 13},
        {"char_animations_sleeping", 7}, {"char_greeting_xmas", 34},       {"char_idle_xmas", 62},
        {"char_animations_tovrik", 40},  {"char_animations_fizzwork", 54},
    };
    return sheets;
}

// The timelines of the classic back-end: the quads each one shows.
struct TimelineRange {
    std::string sheet;
    int id;
    // Both ends are inclusive and count from 0 within the sheet, so 0 to 18 is 19 frames.
    int first, last;
    bool loops;
};

const std::vector<TimelineRange>& Timelines() {
    // Quads 41 and 42 of char_animations and quad 39 of char_animations_tovrik belong to no range,
    // because they are overlays rather than frames. An id may appear only once per sheet, since
    // sheet and id together make the test name.
    static const std::vector<TimelineRange> timelines = {
        {"char_animations", 0, 0, 18, true},
        {"char_animations", 1, 43, 67, false},
        {"char_animations", 2, 68, 83, false},
        {"char_animations", 7, 19, 27, false},
        {"char_animations", 8, 28, 31, false},
        {"char_animations", 9, 32, 40, true},
        {"char_animations2", 3, 0, 19, false},
        {"char_animations2", 4, 20, 46, false},
        {"char_animations2", 10, 47, 76, false},
        {"char_animations3", 5, 0, 12, false},
        {"char_animations_sleeping", 15, 0, 6, false},
        {"char_greeting_xmas", 11, 0, 33, false},
        {"char_idle_xmas", 12, 0, 30, false},
        {"char_idle_xmas", 13, 31, 61, false},
        {"char_animations_tovrik", 14, 0, 38, false},
        {"char_animations_fizzwork", 16, 0, 23, false},
        {"char_animations_fizzwork", 17, 24, 53, false},
    };
    return timelines;
}

// One sheet decoded, each quad put back on its whole cell (premultiplied RGBA) as the game draws it:
// the trimmed piece at its offset, transparent around it.
class DecodedSheet {
public:
    explicit DecodedSheet(const std::string& name) {
        const auto atlas = ReadAtlas(name);
        // Without an atlas the sheet keeps no cells, so Count() is 0 and the callers' count checks
        // fail.
        if (!atlas) {
            return;
        }
        const DecodedImage image = DecodeAtlasImage(name);
        for (size_t i = 0; i < atlas->Rects.size(); ++i) {
            const auto& r = atlas->Rects[i];
            const int x0 = int(r.x), y0 = int(r.y), w = int(r.width), h = int(r.height);
            const int ox = int(atlas->Offsets[i].x), oy = int(atlas->Offsets[i].y);
            const auto& source = atlas->SourceSizes[i];
            // The copy below trusts these bounds: a piece reaching past its cell or past the image
            // would write or read outside the buffers.
            if (int(source.x) != kCellW || int(source.y) != kCellH || ox < 0 || oy < 0 || ox + w > kCellW ||
                oy + h > kCellH || x0 + w > image.width || y0 + h > image.height) {
                // An empty cell holds the place of a bad quad, so the cells after it keep their
                // quad numbers and tests can detect it with empty().
                cells_.emplace_back();
                continue;
            }
            std::vector<std::uint8_t> cell(size_t(kCellW) * kCellH * 4, 0);
            for (int y = 0; y < h; ++y) {
                const auto* row = image.pixels.data() + (size_t(y0 + y) * size_t(image.width) + size_t(x0)) * 4;
                // Rows are copied one at a time because sheet and cell differ in width. For a
                // piece at offset (30, 40), the first row lands at byte (40 * 360 + 30) * 4 =
                // 57,720.
                std::copy(row, row + size_t(w) * 4, cell.begin() + (size_t(oy + y) * kCellW + size_t(ox)) * 4);
            }
            cells_.push_back(std::move(cell));
        }
    }

    size_t Count() const { return cells_.size(); }
    // at() throws for a quad past the end instead of reading beyond the list.
    const std::vector<std::uint8_t>& Cell(int quad) const { return cells_.at(size_t(quad)); }

private:
    std::vector<std::vector<std::uint8_t>> cells_;
};

const DecodedSheet& Decoded(const std::string& name) {
    // Each sheet is decoded once and shared by all tests in the process. A std::map keeps its
    // elements in place when others are added, so references returned earlier stay valid while
    // further sheets are loaded.
    static std::map<std::string, DecodedSheet> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, DecodedSheet(name)).first;
    }
    return it->second;
}

// Mean absolute difference per channel between two cells, 0..255.
double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        // The largest possible difference, so that a missing or malformed cell can't pass for a
        // similar one.
        return 255;
    }
    std::uint64_t sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += std::uint64_t(std::abs(int(a[i]) - int(b[i])));
    }
    // Transparent surroundings count in the mean too, so small values matter: a result of 1.0 is a
    // total difference of 691,200 over a whole cell.
    return double(sum) / double(a.size());
}

std::uint8_t Alpha(const std::vector<std::uint8_t>& cell, int x, int y) {
    // The alpha is the fourth byte of a pixel. Coordinates are not checked, so the cell must not
    // be empty.
    return cell[(size_t(y) * kCellW + size_t(x)) * 4 + 3];
}

class MascotSheet : public testing::TestWithParam<Sheet> {};

// Every quad is a piece of one 360 x 480 cell that the game puts back at its offset (the base sheet
// and the layers restore the trim). A trimmed piece keeps a transparent edge inside its cell, so
// what the game samples around its border is what the whole cell had there; the blink lids and the
// January hat stay whole cells, since the elements that draw them do not restore a trim.
TEST_P(MascotSheet, HasTheExactQuadCountEachAPieceOfOneCellWithAClearEdge) {
    const Sheet& sheet = GetParam();
    const auto atlas = ReadAtlas(sheet.name);
    ASSERT_TRUE(atlas.has_value());
    // Fatal, because the lists are walked by index afterwards and the other checks assume these
    // quad numbers.
    ASSERT_EQ(int(atlas->Rects.size()), sheet.quads) << "the classic back-end indexes exactly these quads";
    const DecodedImage image = DecodeAtlasImage(sheet.name);
    double pieces = 0;
    for (size_t i = 0; i < atlas->Rects.size(); ++i) {
        const auto& r = atlas->Rects[i];
        const auto& offset = atlas->Offsets[i];
        EXPECT_EQ(atlas->SourceSizes[i].x, kCellW) << "quad " << i;
        EXPECT_EQ(atlas->SourceSizes[i].y, kCellH) << "quad " << i;
        EXPECT_FALSE(Decoded(sheet.name).Cell(int(i)).empty()) << "quad " << i << " leaves its cell";
        const bool whole = (sheet.name == "char_animations" && (i == 41 || i == 42)) ||
                           (sheet.name == "char_animations_tovrik" && i == 39);
        if (whole) {
            EXPECT_EQ(r.width, kCellW) << "quad " << i;
            EXPECT_EQ(r.height, kCellH) << "quad " << i;
            EXPECT_EQ(offset.x, 0) << "quad " << i;
            EXPECT_EQ(offset.y, 0) << "quad " << i;
        }
        pieces += double(r.width) * r.height;
        const int x0 = int(r.x), y0 = int(r.y), w = int(r.width), h = int(r.height);
        // Takes coordinates within the piece and reads the sheet image directly, before any
        // placing on a cell.
        auto alpha = [&](int x, int y) {
            return image.pixels[(size_t(y0 + y) * size_t(image.width) + size_t(x0 + x)) * 4 + 3];
        };
        for (int x = 0; x < w; ++x) {
            // An edge may hold visible pixels only where it coincides with the cell's own border.
            // For example, a piece 200 wide at offset x = 160 ends at 360, so its right column may
            // be opaque, but its left column must be clear.
            EXPECT_TRUE(int(offset.y) == 0 || alpha(x, 0) == 0) << "quad " << i << " is cut at its top";
            EXPECT_TRUE(int(offset.y) + h == kCellH || alpha(x, h - 1) == 0) << "quad " << i << " is cut at its bottom";
        }
        for (int y = 0; y < h; ++y) {
            EXPECT_TRUE(int(offset.x) == 0 || alpha(0, y) == 0) << "quad " << i << " is cut at its left";
            EXPECT_TRUE(int(offset.x) + w == kCellW || alpha(w - 1, y) == 0) << "quad " << i << " is cut at its right";
        }
    }
    // The limit is 80% of the untrimmed area: for the 13 quads of char_animations3, 0.8 * 13 *
    // 172,800 = 1,797,120 pixels.
    EXPECT_LT(pieces, 0.8 * sheet.quads * kCellW * kCellH) << "the poses are not trimmed";
}

INSTANTIATE_TEST_SUITE_P(Classic, MascotSheet, testing::ValuesIn(Sheets()),
                         [](const testing::TestParamInfo<Sheet>& info) { return info.param.name; });

class MascotTimeline : public testing::TestWithParam<TimelineRange> {};

TEST_P(MascotTimeline, LiesInsideItsSheetAndNeverRepeatsAFrame) {
    const TimelineRange& t = GetParam();
    const DecodedSheet& sheet = Decoded(t.sheet);
    ASSERT_LT(size_t(t.last), sheet.Count()) << "the timeline reaches past its sheet";
    // The whole pixel buffer is the key, so only frames identical in every byte count as repeats,
    // wherever they stand in the range. The value is the quad seen first, for the message.
    std::map<std::vector<std::uint8_t>, int> seen;
    for (int q = t.first; q <= t.last; ++q) {
        // Two empty cells would otherwise be reported as a repeated frame, hiding the real cause.
        ASSERT_FALSE(sheet.Cell(q).empty()) << "quad " << q << " is not a whole cell";
        const auto [it, fresh] = seen.emplace(sheet.Cell(q), q);
        EXPECT_TRUE(fresh) << "quad " << q << " repeats quad " << it->second << ": the animation stands still";
    }
}

INSTANTIATE_TEST_SUITE_P(Classic, MascotTimeline, testing::ValuesIn(Timelines()),
                         [](const testing::TestParamInfo<TimelineRange>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores;
                             // this gives, for example, char_animations_0.
                             return info.param.sheet + "_" + std::to_string(info.param.id);
                         });

TEST(MascotTimelines, LoopsWrapAroundWithoutAJump) {
    int loops = 0;
    for (const TimelineRange& t : Timelines()) {
        if (!t.loops) {
            continue;
        }
        ++loops;
        const DecodedSheet& sheet = Decoded(t.sheet);
        ASSERT_LT(size_t(t.last), sheet.Count());
        double largestStep = 0;
        // Stops before the last quad, as each step compares a quad with its successor; the step
        // from last back to first is the one judged below.
        for (int q = t.first; q < t.last; ++q) {
            largestStep = std::max(largestStep, Difference(sheet.Cell(q), sheet.Cell(q + 1)));
        }
        // The limit scales with the animation's own motion: if its largest step is 2.0, the wrap
        // may differ by up to 3.0.
        EXPECT_LE(Difference(sheet.Cell(t.last), sheet.Cell(t.first)), largestStep * 1.5)
            << t.sheet << " timeline " << t.id << ": the last frame does not lead into the first";
    }
    // Guards against a table whose loop flags were lost, where the checks above would be skipped
    // and the test would pass.
    EXPECT_EQ(loops, 2) << "the idle and the chewing loop";
}

TEST(MascotOverlays, TheClosedBlinkLidsCoverTheEyesOfEveryIdleFrame) {
    const DecodedSheet& sheet = Decoded("char_animations");
    ASSERT_EQ(sheet.Count(), 84u);
    const auto& lids = sheet.Cell(41);
    for (int q = 0; q <= 18; ++q) {
        const auto& idle = sheet.Cell(q);
        int white = 0, covered = 0;
        for (int y = 0; y < kCellH; ++y) {
            for (int x = 0; x < kCellW; ++x) {
                const std::uint8_t* p = &idle[(size_t(y) * kCellW + size_t(x)) * 4];
                // Near-white, nearly opaque pixels stand for the eye whites; colours are
                // premultiplied, so a half-transparent white would not reach 235.
                if (p[0] > 235 && p[1] > 235 && p[2] > 235 && p[3] > 250) {
                    ++white;
                    covered += Alpha(lids, x, y) > 200 ? 1 : 0;
                }
            }
        }
        // Without a minimum, a frame with no white pixels would satisfy the coverage check with 0
        // of 0.
        ASSERT_GT(white, 2000) << "idle quad " << q << " shows no eye whites";
        // Integer arithmetic rounds the demand down: with 2,001 white pixels, 1,940 must be
        // covered, leaving 61 to spare.
        EXPECT_GE(covered, white * 97 / 100) << "the blink leaves the eyes of idle quad " << q << " open";
    }
}

TEST(MascotOverlays, BlinkLidsAndTheHatAloneSitOnAnOtherwiseClearCell) {
    // The first entry spells out std::pair to fix the element type; the other braces are converted
    // to it.
    for (auto [sheet, quad] :
         {std::pair{"char_animations", 41}, {"char_animations", 42}, {"char_animations_tovrik", 39}}) {
        const auto& cell = Decoded(sheet).Cell(quad);
        ASSERT_FALSE(cell.empty());
        int opaque = 0;
        // Starts at the first alpha byte and steps a pixel at a time.
        for (size_t i = 3; i < cell.size(); i += 4) {
            opaque += cell[i] > 16 ? 1 : 0;
        }
        EXPECT_GT(opaque, 1000) << sheet << " quad " << quad << " draws nothing";
        // A fifth of the cell is 34,560 pixels, so an overlay must have more than 1,000 visible
        // pixels and fewer than that.
        EXPECT_LT(opaque, kCellW * kCellH / 5) << sheet << " quad " << quad << " hides the mascot under it";
    }
}

// Source-over of premultiplied b on a.
std::vector<std::uint8_t> Over(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Both inputs must be equally large, since b is read at a's indexes; the caller rules out
    // empty cells first.
    std::vector<std::uint8_t> out(a.size());
    for (size_t i = 0; i < a.size(); i += 4) {
        const int inverse = 255 - b[i + 3];
        for (size_t c = 0; c < 4; ++c) {
            // Adding 127 rounds the division to the nearest value: a channel of 200 under a clear
            // channel with alpha 128 gives (200 * 127 + 127) / 255 = 100, where plain truncation
            // gives 99. The cap keeps a sum above 255 from wrapping round in the byte.
            out[i + c] = std::uint8_t(std::min(255, b[i + c] + (a[i + c] * inverse + 127) / 255));
        }
    }
    return out;
}

TEST(MascotOverlays, TheJanuaryHatOverTheIdleMascotLooksLikeTheEndOfTheJanuaryGreeting) {
    const auto& idle = Decoded("char_animations").Cell(0);
    const auto& hat = Decoded("char_animations_tovrik").Cell(39);
    const auto& greetingEnd = Decoded("char_animations_tovrik").Cell(38);
    ASSERT_FALSE(idle.empty());
    ASSERT_FALSE(hat.empty());
    ASSERT_FALSE(greetingEnd.empty());
    // Quad 38 is the last frame of timeline 14, so it is what the overlay on idle quad 0 has to
    // match when the greeting ends.
    EXPECT_LT(Difference(Over(idle, hat), greetingEnd), 1.0)
        << "the hat jumps when the greeting hands over to the idle mascot and its hat overlay";
}

// Rows of a cell or canvas holding opaque pixels: the lowest row of the mascot, the highest of a
// platform.
int LowestOpaqueRow(const std::vector<std::uint8_t>& cell) {
    // Rows count downwards, so searching from the bottom makes the first hit the lowest row; a
    // cell without one gives -1.
    for (int y = kCellH - 1; y >= 0; --y) {
        for (int x = 0; x < kCellW; ++x) {
            if (Alpha(cell, x, y) > 128) {
                return y;
            }
        }
    }
    return -1;
}

TEST(MascotPlatforms, EveryPlatformTopMeetsTheFeetOfTheMascotCentredWithIt) {
    // The game centres the platform (its cut transparency restored) and the mascot on one point;
    // in January it puts the platform 100 units lower.
    const int feet = LowestOpaqueRow(Decoded("char_animations").Cell(0)) - kCellH / 2;
    // Feet are measured from the cell's centre, so row 420 would give 420 - 240 = 180. An empty
    // result of -1 becomes -241 and stops the test here.
    ASSERT_GT(feet, 100) << "the mascot stands far below its centre";
    struct Platform {
        std::string atlas;
        int quad;
        // Added to the platform's top, in the same downward pixel units; positive moves it lower.
        int shift;
    };
    std::vector<Platform> platforms;
    for (int q = 0; q < 17; ++q) {
        platforms.push_back({"char_supports", q, 0});
    }
    for (int q = 0; q < 8; ++q) {
        platforms.push_back({"char_support_fizzwork", q, 0});
    }
    // Only this platform is shifted; the 25 above are measured where they stand.
    platforms.push_back({"char_supports_xmas", 1, 100});
    for (const Platform& p : platforms) {
        const auto atlas = ReadAtlas(p.atlas);
        ASSERT_TRUE(atlas.has_value());
        ASSERT_LT(size_t(p.quad), atlas->Rects.size()) << p.atlas;
        const DecodedImage image = DecodeAtlasImage(p.atlas);
        const auto& r = atlas->Rects[size_t(p.quad)];
        int top = -1;
        // The break below leaves only the inner loop; the test of top ends the outer one at the
        // first row with an opaque pixel.
        for (int y = int(r.y); y < int(r.y + r.height) && top < 0; ++y) {
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                if (image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] > 128) {
                    // Kept relative to the piece, because its row in the sheet says nothing about
                    // where it is drawn.
                    top = y - int(r.y);
                    break;
                }
            }
        }
        ASSERT_GE(top, 0) << p.atlas << " quad " << p.quad << " is empty";
        const auto& size = atlas->SourceSizes[size_t(p.quad)];
        // The offset undoes the trim and half the source height moves the origin to the centre,
        // giving the same scale as feet. For a 480-high source with offset 400 and top 5, that is
        // 400 + 5 - 240 = 165.
        const int platformTop = int(atlas->Offsets[size_t(p.quad)].y) + top - int(size.y / 2) + p.shift;
        EXPECT_LE(platformTop, feet) << p.atlas << " quad " << p.quad << " floats below the feet";
        // Together the two checks allow a band of 60 pixels: with feet at 180, a top from 120 to
        // 180 passes.
        EXPECT_GE(platformTop, feet - 60) << p.atlas << " quad " << p.quad << " rises over the mascot";
    }
}

} // namespace
} // namespace Vinesnap::ContentTests
