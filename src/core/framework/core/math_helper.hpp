#pragma once

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Core {

// The maths toolbox every framework and game class reaches without qualification (the common base
// class derives from it). All members are static; angles are radians, single precision throughout.
class MathHelper {
public:
    static constexpr int TrigTableSize = 1024;
    // 2^32, used to spread a 32-bit draw over -1..1.
    static constexpr std::int64_t TwoPow32 = 4294967296LL;
    static constexpr Vector ZeroVector{0.0f, 0.0f};
    // Both coordinates 2^31: "no value set yet". Code compares a coordinate with UndefinedCoordinate.
    static constexpr float UndefinedCoordinate = 2147483648.0f;
    static constexpr Vector UndefinedVector{UndefinedCoordinate, UndefinedCoordinate};

    // --- vectors ---------------------------------------------------------------------------------
    static constexpr Vector Vect(float x, float y) { return Vector(x, y); }
    static constexpr bool VectEqual(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y; }
    static constexpr Vector VectAdd(const Vector& a, const Vector& b) { return Vector(a.x + b.x, a.y + b.y); }
    static constexpr Vector VectSub(const Vector& a, const Vector& b) { return Vector(a.x - b.x, a.y - b.y); }
    static constexpr Vector VectNeg(const Vector& v) { return Vector(0.0f - v.x, 0.0f - v.y); }
    static constexpr Vector VectMult(const Vector& v, float s) { return Vector(v.x * s, v.y * s); }
    static constexpr Vector VectDiv(const Vector& v, float s) { return Vector(v.x / s, v.y / s); }
    static constexpr float VectDot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector VectPerp(const Vector& v) { return Vector(-v.y, v.x); }
    static constexpr Vector VectRperp(const Vector& v) { return Vector(v.y, -v.x); }
    // atan(y / x): -pi/2..pi/2, the quadrant is lost.
    static float VectAngle(const Vector& v) { return std::atan(v.y / v.x); }
    static float VectAngleNormalized(const Vector& v) { return std::atan2(v.y, v.x); }
    static float VectLength(const Vector& v) { return std::sqrt(VectDot(v, v)); }
    // The zero vector gives non-finite coordinates.
    static Vector VectNormalize(const Vector& v) { return VectMult(v, 1.0f / VectLength(v)); }
    static float VectDistance(const Vector& a, const Vector& b) { return VectLength(VectSub(a, b)); }
    static Vector VectForAngle(float angle) { return Vector(FmCos(angle), FmSin(angle)); }
    static Vector VectRotate(const Vector& v, float angle) {
        const float c = FmCos(angle);
        const float s = FmSin(angle);
        return Vector(v.x * c - v.y * s, v.x * s + v.y * c);
    }
    static Vector VectRotateAround(const Vector& v, float angle, float cx, float cy) {
        return VectAdd(VectRotate(Vector(v.x - cx, v.y - cy), angle), Vector(cx, cy));
    }

    // --- table trigonometry (1/1024 of a turn) ----------------------------------------------------
    // Builds the tables; safe to call more than once. They are also built before main() runs.
    static void FmInit();
    static float FmSin(float angle) { return sinTable_[TableIndex(angle)]; }
    static float FmCos(float angle) { return cosTable_[TableIndex(angle)]; }
    // Entry i of a table, i in 0..1023 (for tests and tools that need the raw values).
    static float SinTableEntry(int index) { return sinTable_[index & (TrigTableSize - 1)]; }
    static float CosTableEntry(int index) { return cosTable_[index & (TrigTableSize - 1)]; }

    // --- random numbers, all from one shared generator -------------------------------------------
    // A uniform 32-bit value (never 0x7FFFFFFF, as the draw's upper end is exclusive).
    static std::uint32_t Arc4random();
    // Uniform over min..max, both inclusive. An empty range (max < min) gives min.
    static int RND_RANGE(int min, int max);
    // min..max in steps of 0.001, both ends included. An empty range gives min.
    static float FLOAT_RND_RANGE(int min, int max);
    // -1..1; the largest draws round to exactly 1.
    static float RND_MINUS1_1();
    // The shared generator starts from system entropy; tests and replays reseed it here.
    static void SeedSharedRandom(std::uint64_t seed);

    // --- comparisons and geometry ----------------------------------------------------------------
    // Zero counts as positive.
    static constexpr bool SameSign(float a, float b) { return (a >= 0.0f && b >= 0.0f) || (a < 0.0f && b < 0.0f); }
    // Degrees folded into 0..360 (720 gives 360, -720 gives 0). Non-finite angles give 0.
    static float AngleTo0_360(float angle);
    // Left and top edges inside, right and bottom edges outside.
    static constexpr bool PointInRect(float px, float py, float rx, float ry, float rw, float rh) {
        return px >= rx && px < rx + rw && py >= ry && py < ry + rh;
    }
    // inner clipped to outer, in outer's local coordinates; disjoint rectangles give a size <= 0.
    static Rectangle RectInRectIntersection(const Rectangle& outer, const Rectangle& inner);
    // Two boxes given by their corners in order around each box; touching counts as overlapping.
    static bool ObbInOBB(const Vector& a0, const Vector& a1, const Vector& a2, const Vector& a3, const Vector& b0,
                         const Vector& b1, const Vector& b2, const Vector& b3);
    static bool Overlaps1Way(const std::array<Vector, 4>& a, const std::array<Vector, 4>& b);
    // Outcode of p against the box (x0, y0)-(x1, y1): 1 left, 2 right, 4 above, 8 below.
    static constexpr int Vcode(float x0, float y0, float x1, float y1, const Vector& p) {
        return (p.x < x0 ? 1 : 0) | (p.x > x1 ? 2 : 0) | (p.y < y0 ? 4 : 0) | (p.y > y1 ? 8 : 0);
    }
    // Some point of the segment lies in the closed rectangle.
    static bool LineInRect(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh);
    // The two segments intersect (touching ends count; collinear segments always count).
    static bool LineInLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

    // --- digest ----------------------------------------------------------------------------------
    // SHA-256 of the characters as UTF-16 big-endian bytes, as 64 lower-case hex digits.
    static std::string GetSHA256(std::u16string_view chars);
    // The same for UTF-8 text, first decoded to UTF-16 (malformed bytes become U+FFFD).
    static std::string GetSHA256(std::string_view utf8);

protected:
    MathHelper() = default;

private:
    static int TableIndex(float angle) {
        const float t = (angle * 1024.0f) / 6.2831855f;
        // Negative indices wrap through the two's-complement mask (-1 becomes 1023).
        return SaturatingToInt(t) & (TrigTableSize - 1);
    }

    static float sinTable_[TrigTableSize];
    static float cosTable_[TrigTableSize];
};

} // namespace Vinesnap::Framework::Core
