#pragma once

#include "core/framework/core/pack_catalogue.hpp"

#include <vector>

namespace Vinesnap::Testing {

// A pack catalogue of fixed packs, for tests of what the preferences do with packs and slots.
class FixedPackCatalogue final : public Framework::Core::IPackCatalogue {
public:
    struct Pack {
        int Levels = 0;
        int SaveSlot = 0;
    };

    FixedPackCatalogue() = default;
    explicit FixedPackCatalogue(std::vector<Pack> packs) : packs_(std::move(packs)) {}

    int GetPacksCount() const override { return static_cast<int>(packs_.size()); }
    int GetLevelCount(int pack) const override {
        return Valid(pack) ? packs_[static_cast<std::size_t>(pack)].Levels : 0;
    }
    int GetSaveSlot(int pack) const override {
        return Valid(pack) ? packs_[static_cast<std::size_t>(pack)].SaveSlot : 0;
    }

private:
    bool Valid(int pack) const { return pack >= 0 && pack < GetPacksCount(); }

    std::vector<Pack> packs_;
};

} // namespace Vinesnap::Testing
