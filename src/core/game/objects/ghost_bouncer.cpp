/*
 * Dresses a bouncer in four clouds, two at the ends of the bar and two below it. Setup places them
 * around the bar, Draw paints the end clouds by hand behind it, and PlayTimeline guards the fades
 * the ghost depends on. The clouds are children of the bouncer; the two kept pointers only serve
 * the drawing and may be null.
 */
#include "core/game/objects/ghost_bouncer.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/ghost_cloud.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.GhostBouncer";
constexpr float DegreesToRadians = 3.14159265f / 180.0f;

// Gives the point on a circle around the bar's centre: 10 degrees is about 0.98 of the distance
// across and 0.17 down.
Vector EndOffset(float degrees) {
    const float radians = degrees * DegreesToRadians;
    return Vector(GhostBouncer::EndCloudDistance * std::cos(radians),
                  GhostBouncer::EndCloudDistance * std::sin(radians));
}

} // namespace

GhostBouncer::GhostBouncer() = default;

GhostBouncer::~GhostBouncer() = default;

GhostBouncer* GhostBouncer::InitWithPosXYWidthAndAngle(float px, float py, int size, float angle) {
    if (Bouncer::InitWithPosXYWidthAndAngle(px, py, size, angle) == nullptr) {
        return this;
    }
    // The clouds stand upright beside a turned bar.
    childsInheritTransform = false;
    // The bar's angle is added, so the end clouds follow a turned bar though they stay upright
    // themselves. At angle 0 they sit at 170 and 10 degrees, left and right and a little below its
    // line.
    const GhostCloudSpec endA{4, EndOffset(angle + 170.0f), {0.7f, 0.55f, 0.4f}, 0.35f, Vector(1, 1), false};
    const GhostCloudSpec endB{4, EndOffset(angle + 10.0f), {0.9f, 0.8f, 0.7f}, 0.39f, Vector(1, 1), false};
    const GhostCloudSpec lowRight{3, Vector(60, 55), {1.1f, 1.0f, 0.9f}, 0.45f, Vector(1, 1), false};
    const GhostCloudSpec lowLeft{2, Vector(-50, 55), {1.1f, 1.0f, 0.9f}, 0.5f, Vector(-1, 1), false};
    const auto add = [this](const GhostCloudSpec& spec, bool shown) -> Image* {
        std::unique_ptr<Image> cloud = MakeGhostCloud(spec, Vector(0.0f, 0.0f), LogCategory);
        if (cloud == nullptr) {
            return nullptr;
        }
        cloud->visible = shown;
        Image* kept = cloud.get();
        AddChild(std::move(cloud));
        return kept;
    };
    // The end clouds are hidden as children because Draw paints them itself; shown, they would be
    // drawn a second time with the other children.
    endCloudA = add(endA, false);
    endCloudB = add(endB, false);
    add(lowRight, true);
    add(lowLeft, true);
    return this;
}

void GhostBouncer::PlayTimeline(int id) {
    // The ghost retires the form only when it has stopped on its vanish timeline, so nothing, such
    // as a bounce, may replace that timeline once it runs.
    if (currentTimelineIndex == VanishTimeline) {
        return;
    }
    if (id != VanishTimeline && currentTimelineIndex == AppearTimeline && currentTimeline != nullptr &&
        currentTimeline->state == Timeline::StatePlaying) {
        // A timeline that breaks into the fade in would leave the bar half clear, so it is made
        // fully opaque first. The vanish timeline needs no such help, as it sets its own starting
        // colour.
        color = Framework::Core::RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    Bouncer::PlayTimeline(id);
}

void GhostBouncer::Draw() {
    // The end clouds are placed from the bar's drawn corner before the bar draws.
    CalculateTopLeft();
    for (Image* cloud : {endCloudB, endCloudA}) {
        if (cloud != nullptr) {
            // Drawn outside the bar, they take its fading from it.
            cloud->color = color;
            cloud->Draw();
        }
    }
    Bouncer::Draw();
}

void GhostBouncer::Dispose(bool disposing) {
    if (disposing) {
        endCloudA = nullptr;
        endCloudB = nullptr;
    }
    Bouncer::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
