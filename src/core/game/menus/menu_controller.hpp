#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/core/view_controller.hpp"
#include "core/framework/media/movie_mgr_delegate.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/button_delegation.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/framework/visual/viewport_layout.hpp"
#include "core/game/menus/element_ref.hpp"
#include "core/game/menus/menu_button_id.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Core {
class View;
}
namespace Vinesnap::Framework::Visual {
class FittedGroup;
class Image;
class RectangleElement;
class Text;
} // namespace Vinesnap::Framework::Visual
namespace Vinesnap::Commons {
class Popup;
}
namespace Vinesnap::Helpers {
class DelayedDispatcher;
}

namespace Vinesnap::GameMain {

class AboutView;
class FizzworkButterfly;
class MapPickerController;
class PopUpMenu;

// The width of the pack strip's boxes for the window and how many fit side by side.
struct PackStripLayout {
    float Scale = 1;
    std::int32_t VisiblePacks = 3; // 1 to 3
    float BoxWidth = 0;            // times Scale
    float Spacing = 0;             // negative: neighbouring boxes overlap

    // Keeps the selected box centred when fewer than three fit.
    float PackOffset() const { return static_cast<float>(3 - VisiblePacks) * BoxWidth * 0.5f; }
    // The layout for a visible width, a content scale and an unscaled box width.
    static PackStripLayout For(float visibleWidth, float scale, float unscaledBoxWidth);
};

// The menu: child 1 of the root controller. It owns every menu screen as a view by id (the main
// menu, options, about, reset, the pack strip, the level grid, the movie screen, the skin window and
// the language list), the map picker as child 0 (which turns a chosen level into the root's level
// document), the popup factory and two delayed-call dispatchers. Every press of a menu button comes
// through OnButtonPressed and becomes a screen change, a preference, a language change, a movie, a
// popup or the hand-over of the chosen level to the root.
//
// A screen is rebuilt by building a new view and storing it under its id, which disposes the old
// one (destroyed once the current walk is over); the fields that point into a screen are set again
// by its builder and read none once their screen is gone.
//
// The static Create* operations are the widget factories that every menu screen and the in-game
// screens (pause menu, HUD, results, popups, about screen) are made of; see menu_widgets.cpp. Game
// thread only.
class MenuController : public Framework::Core::ViewController,
                       public Framework::Visual::IButtonDelegation,
                       public Framework::Visual::ITimelineDelegate,
                       public Framework::Media::IMovieMgrDelegate,
                       public Framework::Visual::IScrollableContainerProtocol {
public:
    static constexpr int MainMenuViewId = 0;
    static constexpr int OptionsViewId = 1;
    static constexpr int AboutViewId = 3;
    static constexpr int ResetViewId = 4;
    static constexpr int PackSelectViewId = 5;
    static constexpr int LevelSelectViewId = 6;
    static constexpr int MovieViewId = 7;
    static constexpr int SkinSelectionViewId = 10;
    static constexpr int LanguageViewId = 11;
    static constexpr int MapPickerChildId = 0;
    // Speed factors of a pack-strip scroll.
    static constexpr float ArrowScrollSpeed = 0.8f;
    static constexpr float ButterflyScrollSpeed = 1.8f;

    class TouchBaseElement;
    class MonsterSlot;

    // The background of one screen, kept per view id so that every relayout fits it again.
    struct MenuBackdrop {
        ElementRef<Framework::Visual::BaseElement> Root;
        ElementRef<Framework::Visual::Image> Backdrop;
        ElementRef<Framework::Visual::Image> Front;  // screens with the logo, classic style
        ElementRef<Framework::Visual::Image> Shadow; // screens built with a shadow
    };

    // One October decoration: a quad of "menu_bgr_halloween_decorations", its anchor used as both
    // anchor and parent anchor.
    struct HalloweenDecoration {
        std::int32_t Quad = 0;
        std::int8_t Anchor = 9;
        float X = 0;
        float Y = 0;

        std::unique_ptr<Framework::Visual::Image> Create() const;
    };
    static const std::array<HalloweenDecoration, 5> ScreenDecorations;     // screens without the logo
    static const std::array<HalloweenDecoration, 4> LogoScreenDecorations; // the screen with the logo
    static const HalloweenDecoration LogoHatBack;
    static const HalloweenDecoration LogoHatFront;

    // The butterfly of the fizzwork pack screen at a scale; tests put a recording one here.
    using ButterflyFactory = std::function<std::unique_ptr<FizzworkButterfly>(float scale)>;
    static ButterflyFactory& get_ButterflyFactory();
    // The butterfly has not been tapped yet in this run.
    static bool ButterflyIntroPending;
    // The extra-buttons atlas that carries text, reloaded by a language change.
    static const std::array<std::string, 2> ExtraButtonsResources;
    // The state that lives for a run (the butterfly's intro, the skin window, the menu style) back
    // to the start of a run. Disposing the runtime calls it.
    static void ResetProcessState();

    explicit MenuController(Framework::Core::ViewController* parent);
    ~MenuController() override;
    using FrameworkTypes::Dispose;

    // Shows StartViewId (the level screen of the only pack instead of the pack screen) and starts
    // the menu music.
    void Activate() override;
    void Update(float dt) override;
    void Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) override;
    // The map picker finished: with a level loaded the menu asks the root to leave it; a level
    // that did not load re-opens the level screen with the menu music.
    void OnChildDeactivated(int id) override;
    bool TouchesBeganwithEvent(std::span<const Framework::Core::TouchLocation> touches) override;
    // Always handled.
    bool BackButtonPressed() override;
    void HandleMouseWheel(int delta) override;
    // True when a popup, a scroller of the shown screen or the about screen took the wheel.
    bool TakeMouseWheel(int delta);

    void OnButtonPressed(int id) override;
    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // The level screen's exit animation ended: the chosen level is handed over.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;
    void MoviePlaybackFinished(std::string_view url) override;
    void ScrollableContainerreachedScrollPoint(Framework::Visual::ScrollableContainer* container, int index) override;
    void ScrollableContainerchangedTargetScrollPoint(Framework::Visual::ScrollableContainer* container,
                                                     int index) override;

    // After the activation when a pack was finished: the outro movie after the last pack, else the
    // pack strip moves on to the next pack.
    void ShowNextPack();
    // The hand-over of the chosen level (SelectedPack, SelectedLevel): the music stops, the root
    // takes the pack, its save slot and the level, and the map picker loads the level's file (after
    // the intro movie when level 1 of pack 1 is replayed).
    void HandOverChosenLevel();
    // Loads the selected pack's covers at once and builds the level screen anew.
    void PreLevelSelect();
    // Builds the options screen anew and lays it out (a language change does it a moment later).
    void RecreateOptions();
    void Selector_recreateOptions(void* parameter);
    // The scroll point clamped to the pack strip's points.
    int FixScrollPoint(int point) const;
    // Starts the pack strip towards a scroll point; an index outside its points does nothing.
    void MovePackStripTo(int index, float speedFactor);

    MapPickerController* MapPicker() const;
    PopUpMenu& Popups() { return *popups_; }

    // The screens. Each builds a new view and stores it under its id.
    void CreateMainMenu();
    void CreateOptions();
    void CreateReset();
    void CreateLanguageSelect();
    // The language screen with a given number of columns (the window decides it otherwise).
    void CreateLanguageSelectWithColumns(int columns);
    void CreateAboutScreen();
    void CreateSkinSelection();
    void CreateMovieView();
    // The pack strip of the menu style.
    void CreatePackSelect();
    void CreateFizzworkPackSelect();
    void CreateLevelSelect();
    // The columns of language buttons the window fits.
    int LanguageColumns() const;

    // Backdrops and relayout.
    // The full-screen root of a screen's background: the seasonal picture, optionally the logo
    // with the skin button, a turning shadow and the October decorations; recorded per view.
    std::unique_ptr<Framework::Visual::BaseElement>
    CreateBackgroundWithLogowithShadow(bool withLogo, bool withShadow, int viewId,
                                       std::unique_ptr<Framework::Visual::BaseElement> content);
    // The backdrop picture of a screen: the classic style's seasonal picture, or the fizzwork
    // style's.
    static std::string BackdropResourceFor(bool withLogo, int viewId);
    static std::string FizzworkBackdropFor(bool withLogo, int viewId);
    // max(1, cover scale of 2560 x 1440 over the bounds) x factor.
    static float FullScreenScale(const Framework::Core::Rectangle& bounds, float factor);
    // The slowly turning shadow of the menu screens: a whole turn from 45 degrees in 75 s, for ever.
    static std::unique_ptr<Framework::Visual::Image> CreateTurningShadow();
    static void PlacePackEdge(Framework::Visual::BaseElement& element, float x, float scale, bool mirrorX,
                              bool mirrorY);
    // The view's "backb" (or "backButton") when it is a button.
    static Framework::Visual::Button* BackButton(Framework::Visual::BaseElement* view);
    static void PlaceCornerChrome(Framework::Visual::Button* button,
                                  const Framework::Visual::ViewportLayoutSnapshot& layout);
    static Framework::Core::Rectangle StarTotalRect(const Framework::Visual::BaseElement* text,
                                                    const Framework::Core::Rectangle& bounds);
    static Framework::Core::Rectangle CornerChromeRect(const Framework::Visual::BaseElement* button,
                                                       const Framework::Visual::ViewportLayoutSnapshot& layout);
    static void PlaceStarTotal(Framework::Visual::BaseElement& text);

    // The pack strip.
    static PackStripLayout PackStrip();
    // The first pack's box: twice its quad's atlas x offset plus its width, unscaled; 0 without packs.
    static float GetBoxWidth();
    std::unique_ptr<TouchBaseElement> CreatePackElementforContainer(int packIndex,
                                                                    Framework::Visual::ScrollableContainer* container);
    std::unique_ptr<TouchBaseElement> CreateButtonForLevelPack(int level, int pack);
    void PrepareCoverFor(int pack);
    // LOCKED with enough stars in its slot becomes JUSTUNLOCKED (packs after the first only).
    void UnlockPackIfEarned(int pack);
    // Timeline 0 of a just-unlocked box's lock: it fades out and doubles in 1.5 s.
    static void AddLockDisappearance(Framework::Visual::BaseElement& lock);
    // Timeline 0 of a box's inner part: the bounce when the strip arrives at it.
    static void AddBoxBounce(Framework::Visual::BaseElement& inner);
    // The strip at the stored last box (the last box it has when the stored one is beyond it), and
    // the root's save slot at the stored one.
    void PlaceStripAtLastBox();

    // The fizzwork pack strip.
    static Framework::Core::Vector FizzworkBoxArtCenter();
    std::unique_ptr<TouchBaseElement> CreateFizzworkPackElement(int boxIndex, float size, float scale, float hintRoom);
    static int FizzworkPackPicture(int pack);
    static std::unique_ptr<Framework::Visual::Image> CreateFizzworkBoxLayer(int quad, std::string_view name);
    static bool IsFizzworkCagedPack(int pack);
    static int FizzworkButterflyPack();
    static std::unique_ptr<Framework::Visual::Image> CreateFizzworkLock(int pack);
    void UpdateFizzworkPackSelect();
    void AddFizzworkButterfly(Framework::Visual::BaseElement& strip, const Framework::Core::Rectangle& visibleBounds,
                              float scale, float size);
    void SteerFizzworkButterfly(int index);
    float FizzworkViewLeftAt(int index) const;

    // State, in the order of the design.
    std::optional<std::string> PreparedCoverName;
    std::unique_ptr<Helpers::DelayedDispatcher> MenuDispatcher;
    std::unique_ptr<Helpers::DelayedDispatcher> PackSelectDispatcher;
    ElementRef<Framework::Visual::ScrollableContainer> SkinScrollContainer;
    ElementRef<Framework::Visual::ScrollableContainer> PackContainer;
    ElementRef<Framework::Visual::ScrollableContainer> LevelScrollContainer;
    // Box per pack index, the coming-soon box last.
    std::vector<ElementRef<TouchBaseElement>> PackElements;
    ElementRef<Framework::Visual::Button> NextPackButton;
    ElementRef<Framework::Visual::Button> PrevPackButton;
    ElementRef<Commons::Popup> ActivePopup;
    std::optional<std::string> UpdatePageUrl;
    std::unique_ptr<AboutView> About;
    ElementRef<FizzworkButterfly> Butterfly;
    ElementRef<Framework::Visual::Image> FizzworkPackOverlay;
    std::map<int, MenuBackdrop> Backdrops;
    ElementRef<Framework::Visual::Text> ResetText;
    ElementRef<Framework::Visual::FittedGroup> MainMenuGroup;
    ElementRef<Framework::Visual::FittedGroup> OptionsGroup;
    ElementRef<Framework::Visual::FittedGroup> LanguageGroup;
    ElementRef<Framework::Visual::FittedGroup> ResetGroup;
    ElementRef<Framework::Visual::BaseElement> SocialButtons;
    ElementRef<Framework::Visual::RectangleElement> MovieBackdrop;
    ElementRef<Framework::Visual::Image> OptionsShadow;
    ElementRef<Framework::Visual::BaseElement> LevelCoverLeft;
    ElementRef<Framework::Visual::BaseElement> LevelCoverRight;
    ElementRef<Framework::Visual::BaseElement> LevelSpineLeft;
    ElementRef<Framework::Visual::BaseElement> LevelSpineRight;
    ElementRef<Framework::Visual::BaseElement> FizzworkLevelsSheet;
    ElementRef<Framework::Visual::BaseElement> LevelShadow;
    ElementRef<Framework::Visual::BaseElement> LevelsBox;
    ElementRef<Framework::Visual::BaseElement> LevelsBoxHolder;
    ElementRef<Framework::Visual::BaseElement> LevelStarText;
    std::int32_t PackScrollBase = 0;
    std::int32_t PackNextSteps = 0;
    std::int32_t PackPrevSteps = 0;
    std::int32_t SelectedPack = 0;
    std::int32_t SelectedLevel = 0;
    std::int32_t StartViewId = 0;
    float LevelsGridWidth = 0;
    std::int32_t LanguageColumnsBuilt = 0;
    bool NextPackPending = false;
    bool StartLevelAfterMovie = false;
    bool PackScrollPending = false;
    bool LevelChosen = false;
    bool UpdatePopupShown = false;
    bool OutdatedWindowsPopupShown = false;
    bool PrereleasePopupShown = false;
    Framework::Core::Rectangle PackSelectBounds;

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
    // The dispatch of a plain command (category 0).
    void RunCommand(int id);
    // A pack box or the skin window's tabs and cards.
    void RunSkinOrPackAction(int id);
    void ChooseLevel(int level);
    void ChangeLanguage(int position);
    void StartPlay();
    void PlayMovie(const std::string& name);
    // Closes the notice popup of the shown screen.
    void CloseNoticePopup();
    void CloseActivePopup();
    void TryNotices();
    void UpdatePackSelectKeys();

    // The relayout's steps.
    void LayOutBackdrop(const MenuBackdrop& backdrop, const Framework::Core::Rectangle& bounds);
    void LayOutLanguageSelect();
    void LayOutCenteredScenes(const Framework::Visual::ViewportLayoutSnapshot& layout);
    void LayOutLevelSelect(const Framework::Visual::ViewportLayoutSnapshot& layout);
    void LayOutPackSelect(const Framework::Visual::ViewportLayoutSnapshot& layout);
    void LayOutAbout(const Framework::Visual::ViewportLayoutSnapshot& layout);
    void WrapResetText(const Framework::Visual::ViewportLayoutSnapshot& layout);
    void PlaceLevelsSheet(const Framework::Core::Rectangle& bounds);
    void PlaceLevelSpines(const Framework::Core::Rectangle& bounds);
    void PlaceLevelSpine(Framework::Visual::BaseElement& spine, int quad, float scale, float width, float yOff);
    // Rebuilds a screen (the builder replaces the view of the id) and, when asked, shows the new one
    // when the old one was shown.
    void RebuildView(int viewId, const std::function<void()>& build, bool showAgain = true);

    std::unique_ptr<PopUpMenu> popups_;
    bool relayoutRunning_ = false;
    // The stars of each save slot while a pack screen is built: every locked box asks, and each
    // sum walks every level of every pack. Emptied when a build starts (unlocking changes no
    // star count).
    std::map<int, int> slotStarsOfBuild_;
};

} // namespace Vinesnap::GameMain
