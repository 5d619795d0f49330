#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/image.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace Vinesnap::GameMain {

// The costume sticker an October results panel gets: one of five costumes, never the one of the
// screen before, tilted and placed in the free space around the panel, fading and growing in over
// 0.4 s. Random values come from the shared generator.
class HalloweenSticker {
public:
    HalloweenSticker() = delete;

    static constexpr std::string_view Atlas = "menu_result_screen_halloween";
    static constexpr int CostumeCount = 5;

    // Both rectangles in the frame of the container the sticker goes into: the panel's painted
    // bounds and the free area (the visible bounds inset by 48). None when no region around the
    // panel holds the tilted sticker at scale 0.3 (the costume still counts as shown), or when the
    // atlas cannot be had (the miss is logged once).
    static std::unique_ptr<Framework::Visual::Image> Create(const Framework::Core::Rectangle& panel,
                                                            const Framework::Core::Rectangle& area);

    // Any costume but the last one, all equally likely; the first time any of the five.
    static int NextCostume();

    struct Placement {
        Framework::Core::Vector Position; // the sticker's centre
        float Scale = 0;
    };
    // Where a width x height sticker tilted by `tilt` degrees fits around the panel: in one of the
    // regions left, right, above and below it that fit best, at 80 to 100 % of its fit.
    static std::optional<Placement> TryPlace(const Framework::Core::Rectangle& panel,
                                             const Framework::Core::Rectangle& area, float width, float height,
                                             float tilt);
    // low + max(0, high - low) x U: an empty range gives its lower bound.
    static float Between(float low, float high);

    // The costume memory lasts for the whole process; tests start from none.
    static std::optional<int> LastCostume();
    static void ResetForTesting();
};

} // namespace Vinesnap::GameMain
