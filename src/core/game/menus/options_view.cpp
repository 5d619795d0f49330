// The options screen (view 1): drag or click to snip, sound, music (and the fizzwork voice),
// language, reset and credits.

#include "core/framework/core/application.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/menu_view.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Visual::BaseElement;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// The anchors are bit flags, one for each axis, joined into a single value.
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

} // namespace

// Builds the screen from the inside out: each piece is set up while a local still owns it, then
// moved into its parent. After a move the local is null, so sizes and raw pointers must be taken
// first. OptionsGroup and OptionsShadow do not own what they point to; the view does.
void MenuController::CreateOptions() {
    auto view = std::make_unique<MenuView>();
    auto group = std::make_unique<Framework::Visual::FittedGroup>();
    group->anchor = TopLeft;
    group->parentAnchor = TopLeft;
    group->width = 2560;
    group->height = 1440;
    OptionsGroup = group.get();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, false, OptionsViewId, nullptr));

    // This tile gets -1 where its neighbour gets a menu command; only the click tile carries the
    // toggle command.
    std::unique_ptr<BaseElement> dragTile =
        CreateControlButtontitleAnchortextbuttonIDdelegate(5, Application::GetString("DRAG_TO_CUT", false), -1, this);
    std::unique_ptr<BaseElement> clickTile = CreateControlButtontitleAnchortextbuttonIDdelegate(
        6, Application::GetString("CLICK_TO_CUT", false), MenuCommand::ClickToCutToggle, this);
    // Kept because the saved setting is applied further down, when the tile already belongs to the
    // row.
    BaseElement* clickTileElement = clickTile.get();
    auto tiles = std::make_unique<Framework::Visual::HBox>();
    tiles->spacing = RTPD(80);
    tiles->align = BaseElement::AnchorVCenter;
    // The row is as tall as its taller tile; both heights must be read before the tiles are moved
    // in.
    tiles->height = std::max(dragTile->height, clickTile->height);
    tiles->AddChild(std::move(dragTile));
    tiles->AddChild(std::move(clickTile));
    tiles->anchor = Centre;
    tiles->parentAnchor = Centre;

    std::unique_ptr<Framework::Visual::Image> shadow = CreateTurningShadow();
    OptionsShadow = shadow.get();
    view->AddChild(std::move(shadow));

    std::unique_ptr<Framework::Visual::ToggleButton> sound =
        CreateAudioButtonWithQuadDelegateIDiconOffset(2, this, MenuCommand::SoundToggle);
    std::unique_ptr<Framework::Visual::ToggleButton> music =
        CreateAudioButtonWithQuadDelegateIDiconOffset(3, this, MenuCommand::MusicToggle);
    // Built from the preferences: a face switched here sends nothing.
    if (!Preferences::GetBooleanForKey(Keys::SOUND_ON)) {
        // A new button stands for "on", so it is flipped once, and only when the saved setting is
        // off.
        sound->Toggle();
    }
    if (!Preferences::GetBooleanForKey(Keys::MUSIC_ON)) {
        music->Toggle();
    }
    auto audio = std::make_unique<Framework::Visual::HBox>();
    // Negative spacing draws the neighbouring buttons 10 units closer together instead of leaving
    // a gap.
    audio->spacing = -10;
    audio->align = BaseElement::AnchorVCenter;
    audio->height = music->height;
    audio->AddChild(std::move(sound));
    audio->AddChild(std::move(music));
    // The voice button exists only in this style; in the others the row holds just sound and
    // music.
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        std::unique_ptr<Framework::Visual::ToggleButton> voice =
            CreateFizzworkVoiceToggle(this, MenuCommand::VoiceToggle);
        if (!Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON)) {
            voice->Toggle();
        }
        audio->AddChild(std::move(voice));
    }

    auto column = std::make_unique<Framework::Visual::VBox>();
    column->spacing = 5;
    column->align = BaseElement::AnchorHCenter;
    // As wide as the group, so the rows are centred across the full width.
    column->width = 2560;
    column->anchor = Centre;
    column->parentAnchor = Centre;
    column->AddChild(std::move(audio));
    column->AddChild(
        CreateButtonWithTextIDDelegate(Application::GetString("LANGUAGE", false), MenuCommand::Language, this));
    column->AddChild(CreateButtonWithTextIDDelegate(Application::GetString("RESET", false), MenuCommand::Reset, this));
    column->AddChild(
        CreateButtonWithTextIDDelegate(Application::GetString("CREDITS", false), MenuCommand::Credits, this));

    // Both centred together around the middle: the tiles above, the column below.
    tiles->y = static_cast<float>(column->height / 2 + 10);
    // Each part is shifted by half the other's height, so this needs the column with all its rows.
    // With a column 600 tall and tiles 300 tall, the offsets are 310 and -150: the centres lie 460
    // apart, which is both halves plus a gap of 10.
    column->y = -static_cast<float>(tiles->height / 2);
    // The toggle is looked up by name inside the tile. If the child is missing or of another type,
    // the cast gives null and the face stays as built.
    if (Preferences::GetBooleanForKey(Keys::PREFS_CLICK_TO_CUT)) {
        if (auto* toggle =
                dynamic_cast<Framework::Visual::ToggleButton*>(clickTileElement->GetChildWithName("button"))) {
            toggle->Toggle();
        }
    }
    group->AddChild(std::move(tiles));
    group->AddChild(std::move(column));
    view->AddChild(std::move(group));

    std::unique_ptr<Framework::Visual::Button> back = CreateBackButtonWithDelegateID(this, MenuCommand::OptionsBack);
    back->name = "backb";
    view->AddChild(std::move(back));
    AttachSnowfallOverlay(*view);
    // Must come last, as the move hands the finished view over.
    AddViewwithID(std::move(view), OptionsViewId);
}

} // namespace Vinesnap::GameMain
