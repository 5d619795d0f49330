#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/game/tutorials/tutorial_motion.hpp"

#include <optional>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

// Turns the tutorial elements of a level file into prompts.
class TutorialPromptLoader {
public:
    // The prompt's timeline 0 on the element: `repeat` passes (one looping pass for -1) of fading in
    // to the colour, holding and fading out (a stay, hold -1, only fades in), each pass with one
    // travel of the motion when there is one. Replaces any timeline 0 the element had.
    static void BuildEnvelope(Framework::Visual::BaseElement& element, const TutorialMotion* motion, float fadeIn,
                              float hold, float fadeOut, std::optional<Framework::Core::RGBAColor> color, int repeat);
};

} // namespace Vinesnap::GameMain
