#pragma once

#include "core/game/menus/menu_view.hpp"

namespace Vinesnap::GameMain {

// The screen shown while a full-screen movie plays (view 7 of the menu): a black backdrop under the
// movie, which the host draws. Its update starts the real player's movie and shows the cursor only
// while the movie is paused.
class MovieView : public MenuView {
public:
    void Update(float dt) override;
    void Draw() override;
};

} // namespace Vinesnap::GameMain
