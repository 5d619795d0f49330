// The camera: the intro pan across a map larger than the screen, the smooth follow of the main
// candy afterwards, and the fit of the visible map into whatever window the player has.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/screen_presentation.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Camera2D;
using Framework::Visual::ScreenPresentation;
using Framework::Visual::ViewportLayoutSnapshot;

namespace {

constexpr float DesignWidth = 2560.0f;
constexpr float DesignHeight = 1440.0f;
constexpr float PanStartSpeed = 20.0f;
constexpr float FollowSpeed = 14.0f;
// The pan accepts input again this close to its target.
constexpr float PanNearDistance = 100.0f;
constexpr float PanSkipFactor = 1.5f;
// Compared before the speed is multiplied, so the result may end above it: 5000 still becomes
// 7500, and then the growth stops.
constexpr float PanSkipSpeedLimit = 5500.0f;
constexpr float PanAcceleration = 800.0f;
constexpr float PanTopSpeed = 1000.0f;
constexpr float PanDeceleration = 400.0f;
constexpr float PanLowSpeed = 300.0f;

} // namespace

// Follows the first candy in the list, or the first active body if it has several, as when split.
// With no active body the whole body's point is used. The result may be null, and the callers then
// aim at the origin.
ConstrainedPoint* GameScene::CameraFocusPoint() const {
    if (Candies.empty()) {
        return nullptr;
    }
    const CandyContext& main = *Candies.front();
    const CandyBodyList bodies = main.Lifecycle.ActiveBodies();
    if (!bodies.empty()) {
        return bodies[0]->Point;
    }
    return main.WholeBody() != nullptr ? main.WholeBody()->Point : nullptr;
}

// The range for the camera's top-left corner, not the map's own area. A map 5120 wide leaves 2560
// to travel; one narrower than the design width leaves 0 and pins that axis to the map's edge.
Rectangle GameScene::CameraTrackingRange() const {
    return Rectangle(MapBounds.x, MapBounds.y, std::max(0.0f, MapWidth - DesignWidth),
                     std::max(0.0f, MapHeight - DesignHeight));
}

Vector GameScene::BoundedCameraPosition(float x, float y) const {
    const Rectangle range = CameraTrackingRange();
    return Vector(std::clamp(x, range.x, range.x + range.width), std::clamp(y, range.y, range.y + range.height));
}

// How much more map the window shows beyond the visible rectangle once that is fitted by the
// tighter axis. A 1600 x 900 window and a 1200 x 900 rectangle give a scale of 1 and a slack of
// (400, 0). Both sizes of the rectangle must be above zero.
Vector GameScene::CameraSlack(const ViewportLayoutSnapshot& layout) const {
    const float W = layout.visibleBounds.width;
    const float H = layout.visibleBounds.height;
    const float w = VisibleMapRect.width;
    const float h = VisibleMapRect.height;
    const float s = std::min(W / w, H / h);
    return Vector(W / s - w, H / s - h);
}

Vector GameScene::CameraScrollable() const {
    return Vector(std::max(0.0f, MapBounds.width - VisibleMapRect.width),
                  std::max(0.0f, MapBounds.height - VisibleMapRect.height));
}

bool GameScene::CameraCanTravel(const ViewportLayoutSnapshot& layout) const {
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(MapBounds.width > 0.0f) || !(MapBounds.height > 0.0f)) {
        return false;
    }
    const Vector slack = CameraSlack(layout);
    const Vector scroll = CameraScrollable();
    // If the slack covers the scrollable distance, the window already shows the whole map along
    // that axis. One axis with more to show is enough for a pan.
    return scroll.x > slack.x || scroll.y > slack.y;
}

void GameScene::ApplyCameraFit(const ViewportLayoutSnapshot& layout) {
    if (!(MapBounds.width > 0.0f) || !(MapBounds.height > 0.0f)) {
        return;
    }
    const Vector slack = CameraSlack(layout);
    const Vector scroll = CameraScrollable();
    // An axis without travel stays at 0.5, which centres it. Otherwise the camera's position
    // becomes a share of the scrollable distance: 500 of 2000 gives 0.25.
    float fx = 0.5f;
    if (scroll.x > slack.x) {
        fx = std::clamp((Camera->position.x - MapBounds.x) / scroll.x, 0.0f, 1.0f);
    }
    float fy = 0.5f;
    if (scroll.y > slack.y) {
        fy = std::clamp((Camera->position.y - MapBounds.y) / scroll.y, 0.0f, 1.0f);
    }
    const Rectangle rect(MapBounds.x + fx * scroll.x, MapBounds.y + fy * scroll.y, VisibleMapRect.width,
                         VisibleMapRect.height);
    const Rectangle view(0.0f, 0.0f, layout.visibleBounds.width, layout.visibleBounds.height);
    Camera->ApplyFit(Framework::Visual::LayoutMath::FitCamera(rect, view, fx, fy));
    RelayoutWaterCoverage(layout);
}

void GameScene::RelayoutCamera() {
    ApplyCameraFit(ScreenPresentation::Current());
}

// Ends in one of two states: directly at the candy with no pan, or at the far end of the map with
// the pan running. The fit is applied in both, so the first picture is already laid out.
void GameScene::StartCamera() {
    const ViewportLayoutSnapshot& layout = ScreenPresentation::Current();
    const ConstrainedPoint* focus = CameraFocusPoint();
    const Vector focusAt = focus != nullptr ? focus->pos : Vector(0.0f, 0.0f);
    const Vector wanted = BoundedCameraPosition(focusAt.x - DesignWidth / 2.0f, focusAt.y - DesignHeight / 2.0f);
    if (!CameraCanTravel(layout)) {
        CameraPanActive = false;
        Camera->MoveToXYImmediate(wanted.x, wanted.y, true);
        ApplyCameraFit(layout);
        return;
    }
    CameraPanActive = true;
    CameraPanSkipRequested = false;
    Camera->speedMode = Camera2D::SpeedModeConstant;
    Camera->speed = PanStartSpeed;
    const Rectangle range = CameraTrackingRange();
    Vector start(range.x, range.y);
    // The pan's starting end is chosen on one axis only, and width goes first: on a map that is
    // both wider and taller than the design size, only x may start at the far end.
    if (MapWidth > DesignWidth) {
        // A candy in the left half: the pan starts at the right end.
        if (!(focusAt.x > MapWidth / 2.0f + range.x)) {
            start.x = range.x + range.width;
        }
    } else if (!(focusAt.y > MapHeight / 2.0f + range.y)) {
        // A candy in the upper half: the pan starts at the bottom.
        start.y = range.y + range.height;
    }
    Camera->MoveToXYImmediate(start.x, start.y, true);
    ApplyCameraFit(layout);
    // Kept for UpdateCameraTracking, which speeds up until half of this distance is left and slows
    // down after that.
    CameraTravelDistance = MathHelper::VectDistance(Camera->position, wanted);
}

// The camera moves at the speed set last time, and the speed is adjusted afterwards. The target is
// worked out afresh on each call, so the pan also follows a candy that moves meanwhile.
void GameScene::UpdateCameraTracking(float dt) {
    const ConstrainedPoint* focus = CameraFocusPoint();
    const Vector focusAt = focus != nullptr ? focus->pos : Vector(0.0f, 0.0f);
    const Vector target = BoundedCameraPosition(focusAt.x - DesignWidth / 2.0f, focusAt.y - DesignHeight / 2.0f);
    Camera->MoveToXYImmediate(target.x, target.y, false);
    Camera->Update(dt);
    if (Camera->speedMode != Camera2D::SpeedModeConstant) {
        // The level clock stands still during the intro pan and starts once the camera has
        // switched to following.
        LevelTime += dt;
    } else {
        const float d = MathHelper::VectDistance(Camera->position, target);
        if (d < PanNearDistance) {
            CameraPanActive = false;
        }
        // The new speed moves the camera from the next update on.
        if (CameraPanSkipRequested) {
            if (Camera->speed < PanSkipSpeedLimit) {
                Camera->speed *= PanSkipFactor;
            }
        } else if (d > CameraTravelDistance * 0.5f) {
            // At 20 with a dt of 0.016, the next speed is 32.8. In the second half the speed sinks
            // by 400 per second but is held at 300 or more, so the pan does not crawl to its end.
            Camera->speed = std::min(Camera->speed + PanAcceleration * dt, PanTopSpeed);
        } else {
            Camera->speed = std::max(Camera->speed - PanDeceleration * dt, PanLowSpeed);
        }
        // Both axes must be within one unit before the pan turns into following. Input opens
        // earlier, at PanNearDistance, so the two moments are not the same.
        if (std::fabs(Camera->position.x - target.x) < 1.0f && std::fabs(Camera->position.y - target.y) < 1.0f) {
            Camera->speedMode = Camera2D::SpeedModeProportional;
            Camera->speed = FollowSpeed;
        }
    }
    ApplyCameraFit(ScreenPresentation::Current());
}

} // namespace Vinesnap::GameMain
