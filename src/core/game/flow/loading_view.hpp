#pragma once

#include "core/framework/core/view.hpp"

#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class Texture2D;
}

namespace Vinesnap::GameMain {

// Where the fizzwork candy machine goes on the screen.
struct FizzworkMachineFrame {
    float x = 0;
    float y = 0;
    float scale = 1;
};

// The loading screen's view. The classic look shows the current pack's box cover with pieces of
// "menu_level_ui" that move with a smoothed percentage; the fizzwork look a candy machine whose
// fill rises with the percentage. Every texture is looked up by name at each draw, so the screen
// never holds a texture a batch freed.
class LoadingView : public Framework::Core::View {
public:
    // The candy frame at which the last fizzwork loading reached 100 % (the results overlay shows
    // its machine with it).
    static inline int LastCandyFrame = 8;

    void Show() override;
    void Update(float dt) override;
    void Draw() override;
    // True without a renderer; otherwise the fizzwork look 0.5 s after 100 %, the classic look once
    // the shown percentage reached 99.5.
    bool IsAnimationComplete() const;

    // The classic look's smoothing, one step per drawn frame.
    void AdvanceDisplayedPercent(float percent);

    // A 2560 x 1440 sheet: the fizzwork loading backdrop, the child, and the scroll across the
    // bottom edge.
    static std::unique_ptr<Framework::Visual::BaseElement>
    CreateFizzworkSheet(std::unique_ptr<Framework::Visual::BaseElement> child);
    // How far the sheet's scroll reaches below it.
    static float FizzworkSheetOverhang();
    static FizzworkMachineFrame FizzworkFrame(const Framework::Core::Rectangle& bounds);
    // The quad at the offset stored for the same index in "menu_loading_fzw_candy".
    static void DrawAtOffset(const Framework::Visual::Texture2D& texture, int quad);
    // The same, faded to f (nothing at 0 or below).
    static void DrawFaded(const Framework::Visual::Texture2D& texture, int quad, float f);

    float DisplayedPercent = 0;
    float Elapsed = 0;
    float CompletionTimer = -1;
    int CandyFrame = 8;
    bool IsLevelLoading = false;
    bool PercentInitialized = false;
    bool ProgressComplete = false;

private:
    void DrawClassic();
    void DrawFizzwork();
};

} // namespace Vinesnap::GameMain
