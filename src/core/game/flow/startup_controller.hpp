#pragma once

#include "core/framework/core/resource_mgr_delegate.hpp"
#include "core/framework/core/view_controller.hpp"
#include "core/framework/media/movie_mgr_delegate.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/flow/splash_layout.hpp"

#include <optional>
#include <vector>

namespace Vinesnap::Framework::Visual {
class FlashXmlStageRoot;
class Text;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// The first screen of a normal start (child 0 of the root): on white, the first menu's resources
// load in time slices under a loader bar; then the maker's splash plays with its sound and a legal
// disclaimer, and the menu follows when the splash ends or the player touches the screen. It also
// starts the release check and the presence connection when the host has them.
class StartupController : public Framework::Core::ViewController,
                          public Framework::Core::IResourceMgrDelegate,
                          public Framework::Media::IMovieMgrDelegate,
                          public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int ViewId = 1;
    static constexpr int PhaseLoading = 0;
    static constexpr int PhaseSplash = 1;
    // The splash's length when its file gives no timeline 0.
    static constexpr float DefaultSplashDuration = 3.214f;
    static constexpr const char* SplashFile = "korv_splash.xml";

    // The lists of the start-up batch; each ends with an empty entry.
    static const std::vector<std::string>& StartupBasePack();
    static const std::vector<std::string>& StartupMenuPack();
    static const std::vector<std::string>& StartupFizzworkPack();
    static const std::vector<std::string>& StartupExtraButtonsPack();

    explicit StartupController(Framework::Core::ViewController* parent);
    ~StartupController() override;
    using FrameworkTypes::Dispose;

    void Activate() override;
    // Starts the start-up batch.
    void MoviePlaybackFinished(std::string_view url) override;
    void Update(float dt) override;
    // A touch during the splash skips it.
    bool TouchesBeganwithEvent(std::span<const Framework::Core::TouchLocation> touches) override;
    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;
    void Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) override;
    // The batch is complete: the menus are built ahead and the splash may start.
    void AllResourcesLoaded() override;

    void StartSplashAnimation();
    void UpdateSplashLayout();
    // Black at 0.9 of the disclaimer's visibility: 0.85, fading to 0 over the splash's last 0.25 s.
    void RefreshDisclaimerColor();
    static float DisclaimerAlpha(float disclaimerFade);

    Framework::Visual::FlashXmlStageRoot* Splash = nullptr;
    Framework::Visual::FlashXmlTargetAnimationBackend::PartsList SplashParts;
    Framework::Visual::Text* DisclaimerText = nullptr;
    int Phase = PhaseLoading;
    float DisplayedPercent = 0;
    float Elapsed = 0;
    float SplashDuration = DefaultSplashDuration;
    float SplashWidth = 0;
    float SplashHeight = 0;
    float DisclaimerFade = 0;
    bool ResourcesLoaded = false;
    bool Finished = false;

protected:
    void Dispose(bool disposing) override;

private:
    void EnsureDisclaimerText();
    void DropSplash();

    std::unique_ptr<Framework::Visual::FlashXmlStageRoot> splash_;
    std::unique_ptr<Framework::Visual::Text> disclaimer_;
};

} // namespace Vinesnap::GameMain
