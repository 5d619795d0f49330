#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"
#include "core/game/objects/ants_path_segment.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// A trail of marching ants along a polyline (the level element `ants`). An open trail has a hole
// at each end: ants come out of the first, fade in, march and fade into the last, and a new ant
// follows every 35 units. A trail whose ends meet is a closed loop of the same ants for ever.
//
// The trail owns its segments and its ants' sprites and draws them itself; the scene keeps a list
// of every segment of every trail and carries candies along them.
class AntsPath : public Framework::FrameworkTypes {
public:
    struct Ant {
        std::unique_ptr<Framework::Visual::Animation> sprite;
        // Along the trail; negative before the first point.
        float offset = 0.0f;
        // A fixed random factor in [0.8, 1.2].
        float sizeFactor = 1.0f;
    };

    // Design units between two ants, per unit of scale.
    static constexpr float AntSpacing = 35.0f;
    // Over this distance (per unit of scale) an ant fades in or out at a hole.
    static constexpr float FadeDistance = 15.0f;
    // The most ants one trail makes: huge path numbers must not exhaust memory.
    static constexpr int MaxAnts = 2000;
    // Ends closer than this close the loop.
    static constexpr float ClosingDistance = 0.01f;

    // origin: the element's position in level units. The path text is comma-separated numbers in
    // level units relative to it; pieces that are not finite numbers are skipped.
    AntsPath(const Framework::Core::Vector& origin, std::string_view pathText, float speed, float offsetX,
             float offsetY, float scale);
    // A trail along the points, in design units, first to last: the scene's reading of the level
    // element, already held to the game's limits. pathValues stays empty.
    AntsPath(const Framework::Core::Vector& origin, const std::vector<Framework::Core::Vector>& points, float speed,
             float scale);
    ~AntsPath() override;
    using FrameworkTypes::Dispose;

    // The trail along the path values, placed by the offsets and the scale.
    void CreateSegmentsAndAntsOffsetXOffsetYscale(float offsetX, float offsetY, float scale);
    void Update(float dt);
    void Draw();

    Framework::Core::Vector PositionForOffset(float d) const;
    // None past the end.
    AntsPathSegment* SegmentForOffset(float d) const;
    static Framework::Core::Vector SegmentDirection(const AntsPathSegment& segment);
    float AngleDegForOffset(float d) const;
    // b - a folded into [-180, 180] by one turn, then a + t (b - a).
    static float LerpAngleDeg(float a, float b, float t);
    float ScaleForOffset(float d) const;
    Framework::Core::RGBAColor ColorForOffset(float d) const;
    Ant CreateAntForOffset(float d) const;

    std::vector<float> pathValues;
    std::vector<std::unique_ptr<AntsPathSegment>> segments;
    std::vector<Ant> ants;
    std::unique_ptr<Framework::Visual::Image> startHole;
    std::unique_ptr<Framework::Visual::Image> endHole;
    float totalLength = 0.0f;
    float startHoleHalfWidth = 0.0f;
    float scale = 1.0f;
    float speed = 0.0f;
    int antCount = 0;
    bool isClosed = false;
    Framework::Core::Vector origin;

protected:
    void Dispose(bool disposing) override;

private:
    // Segments between consecutive points, the holes of an open trail and its ants.
    void CreateSegmentsAndAnts(const std::vector<Framework::Core::Vector>& points);
    void PlaceSprite(Ant& ant) const;
};

} // namespace Vinesnap::GameMain
