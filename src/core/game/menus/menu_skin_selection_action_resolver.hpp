#pragma once

#include <cstdint>
#include <string_view>

namespace Vinesnap::GameMain {

// The tabs of the skin window, in tab order.
enum class SkinSelectionMode : std::int32_t {
    Candy = 0,
    Rope = 1,
    Mawbit = 2,
    Trace = 3,
};

// What a menu button id means for the skin window: a tab switch (ids 30, 31, 34, 35), a card of a
// tab (categories 3 to 6, with the preference the card writes), or nothing. Keeps no state.
class MenuSkinSelectionActionResolver {
public:
    enum class ActionKind { None, Tab, Slot };

    struct Action {
        std::string_view PreferenceKey; // empty unless a slot
        ActionKind Kind = ActionKind::None;
        SkinSelectionMode Mode = SkinSelectionMode::Candy;
        bool IsSlot = false;
        int Index = 0;
    };

    MenuSkinSelectionActionResolver() = delete;

    static Action Resolve(std::int32_t id);
    // The preference of a tab's selected card.
    static std::string_view PreferenceFor(SkinSelectionMode mode);
};

} // namespace Vinesnap::GameMain
