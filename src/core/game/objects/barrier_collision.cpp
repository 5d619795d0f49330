/*
 * Works out the two long edges of a turned bar and tests a candy's square, and optionally its last
 * step, against them. ForBar returns the endpoints in the order in which Hits takes them. Neither
 * function keeps state, so the edges must be rebuilt whenever the bar moves or turns.
 */
#include "core/game/objects/barrier_collision.hpp"

#include "core/framework/core/math_helper.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;

BarrierLines BarrierLines::ForBar(const Vector& centre, float length, float halfGap, float angle) {
    const float x = centre.x;
    const float y = centre.y;
    // Only length is halved, as halfGap is already a half. Centre (100, 100), length 60, halfGap 5
    // and angle 0 give edges from (70, 95) to (130, 95) and from (70, 105) to (130, 105).
    const float half = length / 2.0f;
    BarrierLines lines;
    lines.line1Start = MathHelper::VectRotateAround(Vector(x - half, y - halfGap), angle, x, y);
    lines.line1End = MathHelper::VectRotateAround(Vector(x + half, y - halfGap), angle, x, y);
    lines.line2Start = MathHelper::VectRotateAround(Vector(x - half, y + halfGap), angle, x, y);
    lines.line2End = MathHelper::VectRotateAround(Vector(x + half, y + halfGap), angle, x, y);
    return lines;
}

bool BarrierCollision::Hits(const Vector& line1Start, const Vector& line1End, const Vector& line2Start,
                            const Vector& line2End, const Vector& position, const Vector& previous, float halfSize,
                            bool testPath) {
    const float left = position.x - halfSize;
    const float top = position.y - halfSize;
    const float side = 2.0f * halfSize;
    if (MathHelper::LineInRect(line1Start.x, line1Start.y, line1End.x, line1End.y, left, top, side, side) ||
        MathHelper::LineInRect(line2Start.x, line2Start.y, line2End.x, line2End.y, left, top, side, side)) {
        return true;
    }
    if (!testPath) {
        return false;
    }
    // This path is that of the candy's centre alone; halfSize plays no part in it.
    return MathHelper::LineInLine(previous.x, previous.y, position.x, position.y, line1Start.x, line1Start.y,
                                  line1End.x, line1End.y) ||
           MathHelper::LineInLine(previous.x, previous.y, position.x, position.y, line2Start.x, line2Start.y,
                                  line2End.x, line2End.y);
}

} // namespace Vinesnap::GameMain
