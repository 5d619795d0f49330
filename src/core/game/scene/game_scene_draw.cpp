// One frame of the level, back to front: the background under the camera, the mascots, the hooks
// and their ropes, the candies, the spiders, the world effects and the finger trails, then the HUD.
// Drawing is also where the ropes learn how stretched they look, which play reads.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tile_map.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "core/game/objects/pollen_drawer.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/water_element.hpp"
#include "core/game/scene/background_tiling.hpp"
#include "core/game/scene/level_limits.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::ScreenPresentation;
using Framework::Visual::Texture2D;
using Framework::Visual::ViewportLayoutSnapshot;

namespace {

// These three values are OpenGL blend factors, handed to the renderer as plain numbers.
constexpr int One = 1;
constexpr int OneMinusSourceAlpha = 771;
constexpr int SourceAlpha = 770;

// For pictures whose colour is already multiplied by alpha: the source is added whole and what
// lies below is dimmed by one minus alpha. Half-transparent white stored as 0.5 gives 0.5 over
// black here, but only 0.25 under StraightAlpha, which would multiply by alpha a second time.
void Premultiplied() {
    Renderer::SetBlendFunc(One, OneMinusSourceAlpha);
}

void StraightAlpha() {
    Renderer::SetBlendFunc(SourceAlpha, OneMinusSourceAlpha);
}

// Adds the alpha-weighted source and keeps the destination at full weight, so the result can
// brighten what is below but not darken it.
void Additive() {
    Renderer::SetBlendFunc(SourceAlpha, One);
}

// The candy's glow (the level-start blink, the star flash) shows only while one of its animations
// plays: once done it holds its last frame, which must not stay lit on the candy.
bool GlowPlays(const BaseElement* glow) {
    return glow != nullptr && glow->currentTimeline != nullptr &&
           glow->currentTimeline->state == Framework::Visual::Timeline::StatePlaying;
}

// Rejects NaN, infinity, zero and negative values. Callers fall back to 1 when it fails, because
// they divide by the scale or multiply a matrix by it.
bool UsableScale(float scale) {
    return std::isfinite(scale) && scale > 0.0f;
}

} // namespace

// Finds the scale at which the texture covers what the camera sees, measured in world units. The
// visible bounds are divided by the zoom, so a 2560 by 1440 view at zoom 0.5 asks for an area of
// 5120 by 2880. A null or empty texture, or an unusable result, gives 1, so the caller gets a
// positive, finite number.
float GameScene::GetBackgroundCoverScale(const Texture2D* texture) const {
    if (texture == nullptr || texture->realWidth <= 0 || texture->realHeight <= 0) {
        return 1.0f;
    }
    // The zoom becomes a divisor below, so a missing camera or a bad zoom counts as 1.
    float zoom = Camera != nullptr ? Camera->zoom : 1.0f;
    if (!UsableScale(zoom)) {
        zoom = 1.0f;
    }
    const ViewportLayoutSnapshot& layout = ScreenPresentation::Current();
    const Framework::Core::Rectangle area(0.0f, 0.0f, layout.visibleBounds.width / zoom,
                                          layout.visibleBounds.height / zoom);
    const float scale = Framework::Visual::LayoutMath::Cover(static_cast<float>(texture->realWidth),
                                                             static_cast<float>(texture->realHeight), area)
                            .scale;
    return UsableScale(scale) ? scale : 1.0f;
}

// Stores the cover scale, then applies it to the background and recentres it. DrawBackground
// compares a fresh scale with the stored one to decide when this must run again, so the value is
// stored even when there is no background to place.
void GameScene::UpdateBackgroundScale() {
    storedBackgroundScale_ = GetBackgroundCoverScale(BackTexture);
    BackgroundCoverScale = storedBackgroundScale_;
    if (Back == nullptr || BackTexture == nullptr) {
        return;
    }
    const float scale = storedBackgroundScale_;
    Back->scaleX = scale;
    Back->scaleY = scale;
    // The background is drawn inside a matrix scaled by the same factor, so the wanted centre
    // (1280, 720) is divided by it first. With scale 2 and a texture 1000 wide, x is 640 - 500 =
    // 140; on drawing, the left edge lands at 280 and the centre at 280 + 1000 = 1280.
    Back->x = 1280.0f / scale - static_cast<float>(BackTexture->realWidth) * 0.5f;
    Back->y = 720.0f / scale - static_cast<float>(BackTexture->realHeight) * 0.5f;
    // The earth pictures stand on the background, wherever it now lies.
    Gravity.RelayoutEarthAnimations(Back->x, Back->y);
}

// Fits the pause waves to the visible bounds and stretches the water over both the map and what
// the camera sees.
void GameScene::RelayoutWaterCoverage(const ViewportLayoutSnapshot& layout) {
    // The zoom is a divisor below. Writing the test as a negated comparison also turns away NaN,
    // which a plain "zoom <= 0" would let through.
    if (Camera == nullptr || !(Camera->zoom > 0.0f)) {
        return;
    }
    ViewRect = layout.visibleBounds;
    if (PauseWaves != nullptr) {
        // The waves frame the visible area wherever it begins.
        PauseWaves->x = ViewRect.x;
        PauseWaves->y = ViewRect.y;
        PauseWaves->Resize(ViewRect.width, ViewRect.height);
    }
    if (Water != nullptr) {
        const float zoom = Camera->zoom;
        const Vector camera = Camera->offset;
        // A map narrower than 2560 is treated as the span from 0 to 2560, so its own origin and
        // width do not set the water's sides.
        const bool narrow = MapWidth < 2560.0f;
        const float mapLeft = narrow ? 0.0f : MapOriginX;
        const float mapRight = narrow ? 2560.0f : mapLeft + MapWidth;
        const float left = std::min(mapLeft, camera.x);
        // The camera may see past the map, so each side takes the farther of the two. With a map
        // from 0 to 2560, a camera at x -200, a view 2560 wide and zoom 0.8, the view spans 3200
        // units and the water runs from -200 to 3000.
        const float right = std::max(mapRight, camera.x + ViewRect.width / zoom);
        const float bottom = std::max(MapOriginY + MapHeight, camera.y + ViewRect.height / zoom);
        Water->RelayoutCoverage(left, right, bottom);
        Water->RelayoutViewportClip(camera, zoom);
    }
}

// Places the level label and the stars for the current content scale, then refits the background,
// so one call covers a change of layout.
void GameScene::RelayoutHud() {
    const float s = Framework::Visual::ContentFit::Scale();
    PlaceLevelLabel();
    for (std::size_t i = 0; i < HudStars.size(); ++i) {
        if (HudStars[i] == nullptr) {
            continue;
        }
        // Stars stand side by side from the left, each centred in its own cell: star 0 at half a
        // cell, star 2 at two and a half cells. The content scale multiplies both place and size,
        // which keeps the spacing in proportion.
        HudStars[i]->x = static_cast<float>(static_cast<int>(i) * HudStarWidth + HudStarWidth / 2) * s;
        HudStars[i]->y = static_cast<float>(HudStarHeight) * 0.5f * s;
        HudStars[i]->scaleX = s;
        HudStars[i]->scaleY = s;
    }
    UpdateBackgroundScale();
}

// Draws the background in its own scaled space: the base picture first, then the second part of
// tall maps, then the earth pictures. Camera positions are divided by the scale to enter that
// space. Blending is switched off and on along the way, and is on and premultiplied again at the
// end.
void GameScene::DrawBackground() {
    Renderer::Disable(Renderer::StateBlending);
    // The cover scale depends on the camera zoom and the visible bounds, which can change between
    // frames. The small tolerance keeps rounding noise from causing a new layout each frame.
    if (BackTexture != nullptr && std::fabs(GetBackgroundCoverScale(BackTexture) - storedBackgroundScale_) > 0.0001f) {
        UpdateBackgroundScale();
    }
    float s = Back != nullptr ? Back->scaleX : storedBackgroundScale_;
    if (!UsableScale(s)) {
        s = 1.0f;
    }
    // The visible area's top-left is the camera's offset, which the world is translated by.
    const Vector view = Camera->offset;
    if (Back != nullptr) {
        // The background needs the camera in its own units: at scale 2, a camera at world x 400
        // stands at 200 here.
        Back->UpdateWithCameraPos(Vector(view.x / s, view.y / s));
        Renderer::PushMatrix();
        Renderer::Scale(Back->scaleX, Back->scaleY);
        Back->Draw();

        // The second part of a tall map's background, one row per screen height beyond the first
        // (bounded by the map height cap), in the sections the camera sees.
        int rows = static_cast<int>(std::ceil(MapHeight / 1440.0f - 0.001f)) - 1;
        // Subtracting 0.001 before rounding up forgives a map that is a hair over a full screen. A
        // height of 1440 gives 0 extra rows, 1441 still gives 0, 2880 gives 1 and 3000 gives 2.
        // The clamp turns the -1 of an empty map into 0.
        rows = std::clamp(rows, 0, static_cast<int>(LevelLimits::MaxMapHeight / 1440.0f) - 1);
        const int pack = root_.CurrentPack;
        if (rows > 0 && BackTexture != nullptr && PackConfig::GetBoxBackgroundP2Y(pack) > 0) {
            const std::vector<std::string>& names = PackConfig::GetBoxBackgrounds(pack);
            const std::string* second = nullptr;
            // The search starts at index 1 because entry 0 is not the second part; the first name
            // after it that is not blank wins.
            for (std::size_t i = 1; i < names.size(); ++i) {
                if (!Framework::Helpers::IsBlank(names[i])) {
                    second = &names[i];
                    break;
                }
            }
            if (second != nullptr) {
                // The image is kept between frames and rebuilt only when the wanted name changes.
                // If the texture is not found the image stays null, so the next draw looks it up
                // again.
                if (backPart2_ == nullptr || backPart2Name_ != *second) {
                    backPart2_.reset();
                    backPart2Name_ = *second;
                    if (Texture2D* texture = Framework::Visual::Image::FindTextureForResource(*second)) {
                        backPart2_ = std::make_unique<Framework::Visual::Image>();
                        backPart2_->InitWithTexture(texture);
                        if (texture->quadsCount > 0) {
                            backPart2_->SetDrawQuad(0);
                        }
                    }
                }
                if (backPart2_ != nullptr) {
                    const float width = static_cast<float>(BackTexture->realWidth);
                    const float height = static_cast<float>(BackTexture->realHeight);
                    // The picture repeats sideways: section j starts j widths away from the
                    // background's own x, and the range picks the sections to draw.
                    const SectionRange range = BackgroundTiling::GetSectionRange(Back->x, width, view.x / s, 2560.0f);
                    // The base picture was drawn without blending, but this part goes over it and
                    // needs its transparency. Blending is turned off again after the rows.
                    Renderer::Enable(Renderer::StateBlending);
                    Premultiplied();
                    for (int m = 0; m < rows; ++m) {
                        for (int j = range.First; j <= range.Last; ++j) {
                            backPart2_->x = Back->x + static_cast<float>(j) * width;
                            backPart2_->y = Back->y + static_cast<float>(PackConfig::GetBoxBackgroundP2Y(pack)) +
                                            static_cast<float>(m) * height;
                            backPart2_->Draw();
                        }
                    }
                    Renderer::Disable(Renderer::StateBlending);
                }
            }
        }
        // The earth pictures are laid over the background, so they need blending whether or not a
        // second part was drawn.
        Renderer::Enable(Renderer::StateBlending);
        Premultiplied();
        if (!Gravity.EarthAnimations().empty() && BackTexture != nullptr) {
            const float width = static_cast<float>(BackTexture->realWidth);
            const float height = static_cast<float>(BackTexture->realHeight);
            const SectionRange across = BackgroundTiling::GetSectionRange(Back->x, width, view.x / s, 2560.0f);
            const SectionRange down = BackgroundTiling::GetSectionRange(Back->y, height, view.y / s, 1440.0f);
            for (int i = across.First; i <= across.Last; ++i) {
                for (int k = down.First; k <= down.Last; ++k) {
                    // The earth pictures hold a single set of positions, so each repeated section
                    // shifts the matrix by whole background sizes instead of moving them. The pop
                    // keeps one section's shift from adding to the next.
                    Renderer::PushMatrix();
                    Renderer::Translate(static_cast<float>(i) * width, static_cast<float>(k) * height);
                    Gravity.DrawEarthAnimations();
                    Renderer::PopMatrix();
                }
            }
        }
        Renderer::PopMatrix();
    }
    // Blending was turned off at the top, and with no background nothing above turned it on again.
    // The world drawn next relies on it.
    Renderer::Enable(Renderer::StateBlending);
    Premultiplied();
}

// Draws the overlay and the main support below the water's back, then each mascot over it. A
// mascot's support, body and sleep overlays are drawn together, so a later mascot covers an
// earlier one whole.
void GameScene::DrawMascots() {
    Renderer::SetColor(Renderer::OpaqueWhite);
    Premultiplied();
    if (WorldOverlay != nullptr) {
        WorldOverlay->Draw();
    }
    if (Support != nullptr) {
        Support->Draw();
    }
    DrawObjects(ObjectDrawStage::WaterBack);
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        TargetContext& target = *Targets[i];
        // The main mascot's platform is drawn above, under the water's back.
        if (i > 0 && target.SupportImage != nullptr) {
            target.SupportImage->Draw();
        }
        if (target.RootElement != nullptr) {
            target.RootElement->Draw();
        }
        if (target.Backend != nullptr) {
            target.Backend->DrawSleepOverlays();
        }
    }
}

// Works in separate passes over the hooks, so that the back of one hook cannot cover the front of
// another. The connector rope follows, and the cups of fired guns come last, over the ropes.
void GameScene::DrawGrabs() {
    const CandyContext* main = Candies.empty() ? nullptr : Candies.front().get();
    // Guns are disabled while the first candy is in a lantern or carried by a mouse. The flag is
    // refreshed on each draw; with no candies it is false and the guns stay enabled.
    const bool mainInLantern = main != nullptr && (main->Lifecycle.Attachments.InLantern || MouseCarries(main));
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        // Set again for each hook, so one hook's drawing cannot leave another blend mode to the
        // next.
        StraightAlpha();
        if (GunSource* gun = grab->Gun()) {
            gun->SetDisabled(mainInLantern);
        }
        grab->DrawBack();
    }
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        StraightAlpha();
        grab->Draw();
    }
    StraightAlpha();
    if (ConnectorRope != nullptr) {
        ConnectorRope->Draw();
    }
    Renderer::SetColor(Renderer::OpaqueWhite);
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        const GunSource* gun = grab->Gun();
        if (gun != nullptr && gun->fired && gun->cup != nullptr) {
            Premultiplied();
            gun->cup->Draw();
        }
    }
}

// Draws whole candies first, then the objects that lie over them, then the bodies that are not
// whole. Whole visuals are moved to their physics point here; the others are drawn where they
// already stand.
void GameScene::DrawCandyBodies() {
    const CandyContext* main = Candies.empty() ? nullptr : Candies.front().get();
    for (CandyBody* body : ActiveCandyBodies()) {
        const CandyContext* owner = body->Owner;
        // Skips candies that are not to be seen as plain bodies here: light emitters, candies in a
        // lantern, and the first candy while the professor's hand holds it.
        if (body->Role != CandyBodyRole::Whole || body->Visual == nullptr || owner == nullptr ||
            owner->IsLightEmitter || owner->Lifecycle.Attachments.InLantern ||
            (ProfessorHandHoldsCandy && owner == main)) {
            continue;
        }
        body->Visual->x = body->Point->pos.x;
        body->Visual->y = body->Point->pos.y;
        body->Visual->Draw();
        // The glow is one of the visual's children, hidden from its child pass so that it can be
        // added on top of the drawn candy; it stands at the visual's freshly drawn place.
        if (GlowPlays(body->fxVisual)) {
            Additive();
            body->fxVisual->Draw();
            // Only the glow is additive; without this the next candy would be added to the picture
            // instead of laid over it.
            Premultiplied();
        }
    }
    DrawObjects(ObjectDrawStage::OverWholeCandies);
    for (CandyBody* body : ActiveCandyBodies()) {
        if (body->Role != CandyBodyRole::Whole && body->Visual != nullptr) {
            body->Visual->Draw();
        }
    }
}

void GameScene::DrawCuts() {
    for (const std::unique_ptr<PointerGestureState>& slot : TouchSlots) {
        if (slot != nullptr && slot->Trace() != nullptr) {
            slot->Trace()->Draw();
        }
    }
}

// Draws one frame in painter's order, so moving a call changes what covers what. What lies between
// applying and cancelling the camera uses world coordinates; what follows uses screen coordinates.
// The camera, tutorials and pools are used without a null check and must exist by now.
void GameScene::Draw() {
    if (!Renderer::IsAvailable()) {
        return;
    }
    Renderer::Clear();
    PreDraw();
    Camera->ApplyCameraTransformation();

    DrawBackground();
    Premultiplied();
    if (PollenTrails != nullptr) {
        PollenTrails->Draw();
    }
    DrawObjects(ObjectDrawStage::BackObjects);
    DrawMascots();
    Tutorials->Draw(Tutorials->TextPrompts());
    Tutorials->Draw(Tutorials->SignPrompts());
    DrawObjects(ObjectDrawStage::ObjectsBehindHooks);
    DrawGrabs();
    Premultiplied();
    DrawObjects(ObjectDrawStage::LightsAndStars);
    StaticAniPool->Draw();
    DrawObjects(ObjectDrawStage::Rockets);
    DrawCandyBodies();
    DrawObjects(ObjectDrawStage::FrontObjects);
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        const SpiderRider* spider = grab->spider.get();
        // A spider shows here only while idle, armed or crawling; in other states this pass leaves
        // it out.
        if (spider != nullptr && spider->Image() != nullptr &&
            (spider->state == SpiderState::Idle || spider->state == SpiderState::Armed ||
             spider->state == SpiderState::Crawling)) {
            spider->Image()->Draw();
        }
    }
    AniPool->Draw();
    for (BaseElement* visual : effectVisuals_) {
        if (visual != nullptr && visual->visible) {
            visual->Draw();
        }
    }
    Renderer::SetColor(Renderer::OpaqueWhite);
    DrawCuts();
    Premultiplied();

    Camera->CancelCameraTransformation();
    // The waves are placed by the visible bounds, not by the world, so they must be drawn after
    // the camera is cancelled. Drawn before the HUD, they stay beneath it.
    if (PauseWaves != nullptr && PauseWaves->visible) {
        PauseWaves->Draw();
        Premultiplied();
    }
    HudPool->Draw();
    PostDraw();
}

} // namespace Vinesnap::GameMain
