#pragma once

// A plan: the moves of a solution with a window of ticks for each, which the search tries in
// every combination.
//
//   cut <hook> @ <window>                 swipe across the rope of hook <hook> (0-based, file order)
//   connector @ <window>                  swipe across the rope joining two candies
//   tap <x> <y> [hold ticks] @ <window>   press and release at a level point
//   tapcandy <candy> [hold] @ <window>    press and release on a candy where it is
//   swipe <x1> <y1> <x2> <y2> [ticks] @ <window>
//   hold <x> <y> <ticks> @ <window>
//   wind <hook> <turns> @ <window>        turn a hook's wheel (positive: let rope out)
//   ticks <n>                             the longest play (default 1500)
//
// A window is a tick, "a..b" or "a..b/step"; with a leading "+" the ticks count from the tick
// chosen for the move before.

#include "guided_play.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::LevelLab {

struct PlannedMove {
    Move Template;
    bool Relative = false;
    int From = 0;
    int To = 0;
    int Step = 1;
};

struct Plan {
    std::vector<PlannedMove> Moves;
    int MaxTicks = 1500;

    // Throws std::runtime_error naming the line of a plan that does not read.
    static Plan Parse(std::string_view text);
};

} // namespace Vinesnap::LevelLab
