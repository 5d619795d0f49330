/*
 * Runs ants along a trail of straight segments. The points, read from text or given directly,
 * become linked segments; when the two ends nearly meet the trail is a loop, otherwise a hole
 * image marks each end. An ant is stored as a distance along the trail, and its position, angle,
 * size and colour are derived from that distance. Update moves the distances on, wraps or replaces
 * ants, then places the sprites. Segments, total length and the start hole's half width must be
 * settled before an ant is created, because its placement reads them.
 */
#include "core/game/objects/ants_path.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/objects/ant_conveyor_logic.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

struct AntsLog {
    static constexpr Diagnostics::LogMessage<int, int> TooManyAnts{
        "TooManyAnts", 1, Diagnostics::LogLevel::Warning,
        "An ant trail asks for {Count} ants; it gets the first {Kept}"};
};

constexpr const char* AntAtlas = "obj_ant";
constexpr int HoleQuad = 6;
// Frames use quads 0 to 5 at most, so the hole in quad 6 is never played as part of the walk.
constexpr int MaxFrames = 6;
constexpr float FrameDelay = 0.05f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

std::unique_ptr<Image> MakeHole(Framework::Visual::Texture2D* texture) {
    // Answers null when the hole cannot be drawn; the trail then works without it.
    if (texture == nullptr || !texture->HasQuad(HoleQuad)) {
        return nullptr;
    }
    auto hole = std::make_unique<Image>();
    hole->InitWithTexture(texture);
    hole->SetDrawQuad(HoleQuad);
    hole->anchor = Centre;
    return hole;
}

} // namespace

AntsPath::AntsPath(const Vector& elementOrigin, std::string_view pathText, float antSpeed, float offsetX, float offsetY,
                   float pathScale)
    : speed(antSpeed), origin(elementOrigin) {
    // The trail starts at the element itself: "100,0,100,50" gives the points (0, 0), (100, 0) and
    // (100, 50), still relative to the origin. An empty text leaves one point, which makes no
    // segment and so no ants.
    pathValues = {0.0f, 0.0f};
    std::size_t begin = 0;
    while (begin <= pathText.size() && !pathText.empty()) {
        const std::size_t comma = pathText.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? pathText.size() : comma;
        float value = 0.0f;
        // A piece that does not parse adds nothing, so the values after it move up one place in
        // the pairing.
        if (Helpers::ParsingHelpers::TryParseFloat(pathText.substr(begin, end - begin), value)) {
            pathValues.push_back(value);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        begin = comma + 1;
    }
    CreateSegmentsAndAntsOffsetXOffsetYscale(offsetX, offsetY, pathScale);
}

// These points are used as they stand, with neither origin nor scale applied; the scale still goes
// to the segments and sets the ant spacing and the fade distance.
AntsPath::AntsPath(const Vector& elementOrigin, const std::vector<Vector>& points, float antSpeed, float pathScale)
    : scale(pathScale), speed(antSpeed), origin(elementOrigin) {
    CreateSegmentsAndAnts(points);
}

AntsPath::~AntsPath() = default;

void AntsPath::CreateSegmentsAndAntsOffsetXOffsetYscale(float offsetX, float offsetY, float pathScale) {
    scale = pathScale;
    std::vector<Vector> points;
    points.reserve(pathValues.size() / 2);
    // Steps by whole pairs, so an odd value at the end is dropped: five values give two points.
    for (std::size_t i = 1; i < pathValues.size(); i += 2) {
        points.push_back(AntConveyorLogic::ComputePathPoint(origin, Vector(pathValues[i - 1], pathValues[i]), offsetX,
                                                            offsetY, scale));
    }
    CreateSegmentsAndAnts(points);
}

// Rebuilds everything from scratch, so a repeated call leaves nothing of the former trail.
void AntsPath::CreateSegmentsAndAnts(const std::vector<Vector>& points) {
    segments.clear();
    ants.clear();
    startHole.reset();
    endHole.reset();
    isClosed = false;
    startHoleHalfWidth = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        auto segment = std::make_unique<AntsPathSegment>();
        segment->SetupWithStartPointEndPointSpeed(points[i - 1], points[i], speed, scale);
        segment->enabled = true;
        segment->path = this;
        segments.push_back(std::move(segment));
    }
    // Linked in a second pass, since a segment's successor does not exist yet while the segment is
    // being made.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i]->previous = i > 0 ? segments[i - 1].get() : nullptr;
        segments[i]->next = i + 1 < segments.size() ? segments[i + 1].get() : nullptr;
    }
    // Must come before front() and back(), which need at least one segment.
    if (segments.empty()) {
        totalLength = 0.0f;
        antCount = 0;
        return;
    }
    AntsPathSegment& first = *segments.front();
    AntsPathSegment& last = *segments.back();
    if (MathHelper::VectDistance(first.start, last.end) <= ClosingDistance) {
        // These links let the angle blend across the seam of the loop as at any other corner.
        first.previous = &last;
        last.next = &first;
        isClosed = true;
    } else {
        Framework::Visual::Texture2D* texture = Image::FindTextureForResource(AntAtlas);
        startHole = MakeHole(texture);
        if (startHole != nullptr) {
            startHoleHalfWidth = static_cast<float>(startHole->width) / 2.0f;
            // The hole is anchored at its centre, so moving it back by half its width puts its
            // edge on the first point.
            const Vector back = MathHelper::VectMult(first.Direction(), -startHoleHalfWidth);
            startHole->rotation = first.angle;
            startHole->x = first.start.x + back.x;
            startHole->y = first.start.y + back.y;
        }
        endHole = MakeHole(texture);
        if (endHole != nullptr) {
            endHole->rotation = last.angle;
            endHole->x = last.end.x;
            endHole->y = last.end.y;
        }
    }
    totalLength = 0.0f;
    for (const auto& segment : segments) {
        totalLength += segment->length;
    }
    const float spacing = AntSpacing * scale;
    // Only whole spacings count: a trail of 4.5 spacings gets 4 ants. A spacing of zero or less
    // gives none and avoids the division.
    antCount = spacing > 0.0f ? Framework::Core::SaturatingToInt(std::floor(totalLength / spacing)) : 0;
    if (antCount > MaxAnts) {
        Diagnostics::Log::For("Game.Ants").Write(AntsLog::TooManyAnts, antCount, MaxAnts);
        antCount = MaxAnts;
    }
    // One place more than needed, for an ant that Update may add before another has left.
    ants.reserve(static_cast<std::size_t>(std::max(antCount, 0)) + 1);
    for (int j = 0; j < antCount; ++j) {
        // The first ant starts at the centre of the start hole, hence the negative offset; on a
        // loop the half width is 0 and it starts at the first point.
        ants.push_back(CreateAntForOffset(static_cast<float>(j) * spacing - startHoleHalfWidth));
    }
}

Vector AntsPath::SegmentDirection(const AntsPathSegment& segment) {
    return segment.Direction();
}

// Offsets beyond either end continue in a straight line. With segments of 100 and 50, offset 120
// lies 20 into the second, -10 lies 10 before the start and 160 lies 10 past the end.
Vector AntsPath::PositionForOffset(float d) const {
    if (segments.empty()) {
        return Vector(0.0f, 0.0f);
    }
    if (d < 0.0f) {
        const AntsPathSegment& first = *segments.front();
        return MathHelper::VectAdd(first.start, MathHelper::VectMult(first.Direction(), d));
    }
    float sum = 0.0f;
    for (const auto& segment : segments) {
        // Strictly greater, so an offset exactly on a joint belongs to the next segment.
        if (sum + segment->length > d) {
            return MathHelper::VectAdd(segment->start, MathHelper::VectMult(segment->Direction(), d - sum));
        }
        sum += segment->length;
    }
    const AntsPathSegment& last = *segments.back();
    return MathHelper::VectAdd(last.end, MathHelper::VectMult(last.Direction(), d - totalLength));
}

// Null once the offset reaches the total length; a negative offset gives the first segment that
// has a length.
AntsPathSegment* AntsPath::SegmentForOffset(float d) const {
    float sum = 0.0f;
    for (const auto& segment : segments) {
        sum += segment->length;
        if (sum > d) {
            return segment.get();
        }
    }
    return nullptr;
}

// Turns the short way round: from 350 to 10 the difference of -340 becomes 20, and half-way is
// 360. The result may leave the usual range, so AngleDegForOffset wraps it.
float AntsPath::LerpAngleDeg(float a, float b, float t) {
    float difference = b - a;
    if (difference > 180.0f) {
        difference -= 360.0f;
    } else if (difference < -180.0f) {
        difference += 360.0f;
    }
    return a + t * difference;
}

float AntsPath::AngleDegForOffset(float d) const {
    if (segments.empty()) {
        return 0.0f;
    }
    const AntsPathSegment* segment = SegmentForOffset(d);
    if (segment == nullptr) {
        // At or past the end of the trail the last segment's angle applies.
        segment = segments.back().get();
    }
    float a = segment->angle;
    const Vector p = PositionForOffset(d);
    const float blend = FadeDistance * scale;
    const float toEnd = MathHelper::VectDistance(segment->end, p);
    // For a turn from 0 to 90 with half the blend distance left, the factor is 0.25 and the angle
    // 22.5; at the corner both sides give 45, so there is no jump. This end is tested first, so in
    // a short segment the corner ahead wins over the one behind.
    if (segment->next != nullptr && toEnd < blend) {
        // Both neighbours meet half-way at the corner.
        return AntsPathSegment::WrapDegrees(LerpAngleDeg(a, segment->next->angle, (1.0f - toEnd / blend) * 0.5f));
    }
    const float fromStart = MathHelper::VectDistance(segment->start, p);
    if (segment->previous != nullptr && fromStart < blend) {
        a = LerpAngleDeg(a, segment->previous->angle, (1.0f - fromStart / blend) * 0.5f);
    }
    return AntsPathSegment::WrapDegrees(a);
}

float AntsPath::ScaleForOffset(float d) const {
    if (isClosed) {
        return 1.0f;
    }
    const float fade = FadeDistance * scale;
    // The distance to the nearer end, counted at the start from the hole's centre. An ant is at
    // 0.2 of its size there, at 0.6 half-way through the fade and at full size after it.
    const float m = std::min(d + startHoleHalfWidth, std::fabs(totalLength - d));
    return m >= fade ? 1.0f : 0.2f + 0.8f * m / fade;
}

RGBAColor AntsPath::ColorForOffset(float d) const {
    if (isClosed) {
        return RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    const float fade = FadeDistance * scale;
    const float m = std::min(d + startHoleHalfWidth, std::fabs(totalLength - d));
    if (m >= fade) {
        return RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Unlike the size, the colour goes down to zero, and all four channels fade together.
    const float k = m / fade;
    return RGBAColor(k, k, k, k);
}

// Without a texture the ant has no sprite but still moves and counts in the spacing.
AntsPath::Ant AntsPath::CreateAntForOffset(float d) const {
    Ant ant;
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(AntAtlas);
    if (texture != nullptr) {
        auto sprite = std::make_unique<Animation>();
        sprite->InitWithTexture(texture);
        const int frames = std::min(texture->quadsCount, MaxFrames);
        if (frames > 0) {
            sprite->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, FrameDelay, Timeline::LoopReplay, frames,
                                                                          0, frames - 1);
            sprite->PlayTimeline(0);
            if (frames > 1) {
                // A random first frame keeps the ants from stepping in unison.
                sprite->GetTimeline(0)->JumpToTrackKeyFrame(Framework::Visual::Track::TrackAction,
                                                            MathHelper::RND_RANGE(0, frames - 1));
            }
        }
        sprite->anchor = Centre;
        ant.sprite = std::move(sprite);
    }
    ant.offset = d;
    // A draw between -1 and 1 makes the ant 0.8 to 1.2 times the normal size.
    ant.sizeFactor = 1.0f + 0.2f * MathHelper::RND_MINUS1_1();
    // Sets size and colour only; the position follows below, and the rotation waits for the next
    // pass in Update.
    PlaceSprite(ant);
    if (ant.sprite != nullptr) {
        const Vector p = PositionForOffset(d);
        ant.sprite->x = p.x;
        ant.sprite->y = p.y;
    }
    return ant;
}

void AntsPath::PlaceSprite(Ant& ant) const {
    if (ant.sprite == nullptr) {
        return;
    }
    const float s = ScaleForOffset(ant.offset) * ant.sizeFactor;
    // The art faces the other way: mirrored.
    ant.sprite->scaleX = -s;
    ant.sprite->scaleY = s;
    ant.sprite->color = ColorForOffset(ant.offset);
}

void AntsPath::Update(float dt) {
    // Ends up as the smallest offset, with the last ant's offset from before this step included.
    float m = ants.empty() ? 0.0f : ants.back().offset;
    bool anyLeft = false;
    for (Ant& ant : ants) {
        if (ant.sprite != nullptr) {
            ant.sprite->Update(dt);
        }
        ant.offset += dt * speed;
        m = std::min(m, ant.offset);
        if (ant.offset >= totalLength) {
            if (isClosed) {
                // One division, not a loop: when speed x dt dwarfs the loop, subtracting stops
                // changing the value.
                ant.offset = totalLength > 0.0f ? std::fmod(ant.offset, totalLength) : 0.0f;
            } else {
                anyLeft = true;
            }
        }
        PlaceSprite(ant);
    }
    if (anyLeft) {
        // Removed only after the loop above, because erasing inside it would invalidate its
        // iterators.
        std::erase_if(ants, [this](const Ant& ant) { return ant.offset >= totalLength; });
    }
    const float spacing = AntSpacing * scale;
    // With a spacing of 50 and a half width of 20, a new ant is due once m reaches 30; at 32 it is
    // created at -18, just past the hole's centre. At most one is added per step.
    if (!isClosed && !ants.empty() && m >= spacing - startHoleHalfWidth) {
        ants.push_back(CreateAntForOffset(m - spacing));
    }
    // A pass of its own, so that an ant added just above also gets its rotation in this step.
    for (Ant& ant : ants) {
        if (ant.sprite != nullptr) {
            const Vector p = PositionForOffset(ant.offset);
            ant.sprite->x = p.x;
            ant.sprite->y = p.y;
            ant.sprite->rotation = AngleDegForOffset(ant.offset);
        }
    }
}

void AntsPath::Draw() {
    // The holes are drawn first so that the ants walk over them.
    for (Image* hole : {startHole.get(), endHole.get()}) {
        if (hole != nullptr) {
            hole->Draw();
        }
    }
    for (const Ant& ant : ants) {
        if (ant.sprite != nullptr) {
            ant.sprite->Draw();
        }
    }
}

void AntsPath::Dispose(bool disposing) {
    if (disposing) {
        ants.clear();
        startHole.reset();
        endHole.reset();
        // The segments themselves are kept; clearing their raw links stops them from pointing at
        // each other or at this trail.
        for (const auto& segment : segments) {
            segment->next = nullptr;
            segment->previous = nullptr;
            segment->path = nullptr;
        }
    }
    FrameworkTypes::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
