#pragma once

#include "core/game/mascot/target_animation_backend.hpp"

#include <memory>

namespace pugi {
class xml_node;
}

namespace Vinesnap::GameMain {

// Picks each mascot's back-end: the skin the player selected, unless the level forces one.
class TargetAnimationBackendFactory {
public:
    TargetAnimationBackendFactory() = delete;

    // The level's "targetType" of a target element: a whole number (blanks around it and a sign
    // allowed, whatever the locale), else 0.
    static int ReadTargetType(const pugi::xml_node& target);
    // The skin a mascot wears: targetType 1 forces the classic look (0) and 2..count+1 a manifest
    // skin (targetType - 1); any other value keeps the selected skin.
    static int EffectiveSkinIndex(int targetType);
    // The classic sprite-sheet back-end for skin 0, built with the five flags; otherwise the
    // Flash-XML back-end of the skin, or, when that cannot be built (a missing animation file, a
    // texture that cannot be had), the classic one with a warning. Throws what the classic
    // back-end's construction throws.
    static std::unique_ptr<ITargetAnimationBackend> CreateForTarget(int targetType, bool nightLevel, bool christmas,
                                                                    bool january, bool januaryGreetingPending,
                                                                    bool fizzworkTheme);
};

} // namespace Vinesnap::GameMain
