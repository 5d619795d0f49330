#pragma once

namespace Vinesnap::GameMain {

// May the ants of a segment take a candy.
class AntCandyInteraction {
public:
    AntCandyInteraction() = delete;

    // stopped: the candy must leave the ants first; isCooldownSegment: the segment carried it last
    // and its cooldown still runs; hidden: inside a sock or a bamboo tube.
    static constexpr bool CanAttach(bool hasPoint, bool segmentEnabled, bool stopped, bool isCooldownSegment,
                                    bool onSegment, bool hasHand, bool inLantern, bool hidden, bool mouseCarries) {
        return hasPoint && segmentEnabled && !stopped && !isCooldownSegment && onSegment && !hasHand && !inLantern &&
               !hidden && !mouseCarries;
    }
};

} // namespace Vinesnap::GameMain
