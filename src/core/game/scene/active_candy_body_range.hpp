#pragma once

#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_context.hpp"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Vinesnap::GameMain {

// The active bodies of a scene's candies, in list order, filtered by an interaction kind, walked
// lazily without allocating: each candy's bodies are taken when the walk reaches it, and the
// number of candies is read again at every step, so a body removed earlier in the walk is not met
// and a candy added meanwhile is. Callers that remove bodies while they walk copy the bodies first.
class ActiveCandyBodyRange {
public:
    // No interaction kind: every active body.
    static constexpr int AnyKind = -1;

    using Candies = std::vector<std::unique_ptr<CandyContext>>;

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CandyBody*;
        using difference_type = std::ptrdiff_t;
        using pointer = CandyBody* const*;
        using reference = CandyBody* const&;

        Iterator() = default;
        Iterator(const Candies* candies, int kind) : candies_(candies), kind_(kind) { LoadCandy(); }

        CandyBody* operator*() const { return bodies_[body_]; }
        Iterator& operator++() {
            ++body_;
            SkipIneligible();
            return *this;
        }
        // Compares with the end only.
        bool operator==(const Iterator& other) const { return AtEnd() && other.AtEnd(); }

    private:
        bool AtEnd() const { return candies_ == nullptr || candy_ >= candies_->size(); }
        void LoadCandy();
        void SkipIneligible();
        bool Eligible(const CandyContext& candy, const CandyBody& body) const;

        const Candies* candies_ = nullptr;
        int kind_ = AnyKind;
        std::size_t candy_ = 0;
        CandyBodyList bodies_;
        std::size_t body_ = 0;
    };

    ActiveCandyBodyRange(const Candies& candies, int kind) : candies_(&candies), kind_(kind) {}

    Iterator begin() const { return Iterator(candies_, kind_); }
    Iterator end() const { return Iterator(); }
    // Walks the bodies to count them.
    std::size_t size() const;
    bool empty() const { return begin() == end(); }
    // Replaces the contents of into with the bodies of this moment (into keeps its capacity).
    void CopyTo(std::vector<CandyBody*>& into) const;

    // A flying candy's whole body takes no part in the pump (2) and steam (3) interactions.
    static bool FlyingCandyIgnores(int kind) { return kind == 2 || kind == 3; }

private:
    const Candies* candies_;
    int kind_;
};

} // namespace Vinesnap::GameMain
