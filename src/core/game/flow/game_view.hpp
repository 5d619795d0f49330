#pragma once

#include "core/framework/core/view.hpp"

#include <array>
#include <memory>

namespace Vinesnap::GameMain {

class GameScene;

// The game screen's view: its children in id order, a dark veil under the pause plate (child 3),
// the mascot easter egg above the scene and the HUD buttons (after child 2), and the white restart
// fade on top.
class GameView : public Framework::Core::View {
public:
    static constexpr int SceneId = 0;
    static constexpr int PauseButtonId = 1;
    static constexpr int RestartButtonId = 2;
    static constexpr int PausePlateId = 3;
    static constexpr int ResultsId = 4;
    static constexpr int PauseMenuId = 5;
    static constexpr int SnowfallId = 6;

    static constexpr int ChildCount = 7;

    // Keeps a link to each of the seven children by id, for the draw.
    int AddChildwithID(std::unique_ptr<Framework::Visual::BaseElement> child, int id) override;
    bool RemoveChildWithID(int id) override;
    void RemoveChild(Framework::Visual::BaseElement* child) override;
    void Draw() override;

    // The scene of child 0, looked at.
    GameScene* Scene = nullptr;

private:
    std::array<Framework::Visual::BaseElement*, ChildCount> byId_{};
};

} // namespace Vinesnap::GameMain
