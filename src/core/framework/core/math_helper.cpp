/*
 * Implements table trigonometry, random draws, rectangle and segment tests, and SHA-256 digests.
 * The sine and cosine tables are filled once, before main() or at an earlier FmInit call, and are
 * only read afterwards. The random functions all go through Draw and one shared generator, so each
 * draw moves the sequence on for the others. The geometry functions keep no state, and the digest
 * of UTF-8 text is taken by way of its UTF-16 form.
 */
#include "core/framework/core/math_helper.hpp"

#include "core/framework/helpers/utf8_text.hpp"

#include <openssl/evp.h>

#include <random>

namespace Vinesnap::Framework::Core {

float MathHelper::sinTable_[TrigTableSize];
float MathHelper::cosTable_[TrigTableSize];

namespace {

// Has its value before any initialiser runs, so FmInit works even when another file's start-up
// code calls it first; the later call then returns at once.
bool tablesBuilt = false;

// The tables are ready before main() so that no caller can read them unfilled.
const bool tablesBuiltAtStartup = [] {
    MathHelper::FmInit();
    return true;
}();

// The shared generator: a 64-bit Mersenne Twister (its output sequence is fixed by the standard),
// mapped onto ranges by our own arithmetic so a seed gives the same draws with every library.
std::mt19937_64& SharedGenerator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// Uniform draw in [low, high); an empty range gives low.
std::int64_t Draw(std::int64_t low, std::int64_t high) {
    // Returns without using the generator, so an empty range does not shift later draws.
    if (high <= low) {
        return low;
    }
    const auto span = static_cast<std::uint64_t>(high - low);
    // The top 64 bits of the 128-bit product are random * span / 2^64, rounded down: with span 6,
    // a random value of 2^63 gives 3. Each draw takes exactly one generator output, which keeps
    // seeded runs in step.
    const unsigned __int128 product = static_cast<unsigned __int128>(SharedGenerator()()) * span;
    return low + static_cast<std::int64_t>(static_cast<std::uint64_t>(product >> 64));
}

void AppendUtf16BigEndian(std::string& bytes, char16_t unit) {
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(unit & 0xFF));
}

// UTF-8 to UTF-16 code units; malformed sequences become U+FFFD, one per bad byte.
std::u16string DecodeUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t ch : Helpers::DecodeUtf8(text)) {
        auto code = static_cast<std::uint32_t>(ch);
        if (code >= 0x10000) {
            // Splits a code point above U+FFFF into a surrogate pair: U+1F600 leaves 0xF600, which
            // gives 0xD83D and 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

} // namespace

void MathHelper::FmInit() {
    if (tablesBuilt) {
        return;
    }
    for (int i = 0; i < TrigTableSize; ++i) {
        // The last factor is 1/1024, so entry i stands for i/1024 of a turn: i = 256 gives pi/2,
        // where the sine is 1.
        const float a = (static_cast<float>(2 * i) * 3.1415927f) * 0.0009765625f;
        sinTable_[i] = std::sin(a);
        cosTable_[i] = std::cos(a);
    }
    tablesBuilt = true;
}

std::uint32_t MathHelper::Arc4random() {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(Draw(-2147483648LL, 2147483647LL)));
}

int MathHelper::RND_RANGE(int min, int max) {
    // The 1 makes max inclusive and is added in 64 bits, so the largest int does not overflow: 1
    // to 6 draws from [1, 7).
    return static_cast<int>(Draw(min, static_cast<std::int64_t>(max) + 1));
}

float MathHelper::FLOAT_RND_RANGE(int min, int max) {
    // Draws whole thousandths: 0 to 1 gives k from 0 to 1000, hence 0.000 to 1.000.
    const std::int64_t k = Draw(static_cast<std::int64_t>(min) * 1000, static_cast<std::int64_t>(max) * 1000 + 1);
    return static_cast<float>(k) / 1000.0f;
}

float MathHelper::RND_MINUS1_1() {
    // Scales to 0..1 first, then to -1..1: 0x80000000 gives 0.5, then 0.
    return static_cast<float>(Arc4random()) / static_cast<float>(TwoPow32) * 2.0f - 1.0f;
}

// A seed repeats results only if the calls that follow come in the same order, since all the
// random functions share the sequence.
void MathHelper::SeedSharedRandom(std::uint64_t seed) {
    SharedGenerator().seed(seed);
}

float MathHelper::AngleTo0_360(float angle) {
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    // Equivalent to subtracting (or adding) 360 until |angle| <= 360, which is exact while the
    // angle is below 2^27; fmod keeps it exact (and finite in time) for any larger angle.
    if (std::fabs(angle) > 360.0f) {
        const float rest = std::fmod(angle, 360.0f);
        // Whole turns keep their sign and stay at 360, where repeated subtraction would stop.
        // Otherwise 725 gives 5, and -725 gives -5, which becomes 355 below.
        if (angle > 0.0f) {
            angle = rest == 0.0f ? 360.0f : rest;
        } else {
            angle = rest == 0.0f ? -360.0f : rest;
        }
    }
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    return angle;
}

Rectangle MathHelper::RectInRectIntersection(const Rectangle& outer, const Rectangle& inner) {
    float x = inner.x - outer.x;
    float w = inner.width;
    // The part of inner left of outer is cut from the width: x = -5 and width 20 become 0 and 15.
    // The top edge is treated the same way.
    if (x < 0.0f) {
        w = w + x;
        x = 0.0f;
    }
    float y = inner.y - outer.y;
    float h = inner.height;
    if (y < 0.0f) {
        h = h + y;
        y = 0.0f;
    }
    // Cuts what sticks out on the right. An inner starting at 190 in an outer 100 wide gives -90,
    // which callers can read as no overlap.
    const float width = outer.width < x + w ? outer.width - x : w;
    const float height = outer.height < y + h ? outer.height - y : h;
    return Rectangle(x, y, width, height);
}

bool MathHelper::Overlaps1Way(const std::array<Vector, 4>& a, const std::array<Vector, 4>& b) {
    std::array<Vector, 2> axes{VectSub(a[1], a[0]), VectSub(a[3], a[0])};
    for (Vector& axis : axes) {
        // Dividing by the squared length makes a's own extent run from origin to origin + 1, given
        // right-angled corners. An edge from x = 8 to 12 gives 2 to 3, so a box b starting at x =
        // 13 (3.25) is separated. A zero-length edge gives NaN, whose comparisons are false, so
        // that axis separates nothing.
        axis = VectDiv(axis, VectDot(axis, axis));
        const float origin = VectDot(a[0], axis);
        float tMin = VectDot(b[0], axis);
        float tMax = tMin;
        for (int j = 1; j < 4; ++j) {
            const float t = VectDot(b[j], axis);
            if (t < tMin) {
                tMin = t;
            } else if (t > tMax) {
                tMax = t;
            }
        }
        if (tMin > origin + 1.0f || tMax < origin) {
            return false;
        }
    }
    return true;
}

bool MathHelper::ObbInOBB(const Vector& a0, const Vector& a1, const Vector& a2, const Vector& a3, const Vector& b0,
                          const Vector& b1, const Vector& b2, const Vector& b3) {
    const std::array<Vector, 4> a{a0, a1, a2, a3};
    const std::array<Vector, 4> b{b0, b1, b2, b3};
    // Both directions are needed: the gap between two rotated boxes may show only along the edges
    // of one of them.
    return Overlaps1Way(a, b) && Overlaps1Way(b, a);
}

bool MathHelper::LineInRect(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh) {
    const float left = rx;
    const float top = ry;
    const float right = rx + rw;
    const float bottom = ry + rh;
    Vector p1(x1, y1);
    Vector p2(x2, y2);
    int c1 = Vcode(left, top, right, bottom, p1);
    int c2 = Vcode(left, top, right, bottom, p2);
    // Each pass puts one end on a boundary, so a handful of passes settle any segment; the cap only
    // guards against rounding that would keep a point bouncing between two boundaries.
    for (int pass = 0; pass < 16; ++pass) {
        if (c1 == 0 && c2 == 0) {
            return true;
        }
        // Both ends lie beyond the same side, so no point between them can reach the rectangle.
        if ((c1 & c2) != 0) {
            return false;
        }
        const bool first = c1 != 0;
        Vector& p = first ? p1 : p2;
        const int c = first ? c1 : c2;
        if ((c & 1) != 0 || (c & 2) != 0) {
            const float newX = (c & 1) != 0 ? left : right;
            // The slope comes from the original ends. They differ in x here, because two ends
            // beyond the same side were turned away above. For a box 0..10, the segment (-5, 5) to
            // (15, 5) moves its first end to (0, 5), then its second to (10, 5).
            p.y += (y1 - y2) * (newX - p.x) / (x1 - x2);
            p.x = newX;
        }
        if ((c & 4) != 0 || (c & 8) != 0) {
            const float newY = (c & 4) != 0 ? top : bottom;
            p.x += (x1 - x2) * (newY - p.y) / (y1 - y2);
            p.y = newY;
        }
        (first ? c1 : c2) = Vcode(left, top, right, bottom, p);
    }
    return false;
}

bool MathHelper::LineInLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    const float dx = x4 - x3;
    const float dy = y4 - y3;
    const float d = std::fabs((y2 - y1) * dx - dy * (x2 - x1));
    // m and o are twice the distance between the midpoints in y and x. Each comparison checks that
    // the crossing lies within half a length of one segment's midpoint; multiplying by d instead
    // of dividing lets parallel segments through without a special case: d is 0, and any sideways
    // distance fails the test.
    const float m = (y3 - y1) + (y4 - y2);
    const float o = (x3 - x1) + (x4 - x2);
    return d >= std::fabs(dx * m - dy * o) && d >= std::fabs((x2 - x1) * m - (y2 - y1) * o);
}

std::string MathHelper::GetSHA256(std::u16string_view chars) {
    std::string bytes;
    bytes.reserve(chars.size() * 2);
    for (const char16_t unit : chars) {
        AppendUtf16BigEndian(bytes, unit);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // If the digest cannot be computed the result is an empty string, so a caller can tell failure
    // by the length.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1) {
        return std::string();
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digestLength * 2);
    for (unsigned int i = 0; i < digestLength; ++i) {
        text.push_back(Hex[digest[i] >> 4]);
        text.push_back(Hex[digest[i] & 0x0F]);
    }
    return text;
}

std::string MathHelper::GetSHA256(std::string_view utf8) {
    // The decoded string is a temporary that lives until the call returns, so the view onto it
    // stays valid.
    return GetSHA256(std::u16string_view(DecodeUtf8(utf8)));
}

} // namespace Vinesnap::Framework::Core
