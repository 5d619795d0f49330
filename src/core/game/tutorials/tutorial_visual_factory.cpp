/*
 * Makes the sign visual for a prompt from the atlas, drawing straight from it without a colour and
 * from a cached tinted copy with one. The factory keeps a pointer to the cache but owns neither
 * cache nor atlas; the caller owns the sign.
 */
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/tutorials/tutorial_sign.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"

namespace Vinesnap::GameMain {

TutorialVisualFactory::TutorialVisualFactory(TutorialSignTints* tints) : tints_(tints) {
    if (tints_ == nullptr) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'tints')", "tints");
    }
}

std::unique_ptr<Framework::Helpers::GameObject>
TutorialVisualFactory::CreateSign(const pugi::xml_node&, int quad, float x, float y,
                                  const std::optional<Framework::Core::RGBAColor>& color) {
    // In the game this is Application::GetTexture, which throws for a texture it cannot load.
    Framework::Visual::Texture2D* atlas = Framework::Visual::Image::TextureForResource(TutorialSignTints::SignAtlas);
    if (!color) {
        return TutorialSign::Create(atlas, quad, x, y);
    }
    // The copy holds a single quad, so the index is 0 whatever quad it was made from.
    return TutorialSign::Create(&tints_->Tinted(*atlas, quad, *color), 0, x, y);
}

} // namespace Vinesnap::GameMain
