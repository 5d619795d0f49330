/*
 * Turns the end of a resource batch into the end of the loading screen. Activate resets the flag
 * and the clocks and hands the mode to the view, AllResourcesLoaded only raises the flag, and
 * Update is the place where the screen closes itself. The flag must therefore be raised after
 * Activate, which would otherwise wipe it.
 */
#include "core/game/flow/loading_controller.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/memory_report.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/loading_view.hpp"
#include "core/game/menus/menu_theme.hpp"

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;
using Framework::Visual::BaseElement;

namespace {

struct LoadingControllerLog {
    static constexpr Diagnostics::LogMessage<double, std::string> LevelReady{
        "LevelReady", 1, Diagnostics::LogLevel::Information, "Level ready in {ElapsedMs:F1} ms; {Memory}"};
};

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

} // namespace

// The view owns the label once it is moved in; LoadingText only looks at it, so the pointer is
// taken before the move.
LoadingController::LoadingController(Framework::Core::ViewController* parent)
    : ViewController(parent), LoadStarted(std::chrono::steady_clock::now()) {
    auto view = std::make_unique<LoadingView>();
    std::unique_ptr<Framework::Visual::Text> text = Framework::Visual::Text::CreateWithFontandString("big_font", "");
    text->alignment = Framework::Visual::TextAlignCenter;
    text->SetStringandWidth(Framework::Core::Application::GetString("LOADING", false), 300);
    text->anchor = Centre;
    text->parentAnchor = Centre;
    LoadingText = text.get();
    view->AddChild(std::move(text));
    AddViewwithID(std::move(view), 0);
}

LoadingController::~LoadingController() {
    Dispose(true);
}

// LoadingText is cleared before the base class disposes, and Relayout does nothing once it is
// null.
void LoadingController::Dispose(bool disposing) {
    if (disposing) {
        ResourcesLoaded = false;
        Mode = ModeLevel;
        LoadingText = nullptr;
    }
    ViewController::Dispose(disposing);
}

// The unchecked cast holds because the constructor puts a LoadingView under id 0.
LoadingView& LoadingController::View() const {
    return *static_cast<LoadingView*>(GetView(0));
}

void LoadingController::Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    ViewController::Relayout(layout);
    if (LoadingText == nullptr) {
        return;
    }
    const float scale = Framework::Visual::ContentFit::Scale();
    LoadingText->scaleX = scale;
    LoadingText->scaleY = scale;
    // The drop grows with the content scale, as the text does: at scale 0.5 the label sits about
    // 174.9 below the centre.
    LoadingText->y = MenuTheme::get_Active() == MenuStyle::Fizzwork ? FizzworkTextDrop * scale : 0.0f;
}

void LoadingController::Activate() {
    ViewController::Activate();
    ResourcesLoaded = false;
    Elapsed = 0;
    LoadStarted = std::chrono::steady_clock::now();
    // Copied before the view is shown; a later change of Mode does not reach the view until the
    // next activation.
    View().IsLevelLoading = Mode == ModeLevel;
    ShowView(0);
}

void LoadingController::Update(float dt) {
    ViewController::Update(dt);
    Elapsed += dt;
    if (ResourcesLoaded && Elapsed >= MinimumSeconds && View().IsAnimationComplete()) {
        if (Framework::Core::RootController* root = Root()) {
            // Set before Deactivate so that the choice is in place when the root handles the
            // change. Without a renderer there is no fade to draw.
            root->transitionType = Framework::Core::Renderer::IsAvailable()
                                       ? Framework::Core::RootController::TransitionFade
                                       : Framework::Core::RootController::TransitionNone;
        }
        Deactivate();
        // Clearing the flag keeps a later Update from deactivating the screen a second time.
        ResourcesLoaded = false;
    }
}

void LoadingController::AllResourcesLoaded() {
    ResourcesLoaded = true;
    // Only level loads are timed, counted from Activate to the end of the batch, so the minimum
    // display time and the closing animation are not included.
    if (Mode == ModeLevel) {
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - LoadStarted).count();
        Diagnostics::Log::For("Content.Xml")
            .Write(LoadingControllerLog::LevelReady, elapsedMs, Diagnostics::MemoryReport::Describe());
    }
}

void LoadingController::DeactivateImmediately() {
    ResourcesLoaded = false;
    ViewController::DeactivateImmediately();
}

} // namespace Vinesnap::GameMain
