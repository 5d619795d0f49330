/*
 * Turns a chosen level file into the root controller's current map. The constructor builds view 0,
 * a plain backdrop with a start button, and switches the root into map picker mode. Activate
 * either shows that view or, with AutoLoad set, loads the document, hands it to the root and
 * deactivates in the same call. PendingMapName and AutoLoad must therefore be set before
 * activation.
 */
#include "core/game/flow/map_picker_controller.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/rectangle_element.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/game_root_controller.hpp"

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;
using Framework::Visual::BaseElement;

namespace {

struct MapPickerLog {
    static constexpr Diagnostics::LogMessage<std::string_view> LevelNotLoaded{
        "LevelNotLoaded", 1, Diagnostics::LogLevel::Error,
        "The chosen level '{MapName}' could not be loaded; staying in the menu."};
};

// Each call makes a new label, since the button takes ownership of both its up and its down
// element.
std::unique_ptr<BaseElement> StartLabel(float scale) {
    std::unique_ptr<Framework::Visual::Text> label =
        Framework::Visual::Text::CreateWithFontandString("small_font", "START");
    label->scaleX = label->scaleY = scale;
    return label;
}

} // namespace

MapPickerController::MapPickerController(Framework::Core::ViewController* parent) : ViewController(parent) {
    auto view = std::make_unique<Framework::Core::View>();
    auto white = std::make_unique<Framework::Visual::RectangleElement>();
    const Framework::Core::Rectangle visible = get_VisibleBounds();
    white->width = static_cast<int>(visible.width);
    white->height = static_cast<int>(visible.height);
    view->AddChild(std::move(white));
    auto start = std::make_unique<Framework::Visual::Button>();
    start->InitWithUpElementDownElementandID(StartLabel(1.0f), StartLabel(1.2f), 0);
    start->delegate = this;
    start->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;
    start->parentAnchor = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;
    view->AddChild(std::move(start));
    // Activate shows this view by the same id, 0.
    AddViewwithID(std::move(view), 0);
    if (GameRootController* root = GameRootController::Current()) {
        root->MapPickerMode = true;
    }
}

MapPickerController::~MapPickerController() {
    Dispose(true);
}

void MapPickerController::Activate() {
    ViewController::Activate();
    if (!AutoLoad) {
        ShowView(0);
        return;
    }
    // May be null; loading still runs then, and the document is simply dropped at the end.
    GameRootController* root = GameRootController::Current();
    std::unique_ptr<pugi::xml_document> document = Helpers::ContentPaths::LoadXml("maps/" + PendingMapName);
    if (document == nullptr) {
        // The flow would stop here with no screen shown: say so and let the menu stay.
        Diagnostics::Log::For("Content.Xml").Write(MapPickerLog::LevelNotLoaded, PendingMapName);
        // Clears the root's map so that a document from an earlier level can't pass for this one.
        // CurrentMapName keeps its old value.
        if (root != nullptr) {
            root->SetCurrentMap(nullptr);
        }
        Deactivate();
        return;
    }
    if (root != nullptr) {
        // The root takes ownership here, and document is empty afterwards. Both values are set
        // before Deactivate, so whatever reacts to the picker finishing finds the new map in
        // place.
        root->SetCurrentMap(std::move(document));
        root->CurrentMapName = PendingMapName;
    }
    Deactivate();
}

void MapPickerController::OnButtonPressed(int id) {
    (void)id;
}

} // namespace Vinesnap::GameMain
