#pragma once

namespace Vinesnap::Framework::Core {

// What the preferences need to know of the packs: how many are playable, how many levels each
// has and which save slot keeps its progress. The game's pack catalogue implements it; tests
// install a small fixed one. Every query answers 0 for a pack index outside the list.
class IPackCatalogue {
public:
    virtual ~IPackCatalogue() = default;

    // Packs 0 to this count minus 1 are the playable ones.
    virtual int GetPacksCount() const = 0;
    virtual int GetLevelCount(int pack) const = 0;
    // Several packs may share one slot.
    virtual int GetSaveSlot(int pack) const = 0;
};

} // namespace Vinesnap::Framework::Core
