/*
 * Sets up a bubble's picture and highlight, draws it, and decides whether a candy lies within
 * reach. Create returns a bubble only once InitBubblePicture has succeeded. Turntables and belts
 * take over the drawing through two flags that Draw checks.
 */
#include "core/game/objects/bubble.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/scene_boxes.hpp"

#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Visual::Image;

namespace {

constexpr std::string_view LogCategory = "Game.Bubble";
constexpr std::string_view Atlas = "obj_bubble";

} // namespace

Bubble::Bubble() = default;

Bubble::~Bubble() = default;

std::unique_ptr<Bubble> Bubble::Create(float x, float y) {
    auto bubble = std::make_unique<Bubble>();
    if (!bubble->InitBubblePicture(x, y)) {
        return nullptr;
    }
    return bubble;
}

bool Bubble::InitBubblePicture(float px, float py) {
    try {
        InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, Atlas, 1);
        return false;
    }
    SetDrawQuad(MathHelper::RND_RANGE(1, 3));
    DoRestoreCutTransparency();
    boundingBox = SceneBoxes::BubbleBoundingBox();
    x = px;
    y = py;
    // Position and angle start as if a turntable had taken the bubble where it was loaded,
    // unturned.
    bindPosition = Vector(px, py);
    bindAngle = 0.0f;

    // The highlight is optional: if it cannot be made, the bubble is still valid.
    if (std::unique_ptr<Image> highlight = MakeObjectPicture<Image>(LogCategory, Atlas, 0)) {
        CentreOnParent(*highlight);
        highlight->DoRestoreCutTransparency();
        AddChildwithID(std::move(highlight), OverlayChildId);
    }
    return true;
}

void Bubble::DrawOwnPicture() {
    if (texture == nullptr) {
        return;
    }
    // A drawQuad of -1 stands for the whole texture.
    if (drawQuad == -1) {
        texture->DrawAtPoint(Vector(drawX, drawY));
    } else {
        DrawQuad(drawQuad);
    }
}

void Bubble::Draw() {
    // PreDraw and PostDraw run even when the bubble's own picture is skipped, so the highlight
    // child is still drawn.
    PreDraw();
    if (!isHeldByStructure && !IsDrawnByTransporter) {
        DrawOwnPicture();
    }
    PostDraw();
}

void Bubble::SetBindPoint(const Vector& point) {
    // Only the drawn position follows the belt; bindPosition keeps its value.
    x = point.x;
    y = point.y;
}

bool BubbleCapture::Captures(const Vector& candy, const Vector& bubble, float half) {
    const float left = bubble.x - half;
    const float top = bubble.y - half;
    // With the bubble at x = 100 and half 60, a candy at x = 40 is captured and one at x = 160 is
    // not. The same holds for y.
    return left <= candy.x && candy.x < left + 2.0f * half && top <= candy.y && candy.y < top + 2.0f * half;
}

} // namespace Vinesnap::GameMain
