#pragma once

#include "core/framework/core/rectangle.hpp"

namespace Vinesnap::Framework::Visual {

// How much to enlarge menu content on windows wider or narrower than 16:9.
class ContentFit {
public:
    ContentFit() = delete;

    // ScaleForAspect of the current layout's aspect.
    static float Scale();
    // 1 at 16:9, rising to 1.15 at 2.5 and wider, and up to 1.55 at 0.4 and narrower.
    static float ScaleForAspect(float aspect);
};

// The enlargement actually used for one group of content: at most the requested scale, and only as
// far as the content's farthest point from the design centre stays margin units inside the view;
// never below 1.
class FittedContentFit {
public:
    FittedContentFit() = delete;

    // view: the visible bounds; designBox: the 2560 x 1440 box; extent: the content's bounds in
    // design coordinates. An empty extent answers scale unchanged.
    static float ScaleFor(const Core::Rectangle& view, const Core::Rectangle& designBox, const Core::Rectangle& extent,
                          float scale, float margin);
};

} // namespace Vinesnap::Framework::Visual
