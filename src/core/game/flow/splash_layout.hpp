#pragma once

#include "core/framework/core/rectangle.hpp"

namespace Vinesnap::GameMain {

// Where the maker's splash and the disclaimer under it go for the visible bounds.
struct SplashLayout {
    // The splash fitted into the bounds and centred.
    Framework::Core::Rectangle Box;
    float DisclaimerScale = 0;
    // The disclaimer's wrapping width, before its scale.
    float DisclaimerWidth = 0;
    // The disclaimer's bottom edge.
    float DisclaimerY = 0;

    static SplashLayout For(const Framework::Core::Rectangle& bounds, float width, float height);
};

} // namespace Vinesnap::GameMain
