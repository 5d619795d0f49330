#pragma once

#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// One bubble the pirate skin blows: a stage of "fx_bubbles.xml" playing its animation once.
struct PirateBubbleOverlayInstance {
    std::unique_ptr<Framework::Visual::FlashXmlStageRoot> Stage;
    Framework::Visual::FlashXmlTargetAnimationBackend::PartsList Parts;
};

} // namespace Vinesnap::GameMain
