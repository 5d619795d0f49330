// The level backdrop of each pack theme.
#pragma once

#include <cairo.h>

namespace Vinesnap::ContentGen {

// Pack 0..16's place, w x h, seamless left to right.
void DrawPackBackdrop(cairo_t* cr, double w, double h, int pack);

} // namespace Vinesnap::ContentGen
