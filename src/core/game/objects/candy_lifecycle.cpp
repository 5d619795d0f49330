/*
 * Moves a candy between its presence states; the Try methods test the current state before they
 * change it. Present is the hub: it leads to Split, Hidden or Removed, and a merge or a finished
 * trip leads back from the first two. No method here leads out of Removed. Removal and transport
 * also detach attachments and hand the caller a snapshot of them.
 */
#include "core/game/objects/candy_lifecycle.hpp"

namespace Vinesnap::GameMain {

CandyBodyList CandyLifecycle::ActiveBodies() const {
    if (presence == CandyPresence::Present) {
        CandyBodyList bodies;
        bodies.Add(WholeBody);
        return bodies;
    }
    if (presence == CandyPresence::Split && split != nullptr) {
        return split->SurvivingBodies();
    }
    return CandyBodyList();
}

bool CandyLifecycle::HasFailedSplitHalf() const {
    return presence == CandyPresence::Split && split != nullptr &&
           (!split->first.IsPresent() || !split->second.IsPresent());
}

bool CandyLifecycle::TryBeginSplit(std::unique_ptr<SplitCandyState>& splitState) {
    if (presence != CandyPresence::Present || splitState == nullptr) {
        return false;
    }
    split = std::move(splitState);
    presence = CandyPresence::Split;
    return true;
}

bool CandyLifecycle::TryRemove(CandyRemovalReason reason, CandyAttachmentSnapshot& snapshot) {
    // A hidden or split candy is refused here, and so is a second removal, which means the first
    // reason stands.
    if (presence != CandyPresence::Present) {
        return false;
    }
    presence = CandyPresence::Removed;
    hasRemovalReason = true;
    removalReason = reason;
    snapshot = Attachments.DetachAll();
    return true;
}

bool CandyLifecycle::TryHide(const CandyTransportSession& session, CandyAttachmentSnapshot& snapshot) {
    if (!CanEnterTransport()) {
        return false;
    }
    snapshot = Attachments.DetachForTransport();
    transport = session;
    presence = CandyPresence::Hidden;
    return true;
}

bool CandyLifecycle::TryCompleteTransport(const CandyTransportSession& session) {
    // The serial ties a completion to the current trip: while trip 7 runs, a late completion of
    // trip 6 is refused.
    if (presence != CandyPresence::Hidden || !transport.has_value() || transport->serial != session.serial) {
        return false;
    }
    transport.reset();
    presence = CandyPresence::Present;
    return true;
}

bool CandyLifecycle::TryCompleteMerge() {
    // The split's own merge is tried last, once the presence and the pointer have passed.
    if (presence != CandyPresence::Split || split == nullptr || !split->TryCompleteMerge()) {
        return false;
    }
    // Parking the state here empties split, so a later split can be stored there without
    // destroying these halves.
    mergedSplits_.push_back(std::move(split));
    presence = CandyPresence::Present;
    return true;
}

} // namespace Vinesnap::GameMain
