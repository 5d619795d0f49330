#pragma once

#include <string>

namespace Vinesnap::GameMain {

// The texture resource of the player's candy skin ("PREFS_SELECTED_CANDY", read by the callers).
// Every skin atlas has the same quads: 0 the root picture, 1 and 2 the main and second pictures,
// 3 to 7 the break fragments, 8 and 9 the halves of a two-part candy.
class CandySkinHelper {
public:
    CandySkinHelper() = delete;

    static constexpr int SkinCount = 52;

    // 1 to 51 give "candies/obj_candy_02" to "candies/obj_candy_52"; anything else the first skin.
    static std::string GetCandyResource(int index);
};

} // namespace Vinesnap::GameMain
