// The era skins' costumes: the pieces each era adds to the mascot's rig.
#pragma once

#include "mascot_rig.hpp"

#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Mascot {

struct SkinLook {
    std::string id;    // the manifest id, "MAWBIT_..."
    std::string name;  // the era name that picks its themed sounds; empty for none
    std::string atlas; // the atlas holding its pieces
    std::string file;  // its Flash-XML file under images/animations
    Costume costume;
    std::vector<int> slow; // timelines it plays at 60 %
};

// The classic mascot built from pieces, then the eleven eras, in manifest order.
const std::vector<SkinLook>& SkinLooks();

} // namespace Vinesnap::ContentGen::Mascot
