#pragma once

#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/scene/level_result.hpp"

#include <functional>
#include <memory>
#include <string>

namespace Vinesnap::Framework::Visual {
class IButtonDelegation;
class Image;
class Text;
class Timeline;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// The results overlay, child 4 of the game view: the pack's box opens over the level when it
// starts and closes when it ends; after a win the results panel counts the star bonus, the time
// and the final score, shows the record stamp when a stored best was beaten and, on a perfect
// level, confetti (bats and a sticker in October). In the fizzwork theme a sheet slides instead of
// the box. When the box has closed it calls the box-closed callback (a win) or deactivates the
// current controller (a quit).
class BoxOpenClose : public Framework::Visual::BaseElement, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int StateNone = -1;
    static constexpr int StateFirstStart = 0;
    static constexpr int StateStart = 1;
    static constexpr int StateWon = 2;
    static constexpr int StateQuit = 4;
    static constexpr float BoxSeconds = 0.5f;
    static constexpr float SheetSeconds = 0.65f;
    static constexpr int ConfettiCount = 70;

    // One confetti piece: it cycles its frames itself while its movement timeline plays.
    class Confetti : public Framework::Visual::Animation {
    public:
        void Update(float dt) override;
        // The frame cycle, stepped after the movement.
        Framework::Visual::Timeline* FrameTimeline = nullptr;
    };

    BoxOpenClose();
    ~BoxOpenClose() override;
    using FrameworkTypes::Dispose;

    // Builds the results panel; its buttons report to the delegate.
    BoxOpenClose* InitWithButtonDelegate(Framework::Visual::IButtonDelegation* delegate);

    void LevelFirstStart();
    void LevelStart();
    // The caller sets Perfect, NewRecord, the stars, the pass text and the callback first.
    void LevelWon(const LevelResult& result);
    void LevelQuit();
    // Nothing to update or draw between a finished opening and the next animation or win.
    void Update(float dt) override;
    void Draw() override;
    // Fits the box animation's 2560 x 1440 design area to cover the rectangle.
    void CoverFitAnimations(const Framework::Core::Rectangle& rectangle);
    // What moves the panel's atlas layout to the design centre.
    static Framework::Core::Vector PanelCenteringOffset();

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    void PostBoxClosed();
    void RemoveOpenCloseAnims();
    void ShowConfetti();
    void ShowHalloweenSticker(const Framework::Core::Rectangle& panelExtent);
    // The visible bounds in the panel's own unscaled coordinates, inset by 48.
    Framework::Core::Rectangle StickerArea() const;
    std::unique_ptr<Confetti> CreateConfettiParticleNear() const;

    // The counting's time text: m:ss of the time rounded to whole seconds, halves to even.
    static std::string TimeText(float seconds);

    int State = StateNone;
    Framework::Visual::BaseElement* OpenCloseAnims = nullptr;
    Framework::Visual::BaseElement* ConfettiLayer = nullptr;
    Framework::Visual::FittedGroup* ResultsPanel = nullptr;
    Framework::Visual::Image* RecordStamp = nullptr;
    std::function<void()> BoxClosedCallback;
    int CountPhase = -1;
    float DisplayedSeconds = 0;
    int DisplayedBonus = 0;
    int DisplayedScore = 0;
    float PhaseTimer = 0;
    bool Perfect = false;
    bool NewRecord = false;
    LevelResult Result;

protected:
    void Dispose(bool disposing) override;

private:
    // No box animation runs and no panel shows: the overlay is empty.
    bool IsIdle() const;
    void ShowOpenCloseAnim(bool open);
    void CreateOpenCloseAnims();
    void ShowFizzworkBlind(bool open);
    std::unique_ptr<Framework::Visual::BaseElement> CreateFizzworkMachine() const;
    void AdvanceCounting(float dt);
    void EndPhase();
    void StartNewAnimation(int state, bool open);
    // A call 0.001 s later that does nothing once the overlay is gone.
    void CallSoon(void (BoxOpenClose::*step)());
    Framework::Visual::Text* PanelText(std::string_view name) const;
    void SetPanelTextsAlpha(float alpha, bool withScore);

    Framework::Core::Rectangle coverRect_;
    std::shared_ptr<BoxOpenClose*> self_;
};

} // namespace Vinesnap::GameMain
