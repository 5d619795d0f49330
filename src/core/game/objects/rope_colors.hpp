#pragma once

#include "core/framework/core/rgba_color.hpp"

namespace Vinesnap::GameMain {

// The two stripe colours of a rope skin (alpha 1).
struct RopeColors {
    Framework::Core::RGBAColor c1;
    Framework::Core::RGBAColor c2;
};

// The stripe colours of one drawn piece: A and B at its far end and at its start.
struct RopeDrawColors {
    Framework::Core::RGBAColor endA;
    Framework::Core::RGBAColor endB;
    Framework::Core::RGBAColor startA;
    Framework::Core::RGBAColor startB;
};

class RopeColorHelper {
public:
    RopeColorHelper() = delete;

    static constexpr int SkinCount = 9;

    // Skins 1 to 8 have their own colours; every other index is skin 0, the brown rope.
    static int NormalizeSkin(int skin) { return skin >= 1 && skin < SkinCount ? skin : 0; }
    static RopeColors GetRopeColors(int skin);
    // Colours of a piece at fade alpha, highlighted or not, whose first segment is stretch long:
    // darker at its start, brown with a red start once stretched beyond rest + allowance, three
    // times brighter when highlighted.
    static RopeDrawColors GetDrawColors(int skin, float alpha, bool highlighted, float stretch, float rest,
                                        float allowance);
};

} // namespace Vinesnap::GameMain
