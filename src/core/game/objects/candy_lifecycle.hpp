#pragma once

#include "core/game/objects/candy_attachments.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_presence.hpp"
#include "core/game/objects/candy_transport_session.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace Vinesnap::GameMain {

// A candy's presence in the level (present, hidden in transport, removed with a reason, split in
// two halves), its attachments and its current trip. Every refused request answers false and
// changes nothing.
class CandyLifecycle {
public:
    explicit CandyLifecycle(CandyBody* wholeBody) : WholeBody(wholeBody) {}
    CandyLifecycle(const CandyLifecycle&) = delete;
    CandyLifecycle& operator=(const CandyLifecycle&) = delete;

    CandyPresence Presence() const { return presence; }
    bool HasRemovalReason() const { return hasRemovalReason; }
    CandyRemovalReason RemovalReason() const { return removalReason; }
    SplitCandyState* Split() const { return split.get(); }
    const std::optional<CandyTransportSession>& Transport() const { return transport; }

    bool CanEnterTransport() const { return presence == CandyPresence::Present && !Attachments.InLantern; }
    bool IsGravitySuppressed() const { return presence == CandyPresence::Hidden || Attachments.SuppressGravity(); }
    // The whole body while present, the surviving halves while split, none otherwise.
    CandyBodyList ActiveBodies() const;
    bool HasFailedSplitHalf() const;

    // Takes the split state only when accepted; a refused one stays with the caller.
    bool TryBeginSplit(std::unique_ptr<SplitCandyState>& splitState);
    bool TryRemove(CandyRemovalReason reason, CandyAttachmentSnapshot& snapshot);
    bool TryHide(const CandyTransportSession& session, CandyAttachmentSnapshot& snapshot);
    bool TryCompleteTransport(const CandyTransportSession& session);
    // The halves stay alive with the candy (ropes and effects may still look at their points);
    // they are no longer active bodies.
    bool TryCompleteMerge();

    CandyBody* const WholeBody;
    CandyAttachments Attachments;

private:
    std::unique_ptr<SplitCandyState> split;
    std::vector<std::unique_ptr<SplitCandyState>> mergedSplits_;
    std::optional<CandyTransportSession> transport;
    CandyPresence presence = CandyPresence::Present;
    bool hasRemovalReason = false;
    CandyRemovalReason removalReason = CandyRemovalReason::Eaten;
};

} // namespace Vinesnap::GameMain
