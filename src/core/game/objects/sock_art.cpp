/*
 * Names the sock's atlas; negative groups count as below 2.
 */
#include "core/game/objects/sock_art.hpp"

namespace Vinesnap::GameMain {

std::string SockArt::TextureFor(int group, bool isXmas) {
    return isXmas && group < 2 ? "obj_sock_xmas" : "obj_hat";
}

} // namespace Vinesnap::GameMain
