#pragma once

#include "core/game/menus/pack_definition.hpp"

#include <optional>
#include <string>

namespace Vinesnap::GameMain {

// The platform a mascot sits on: an atlas and one of its quads.
struct SupportArt {
    std::string resource;
    int quad = 0;
};

class TargetSupport {
public:
    TargetSupport() = delete;

    // The January look sits on the Christmas platform; otherwise the pack's fizzwork or original
    // platform, by the pack's theme. The quad is not checked against the atlas here.
    static SupportArt ResolveSupport(int pack, bool januaryLook, bool fizzworkTheme);
    // The pack's own theme when it has one, else the menu style's (1 fizzwork, 0 otherwise).
    static int ResolveSupportTheme(std::optional<SittingPlatformTheme> theme, bool fizzworkTheme);
};

} // namespace Vinesnap::GameMain
