#pragma once

#include "core/framework/framework_types.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Visual {

// Lets elements and timelines remove, replace or dispose one another while the tree is being
// updated, drawn or offered a touch. Every walk of the tree holds a Guard; an object retired while
// any guard is alive stays alive until the outermost guard ends, so the code still running on it
// (the element whose update removed itself, the timeline whose action replaced it) finishes first.
// Game thread only.
class TreeWalk {
public:
    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    static bool Active() { return depth_ > 0; }
    // Destroys the object now when no walk is active, else when the outermost walk ends.
    static void Retire(std::unique_ptr<FrameworkTypes> object);

private:
    static void ReleaseRetired();

    static inline int depth_ = 0;
    static inline std::vector<std::unique_ptr<FrameworkTypes>> retired_;
};

} // namespace Vinesnap::Framework::Visual
