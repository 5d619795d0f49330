/*
 * Builds the texture name of a candy skin from a zero-based index.
 */
#include "core/game/objects/candy_skin_helper.hpp"

namespace Vinesnap::GameMain {

std::string CandySkinHelper::GetCandyResource(int index) {
    if (index < 1 || index >= SkinCount) {
        return "candies/obj_candy_01_new";
    }
    // Index 8 gives "09" and 51 gives "52"; two digits suffice while SkinCount stays below 100.
    const int number = index + 1;
    std::string name = "candies/obj_candy_";
    name += static_cast<char>('0' + number / 10);
    name += static_cast<char>('0' + number % 10);
    return name;
}

} // namespace Vinesnap::GameMain
