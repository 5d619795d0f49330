#pragma once

#include "core/framework/core/rgba_color.hpp"

#include <memory>
#include <optional>

namespace pugi {
class xml_node;
}
namespace Vinesnap::Framework::Helpers {
class GameObject;
}

namespace Vinesnap::GameMain {

class TutorialSignTints;

// Makes the visuals of sign prompts.
class ITutorialVisualFactory {
public:
    virtual ~ITutorialVisualFactory() = default;

    // The sign of "tutorial_signs" quad `quad` at (x, y), tinted when a colour is given.
    virtual std::unique_ptr<Framework::Helpers::GameObject>
    CreateSign(const pugi::xml_node& element, int quad, float x, float y,
               const std::optional<Framework::Core::RGBAColor>& color) = 0;
};

// The game's sign maker: the quad of "tutorial_signs", or the one quad of its tinted copy from the
// level's tint cache.
class TutorialVisualFactory : public ITutorialVisualFactory {
public:
    // The cache is only looked at; it must outlive the call of the loader. Throws ArgumentError
    // naming "tints" without one.
    explicit TutorialVisualFactory(TutorialSignTints* tints);

    // Throws when "tutorial_signs" cannot be had. The element is not used.
    std::unique_ptr<Framework::Helpers::GameObject>
    CreateSign(const pugi::xml_node& element, int quad, float x, float y,
               const std::optional<Framework::Core::RGBAColor>& color) override;

private:
    TutorialSignTints* tints_;
};

} // namespace Vinesnap::GameMain
