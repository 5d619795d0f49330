#include "core/framework/visual/tree_walk.hpp"

#include <utility>

namespace Vinesnap::Framework::Visual {

TreeWalk::Guard::Guard() {
    ++depth_;
}

TreeWalk::Guard::~Guard() {
    if (--depth_ == 0) {
        ReleaseRetired();
    }
}

void TreeWalk::Retire(std::unique_ptr<FrameworkTypes> object) {
    if (!object) {
        return;
    }
    if (depth_ == 0) {
        object.reset();
        return;
    }
    retired_.push_back(std::move(object));
}

void TreeWalk::ReleaseRetired() {
    // A destructor may retire further objects; keep going until nothing is left, outside any walk.
    while (!retired_.empty()) {
        std::vector<std::unique_ptr<FrameworkTypes>> batch;
        batch.swap(retired_);
        batch.clear();
    }
}

} // namespace Vinesnap::Framework::Visual
