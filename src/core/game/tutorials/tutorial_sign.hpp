#pragma once

#include "core/framework/helpers/game_object.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The visual of a sign prompt: one quad of a texture (a "tutorial_signs" picture, or its tinted
// copy), centred on its position, with the classic mover of a game object when it has one.
class TutorialSign : public Framework::Helpers::GameObject {
public:
    TutorialSign();
    ~TutorialSign() override;
    using FrameworkTypes::Dispose;

    // The quad of the texture at (x, y), sized to the quad. The texture is only looked at.
    static std::unique_ptr<TutorialSign> Create(Framework::Visual::Texture2D* texture, int quad, float x, float y);
};

} // namespace Vinesnap::GameMain
