#pragma once

#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/text.hpp"

#include <memory>

namespace pugi {
class xml_node;
}

namespace Vinesnap::GameMain {

// The visual of a text prompt: the localized text of the element's key in "small_font", each line
// centred in the wrap width, optionally carried along the element's classic path.
class TutorialText : public Framework::Visual::Text {
public:
    TutorialText();
    ~TutorialText() override;
    using FrameworkTypes::Dispose;

    // The text of the element's "text" key in the current UI language (the key itself when no
    // language has it), at (x, y), wrapped at the width. Null when "small_font" cannot be had.
    static std::unique_ptr<TutorialText> Create(const pugi::xml_node& element, float x, float y, float wrapWidth);

    // The text's update, then the mover's step, whose position and angle the text takes.
    void Update(float dt) override;

    // The classic path mover; only for a prompt without a motion path.
    std::unique_ptr<Framework::Helpers::Mover> mover;
};

} // namespace Vinesnap::GameMain
