#pragma once

#include "core/framework/core/view_controller.hpp"
#include "core/framework/visual/button_delegation.hpp"
#include "core/game/flow/game_controller_input.hpp"
#include "core/game/scene/game_scene_delegate.hpp"

#include <array>
#include <memory>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class Button;
class FittedGroup;
class Image;
class Text;
class ToggleButton;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class BoxOpenClose;
class CustomLevelWatcher;
class GameRootController;
class GameScene;
class GameView;

// The game screen of one level (child 3 of the root): it owns the game view with the scene, the
// two HUD buttons, the pause plate and menu, the results overlay and, at Christmas time, the
// snowfall. It switches between play, pause and results, turns every input into scene calls or
// commands, stores the best score and stars of a won level in the save slot, unlocks the next
// level, reports the result to rich presence, and sets the exit code the root reads when it
// leaves. In playtest mode it also watches the custom level file and applies its changes.
class GameController : public Framework::Core::ViewController,
                       public Framework::Visual::IButtonDelegation,
                       public IGameSceneDelegate {
public:
    static constexpr int OverlayPlay = 0;
    static constexpr int OverlayPause = 1;
    static constexpr int OverlayResults = 2;

    static constexpr int ExitMainMenu = 0;
    static constexpr int ExitLevelSelect = 1;
    static constexpr int ExitNextPack = 2;
    static constexpr int ExitReloadCustomLevel = 3;

    // Button ids.
    static constexpr int ButtonContinue = 0;
    static constexpr int ButtonRestart = 1;
    static constexpr int ButtonSkipLevel = 2;
    static constexpr int ButtonLevelSelect = 3;
    static constexpr int ButtonMainMenu = 4;
    static constexpr int ButtonResultsMenu = 5;
    static constexpr int ButtonPause = 6;
    static constexpr int ButtonReplay = 8;
    static constexpr int ButtonNext = 9;
    static constexpr int ButtonMusic = 10;
    static constexpr int ButtonSound = 11;
    static constexpr int ButtonVoice = 12;

    // The pointer that a touch slot holds when none does.
    static constexpr int FreeSlot = 0;
    // Where a release of every slot happens: off the screen.
    static constexpr float ReleaseAllPosition = -500;

    explicit GameController(Framework::Core::ViewController* parent);
    ~GameController() override;
    using FrameworkTypes::Dispose;

    // Builds view 0 (replacing an earlier one).
    void CreateGameView();

    void Activate() override;
    void Deactivate() override;
    void Update(float dt) override;
    void Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) override;
    bool TouchesBeganwithEvent(std::span<const Framework::Core::TouchLocation> touches) override;
    bool TouchesEndedwithEvent(std::span<const Framework::Core::TouchLocation> touches) override;
    bool TouchesMovedwithEvent(std::span<const Framework::Core::TouchLocation> touches) override;
    bool BackButtonPressed() override;
    // True when it opened the pause menu.
    bool EnsurePaused() override;
    void MouseMoved(float x, float y) override;

    void LevelWon(const LevelResult& result) override;
    void OnButtonPressed(int id) override;
    // The results are left: a save is asked for, once per win.
    void BoxClosed();

    void LevelFirstStart();
    void LevelStart();
    void LevelQuit();
    // The current level is the pack's last; then the exit code becomes "next pack" and the sounds stop.
    bool LastLevelInPack();
    void UnlockNextLevel();
    void EnterOverlayMode(int mode);
    void OpenPauseMenu() { EnterOverlayMode(OverlayPause); }
    GameControllerCommand ResolveInput(int kind) const;
    // Throws std::out_of_range naming "command" for a value outside 0-3.
    void ExecuteInputCommand(int command);
    bool TryDismissEasterEgg();
    void ReleaseAllTouches(GameScene& scene);
    void ApplyCustomLevelChange();
    void PlacePausePlate(const Framework::Visual::ViewportLayoutSnapshot& layout);
    float PausePlateScale() const;
    static void PlaceCornerAnchoredHudButton(Framework::Visual::BaseElement& button, float x, float y, float scale);
    void PlaceBestScoreLabel(const Framework::Visual::ViewportLayoutSnapshot& layout);
    // The label's base offset from the plate's right edge: 200 for the Japanese UI, else 256.
    static float BestScoreLabelOffset();

    GameView* View() const;
    GameScene* Scene() const;
    BoxOpenClose* Results() const { return results_; }

    std::unique_ptr<CustomLevelWatcher> LevelWatcher;
    Framework::Visual::Text* MapNameLabel = nullptr;
    Framework::Visual::Image* PausePlate = nullptr;
    Framework::Visual::FittedGroup* PauseMenu = nullptr;
    Framework::Visual::Button* PauseButton = nullptr;
    Framework::Visual::Button* RestartButton = nullptr;
    std::array<int, 5> TouchSlotPointers{};
    int OverlayMode = OverlayPlay;
    int ExitCode = ExitMainMenu;
    bool OverlayModeSet = false;
    bool Leaving = false;
    bool SoundsPausedByOverlay = false;
    bool BoxClosedHandled = false;

protected:
    void Dispose(bool disposing) override;

private:
    GameRootController& GameRoot() const;
    void CommonRestart(bool animated);
    // The touches of one state of the batch, to the scene's touch slots.
    bool HandleTouches(std::span<const Framework::Core::TouchLocation> touches, int state);
    bool SceneRefusesTouches() const;
    void RefreshMapNameLabel();
    void StopSoundsAndMusic();
    void StartGameMusic();
    std::unique_ptr<Framework::Visual::BaseElement> CreatePauseColumn();

    BoxOpenClose* results_ = nullptr;
    // Cleared when the controller goes, so that a delayed check queued by a win does nothing then.
    std::shared_ptr<GameController*> self_;
};

} // namespace Vinesnap::GameMain
