/*
 * Builds a sign that the caller owns: the texture is set first, then the quad to draw from it,
 * then the position.
 */
#include "core/game/tutorials/tutorial_sign.hpp"

namespace Vinesnap::GameMain {

TutorialSign::TutorialSign() = default;

TutorialSign::~TutorialSign() = default;

std::unique_ptr<TutorialSign> TutorialSign::Create(Framework::Visual::Texture2D* texture, int quad, float x, float y) {
    auto sign = std::make_unique<TutorialSign>();
    sign->InitWithTexture(texture);
    sign->SetDrawQuad(quad);
    sign->x = x;
    sign->y = y;
    return sign;
}

} // namespace Vinesnap::GameMain
