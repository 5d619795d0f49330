#pragma once

#include "core/framework/core/view_controller.hpp"
#include "core/framework/media/movie_mgr_delegate.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/button_delegation.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/framework/visual/toggle_button.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Core {
class View;
}

namespace Vinesnap::GameMain {

class MapPickerController;
class PopUpMenu;

// The menu: child 1 of the root controller. It owns the menu screens as views by id, the map
// picker as child 0 (which turns a chosen level into the root's level document) and the popup
// factory, and hands a chosen level over to the root.
//
// The menu's screens (main menu, options, packs, levels, skins...) are still to come: until then
// view 0 is an empty menu screen and every activation shows it when the wanted view does not exist.
//
// The static Create* operations are the widget factories that every menu screen and the in-game
// screens (pause menu, HUD, results, popups, about screen) are made of; see menu_widgets.cpp.
class MenuController : public Framework::Core::ViewController,
                       public Framework::Visual::IButtonDelegation,
                       public Framework::Visual::ITimelineDelegate,
                       public Framework::Media::IMovieMgrDelegate {
public:
    static constexpr int MainMenuViewId = 0;
    static constexpr int PackSelectViewId = 5;
    static constexpr int LevelSelectViewId = 6;
    static constexpr int MovieViewId = 7;
    static constexpr int MapPickerChildId = 0;

    explicit MenuController(Framework::Core::ViewController* parent);
    ~MenuController() override;
    using FrameworkTypes::Dispose;

    // Shows StartViewId (view 0 while that screen does not exist yet) and starts the menu music.
    void Activate() override;
    // After the activation when a pack was finished: the outro movie after the last pack, else the
    // pack strip moves on to the next pack.
    void ShowNextPack();
    // The map picker finished: with a level loaded the menu asks the root to leave it; a level
    // that did not load leaves the player in the menu.
    void OnChildDeactivated(int id) override;

    void OnButtonPressed(int id) override;
    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // The level screen's exit animation ended: the chosen level is handed over.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;
    void MoviePlaybackFinished(std::string_view url) override;

    // The hand-over of the chosen level (SelectedPack, SelectedLevel): the music stops, the root
    // takes the pack, its save slot and the level, and the map picker loads the level's file.
    void HandOverChosenLevel();

    MapPickerController* MapPicker() const;
    PopUpMenu& Popups() { return *popups_; }

    int StartViewId = 0;
    int SelectedPack = 0;
    int SelectedLevel = 0;
    int PackScrollBase = 0;
    bool NextPackPending = false;
    bool StartLevelAfterMovie = false;
    bool LevelChosen = false;

    // Widgets. Each returns a new element tree and keeps no state; the delegate hears the id.

    // Wide text button of "menu_buttons" quads 0 (up) and 1 (down).
    static std::unique_ptr<Framework::Visual::Button>
    CreateButtonWithTextIDDelegate(std::string_view label, int id, Framework::Visual::IButtonDelegation* delegate);
    // Short text button of quads 3 and 2; a highlighted one shows the pressed art at rest.
    static std::unique_ptr<Framework::Visual::Button>
    CreateShortButtonWithTextIDDelegate(std::string_view label, int id, Framework::Visual::IButtonDelegation* delegate,
                                        bool highlighted);
    // Image button of "menu_extra_buttons" 0 and 1 in the bottom-left corner of its parent.
    static std::unique_ptr<Framework::Visual::Button>
    CreateBackButtonWithDelegateID(Framework::Visual::IButtonDelegation* delegate, int id);
    // Both faces in the same place: the down quad moved by the quads' relative atlas offset.
    static std::unique_ptr<Framework::Visual::Button>
    CreateButton2WithImageQuad1Quad2IDDelegate(std::string_view resource, int upQuad, int downQuad, int id,
                                               Framework::Visual::IButtonDelegation* delegate);
    // The up quad's atlas area is the touch zone. An up quad outside the atlas throws std::out_of_range.
    static std::unique_ptr<Framework::Visual::Button>
    CreateButtonWithImageQuad1Quad2IDDelegate(std::string_view resource, int upQuad, int downQuad, int id,
                                              Framework::Visual::IButtonDelegation* delegate);
    // One quad that brightens when pressed (alpha 0.6 at rest).
    static std::unique_ptr<Framework::Visual::Button>
    CreateButtonWithImageQuadIDDelegate(std::string_view resource, int quad, int id,
                                        Framework::Visual::IButtonDelegation* delegate);
    static std::unique_ptr<Framework::Visual::BaseElement>
    CreateAudioElementForQuadwithCrosspressediconOffset(int iconQuad, bool crossed, bool pressed);
    // Face 1 (shown first) means on.
    static std::unique_ptr<Framework::Visual::ToggleButton>
    CreateAudioButtonWithQuadDelegateIDiconOffset(int iconQuad, Framework::Visual::IButtonDelegation* delegate, int id);
    // An image of the quad, or an empty element for an empty name or quad -1.
    static std::unique_ptr<Framework::Visual::BaseElement> CreateElementWithResIdquad(std::string_view resource,
                                                                                      int quad);
    static std::unique_ptr<Framework::Visual::ToggleButton>
    CreateToggleButtonWithResquadquad2buttonIDdelegate(std::string_view resource, int quad1, int quad2, int id,
                                                       Framework::Visual::IButtonDelegation* delegate);
    // An option tile of "menu_options_packed": with id -1 a static switch, else a toggle "button".
    static std::unique_ptr<Framework::Visual::BaseElement>
    CreateControlButtontitleAnchortextbuttonIDdelegate(int tileQuad, std::string_view title, int id,
                                                       Framework::Visual::IButtonDelegation* delegate);
    // The Christmas snowfall over a screen, in December and January only.
    static void AttachSnowfallOverlay(Framework::Core::View& view);
    // A number followed by a star.
    static std::unique_ptr<Framework::Visual::HBox> CreateTextWithStar(std::string_view text);

    // The fizzwork theme's faces of the audio toggles, its voice toggle and its number with a star.
    static std::unique_ptr<Framework::Visual::BaseElement> CreateFizzworkAudioElement(int iconQuad, bool crossed,
                                                                                      bool pressed);
    static std::unique_ptr<Framework::Visual::ToggleButton>
    CreateFizzworkVoiceToggle(Framework::Visual::IButtonDelegation* delegate, int id);
    static std::unique_ptr<Framework::Visual::HBox> CreateFizzworkTextWithStar(std::string_view text);

protected:
    void Dispose(bool disposing) override;

private:
    std::unique_ptr<PopUpMenu> popups_;
};

} // namespace Vinesnap::GameMain
