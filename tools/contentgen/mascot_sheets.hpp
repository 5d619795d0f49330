// The classic mascot's eight sprite sheets: which motion each quad range plays and when.
#pragma once

#include "mascot_timelines.hpp"

#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Mascot {

// A run of quads of one sheet showing one motion at the given times.
struct SheetRun {
    std::string label; // the timeline as the game numbers it, for the review pictures
    int firstQuad = 0;
    Motion motion;
    std::vector<double> times;
    double frameSeconds = 0.05; // how long the game shows each quad
};

struct SheetPlan {
    std::string name;
    int quads = 0;
    std::vector<SheetRun> runs;
};

// The eight sheets in the order the game adds them, each with its runs of frames.
const std::vector<SheetPlan>& ClassicSheets();

} // namespace Vinesnap::ContentGen::Mascot
