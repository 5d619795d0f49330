/*
 * Maps a menu button id to an action that the caller carries out; nothing is written here. Resolve
 * tries the four tab commands first and then splits the id into a category and an index. A slot's
 * category gives its mode, and the mode gives the preference key through PreferenceFor.
 */
#include "core/game/menus/menu_skin_selection_action_resolver.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/game/menus/menu_button_id.hpp"

namespace Vinesnap::GameMain {

namespace Keys = Framework::Core::PreferenceKeys;

// A value outside the enum leaves the switch and yields an empty key.
std::string_view MenuSkinSelectionActionResolver::PreferenceFor(SkinSelectionMode mode) {
    switch (mode) {
    case SkinSelectionMode::Candy:
        return Keys::PREFS_SELECTED_CANDY;
    case SkinSelectionMode::Rope:
        return Keys::PREFS_SELECTED_ROPE;
    case SkinSelectionMode::Mawbit:
        return Keys::PREFS_SELECTED_MAWBIT;
    case SkinSelectionMode::Trace:
        return Keys::PREFS_SELECTED_TRACE;
    }
    return {};
}

MenuSkinSelectionActionResolver::Action MenuSkinSelectionActionResolver::Resolve(std::int32_t id) {
    Action action;
    switch (id) {
    case MenuCommand::CandyTab:
        action.Kind = ActionKind::Tab;
        action.Mode = SkinSelectionMode::Candy;
        return action;
    case MenuCommand::RopeTab:
        action.Kind = ActionKind::Tab;
        action.Mode = SkinSelectionMode::Rope;
        return action;
    case MenuCommand::MawbitTab:
        action.Kind = ActionKind::Tab;
        action.Mode = SkinSelectionMode::Mawbit;
        return action;
    case MenuCommand::TraceTab:
        action.Kind = ActionKind::Tab;
        action.Mode = SkinSelectionMode::Trace;
        return action;
    default:
        break;
    }
    const int category = MenuButtonId::CategoryOf(id);
    // The range test and the subtraction below need the slot categories to be consecutive and in
    // the order of SkinSelectionMode. Any other id returns the untouched action of kind None.
    if (category < MenuButtonId::CandySlotCategory || category > MenuButtonId::TraceSlotCategory) {
        return action;
    }
    action.Kind = ActionKind::Slot;
    // Category 5, for example, gives 5 - 3 = 2, which is Mawbit.
    action.Mode = static_cast<SkinSelectionMode>(category - MenuButtonId::CandySlotCategory);
    action.IsSlot = true;
    action.Index = MenuButtonId::IndexOf(id);
    action.PreferenceKey = PreferenceFor(action.Mode);
    return action;
}

} // namespace Vinesnap::GameMain
