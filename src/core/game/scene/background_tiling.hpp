#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

// The background sections (first to last, inclusive) that cover a visible span on one axis.
struct SectionRange {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

class BackgroundTiling {
public:
    BackgroundTiling() = delete;

    // (0, 0) for a section size that is not a positive finite number. A view that ends exactly on
    // a section boundary does not take in the next section.
    static SectionRange GetSectionRange(float origin, float sectionSize, float viewStart, float viewLength);
};

} // namespace Vinesnap::GameMain
