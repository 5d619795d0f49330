#pragma once

#include "core/game/objects/bouncer.hpp"

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// The bouncer form of a ghost: a bar with a cloud at each end drawn behind it and two clouds
// below it that keep their places whatever the bar's angle.
class GhostBouncer : public Bouncer {
public:
    // The form's fading in and out.
    static constexpr int AppearTimeline = 10;
    static constexpr int VanishTimeline = 11;
    // How far the end clouds sit from the centre: the length of (90, 30).
    static constexpr float EndCloudDistance = 94.86833f;

    GhostBouncer();
    ~GhostBouncer() override;
    using FrameworkTypes::Dispose;

    // The bar with its four clouds; without the bar's picture the form stays bare (and is still
    // answered, for the ghost always takes its form).
    GhostBouncer* InitWithPosXYWidthAndAngle(float x, float y, int size, float angle);
    // Ignored while the form fades out; a bounce during its fade-in shows it opaque at once.
    void PlayTimeline(int id) override;
    // The end clouds, then the bar with its lower clouds.
    void Draw() override;

    LevelObjectKind Kind() const override { return LevelObjectKind::GhostBouncer; }

    // Hidden children, drawn by Draw behind the bar.
    Framework::Visual::Image* endCloudA = nullptr;
    Framework::Visual::Image* endCloudB = nullptr;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::GameMain
