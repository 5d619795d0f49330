/*
 * Checks the scale and vertical offset Resolve returns for each preview mode, passed as a raw int:
 * both classic modes shrink, the XML one grows, and 3 and -1, outside the modes, get scale 1 and
 * offset 0.
 */
#include "core/game/mascot/mawbit_slot_preview_layout.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

TEST(MawbitSlotPreviewLayoutTest, ClassicPreviewsAreSmallerThanSkinPreviews) {
    struct Case {
        int mode;
        float scale;
        float offset;
    };
    const Case cases[] = {{0, 0.75f, -10}, {1, 0.75f, -10}, {2, 1.25f, -10}, {3, 1, 0}, {-1, 1, 0}};
    for (const Case& c : cases) {
        const MawbitSlotPreviewLayoutInfo layout =
            MawbitSlotPreviewLayout::Resolve(static_cast<MawbitSlotPreviewMode>(c.mode));
        EXPECT_EQ(layout.Scale, c.scale) << c.mode;
        EXPECT_EQ(layout.OffsetY, c.offset) << c.mode;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
