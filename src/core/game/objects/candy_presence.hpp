#pragma once

namespace Vinesnap::GameMain {

enum class CandyPresence {
    Present = 0,
    // Inside a sock or a bamboo tube.
    Hidden = 1,
    Removed = 2,
    // Two halves that have yet to merge.
    Split = 3,
};

enum class CandyRemovalReason {
    Eaten = 0,
    Hazard = 1,
    Spider = 2,
    OffScreen = 3,
};

} // namespace Vinesnap::GameMain
