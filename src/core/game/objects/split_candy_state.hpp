#pragma once

#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_presence.hpp"

#include <memory>

namespace Vinesnap::GameMain {

class SplitCandyState;

// One half of a two-part candy. It owns its body.
class CandyHalf {
public:
    CandyHalf(SplitCandyState& splitState, std::unique_ptr<CandyBody> halfBody);

    bool IsPresent() const { return !removed; }
    // Halves are never eaten: refused for Eaten and for a half already removed. A removal cancels
    // a running merge.
    bool TryRemove(CandyRemovalReason reason);

    CandyBody* Body() const { return body_.get(); }

    SplitCandyState* const split;
    bool removed = false;
    CandyRemovalReason removalReason = CandyRemovalReason::Eaten;

private:
    std::unique_ptr<CandyBody> body_;
};

// The two halves of a candy that must meet and merge before it can be eaten.
class SplitCandyState {
public:
    SplitCandyState(std::unique_ptr<CandyBody> firstBody, std::unique_ptr<CandyBody> secondBody);
    SplitCandyState(const SplitCandyState&) = delete;
    SplitCandyState& operator=(const SplitCandyState&) = delete;

    // The bodies of the halves still present, first half first.
    CandyBodyList SurvivingBodies() const;
    // Only with both halves present and no merge running.
    bool TryBeginMerge(float distance);
    // Closes the merge distance at speed per second; true on the step it reaches 0, and at once for
    // a merge that began at distance 0.
    bool TryAdvanceMerge(float speed, float dt);
    // Both halves present and a merge running.
    bool TryCompleteMerge() const;
    void CancelMerge();

    CandyHalf first;
    CandyHalf second;
    // 0 not merging, 1 merging.
    int mergeState = 0;
    // The distance still to close.
    float mergeDistance = 0.0f;
};

} // namespace Vinesnap::GameMain
