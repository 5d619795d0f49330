#pragma once

#include "core/framework/helpers/game_object.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class FlashXmlImage;
class FlashXmlStageRoot;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// A button in the level that freezes time and lets it run again. It shows which way it was last
// switched and plays its Flash-XML animation on each switch; without a readable animation it only
// changes its picture. The scene owns the switchers, routes the taps and does the freezing.
class PauseSwitcher : public Framework::Helpers::GameObject {
public:
    static constexpr std::string_view AnimationFile = "obj_pause_ani.xml";
    static constexpr int RunningQuad = 0;
    static constexpr int FrozenQuad = 1;
    // The animation's ids: switching to frozen, and back to running.
    static constexpr int FreezeAnimation = 0;
    static constexpr int ThawAnimation = 1;

    PauseSwitcher();
    ~PauseSwitcher() override;
    using FrameworkTypes::Dispose;

    // A running switcher centred on the point with the animation of the file (read from the
    // content's animations folder); none (logged) without the switcher's atlas.
    static std::unique_ptr<PauseSwitcher> Create(float x, float y, std::string_view animationFile = AnimationFile);
    // The animation as child 0; a file that cannot be read or built leaves the switcher without one,
    // with a Warning.
    void AttachAnimation(std::string_view animationFile = AnimationFile);
    // Shows the state time was switched to and plays the switch's animation.
    void ShowFrozen(bool frozen);

    // The animation's parts, children of the animation.
    std::vector<Framework::Visual::FlashXmlImage*> parts;
    // Child 0; none without an animation.
    Framework::Visual::FlashXmlStageRoot* animation = nullptr;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::GameMain
