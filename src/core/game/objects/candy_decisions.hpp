#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/objects/candy_capabilities.hpp"
#include "core/game/objects/candy_presence.hpp"

#include <optional>
#include <span>

namespace Vinesnap::GameMain {

// A candy body as the mouth sees it.
struct CandyView {
    std::optional<CandyCapabilities> Capabilities;
    Framework::Core::Vector Position;

    // A view without capabilities counts as a plain candy.
    CandyCapabilities EffectiveCapabilities() const { return Capabilities.value_or(CandyCapabilities::Candy()); }
    bool CanOpenMouth() const { return EffectiveCapabilities().CanOpenMouth; }
};

// A candy as the win test sees it.
struct CandyOutcomeView {
    CandyPresence Presence = CandyPresence::Present;
    std::optional<CandyRemovalReason> RemovalReason;
    bool CanBeEaten = false;
    bool HasFailedSplitHalf = false;
};

class CandyDecisions {
public:
    CandyDecisions() = delete;

    // Some view that may open the mouth lies strictly closer than distance to the mouth.
    static bool ShouldOpenMouth(const Framework::Core::Vector& mouth, std::span<const CandyView> views, float distance);
    // Every edible candy was eaten; an empty level is not won, a level of inedible bodies is.
    static bool AllEaten(std::span<const CandyOutcomeView> outcomes);
};

} // namespace Vinesnap::GameMain
