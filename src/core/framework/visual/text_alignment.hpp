#pragma once

namespace Vinesnap::Framework::Visual {

// Where the lines of a text sit in its wrap width; the value of `Text::alignment`. The bitmap
// layout right-aligns every value other than left and centred; the platform text renderer
// left-aligns every value other than centred and right.
enum TextAlignment : int {
    TextAlignLeft = 1,
    TextAlignCenter = 2,
    TextAlignRight = 4,
};

} // namespace Vinesnap::Framework::Visual
