#pragma once

#include <string>

namespace Vinesnap::GameMain {

// Which art a sock of a group shows: the Christmas sock for the first two groups in the Christmas
// season, the hat otherwise. The level resource scanner preloads by the same rule.
class SockArt {
public:
    SockArt() = delete;

    static std::string TextureFor(int group, bool isXmas);
};

} // namespace Vinesnap::GameMain
