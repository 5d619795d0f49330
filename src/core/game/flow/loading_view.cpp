/*
 * Draws the loading screen in the classic or the fizzwork theme and tells when its animation has
 * ended. Both read the resource manager's percentage, but the classic progress advances in Draw,
 * while the fizzwork clock, candy frame and completion timer advance in Update.
 * IsAnimationComplete reads the state of the active theme, so a classic screen must be drawn to
 * finish. Positions are in a 2560 x 1440 design space; scissor rectangles are converted out of it
 * by hand. The static sheet helpers offer the fizzwork backdrop as elements for use elsewhere.
 */
#include "core/game/flow/loading_view.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::Rectangle;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Platform::BlendingFactor;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::LayoutMath;
using Framework::Visual::Texture2D;

namespace {

constexpr std::string_view LevelUi = "menu_level_ui";
constexpr std::string_view FizzworkBackground = "menu_loading_bgr_fzw";
constexpr std::string_view FizzworkScroll = "menu_loading_fzw_scroll";
constexpr std::string_view FizzworkCandy = "menu_loading_fzw_candy";
// The scroll's vertical centre on the 2560 x 1440 sheet.
constexpr float ScrollCentreY = 1471.25f;

float PercentLoaded() {
    return static_cast<float>(Framework::Core::Application::SharedResourceMgr().GetPercentLoaded());
}

void ShowCursor() {
    if (Framework::Platform::ICursorService* cursor = Framework::Platform::PlatformServices::get_Cursor()) {
        cursor->set_CursorVisible(true);
    }
}

// Covers the visible bounds with the design space: translate to the cover's corner, then a uniform
// scale. Answers the cover.
Rectangle PlaceDesignSpace() {
    // Changes the current matrix without saving it, so the caller pushes before and pops after. A
    // cover 1280 wide gives scale 0.5, which puts design point (1280, 720) at (640, 360) from the
    // cover's corner.
    const Rectangle cover = LayoutMath::CoverInside(2560, 1440, Framework::FrameworkTypes::get_VisibleBounds());
    Renderer::Translate(cover.x, cover.y);
    const float scale = cover.width / 2560;
    Renderer::Scale(scale, scale);
    return cover;
}

void DrawQuad(const Texture2D& texture, int quad, float x, float y) {
    texture.DrawQuadAtPoint(quad, Vector(x, y));
}

// Uses pack 0 when no game root lives. An empty answer makes DrawClassic leave out the box.
std::string CurrentBoxCover() {
    const GameRootController* root = GameRootController::Current();
    try {
        return PackConfig::GetBoxCoverOrDefault(root != nullptr ? root->CurrentPack : 0);
    } catch (const std::exception&) {
        return {}; // a pack without a cover shows no box
    }
}

// The quad stretched to a size at a point: the quad drawn under a scale.
void DrawQuadStretched(const Texture2D& texture, int quad, float x, float y, float width, float height) {
    const Vector size = Image::GetQuadSize(texture, quad);
    // A quad without area would make the scale below divide by zero.
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    Renderer::PushMatrix();
    Renderer::Translate(x, y);
    Renderer::Scale(width / size.x, height / size.y);
    DrawQuad(texture, quad, 0, 0);
    Renderer::PopMatrix();
}

// Scales by the texture's real size, held to at least 1 so that the division is defined.
void DrawWhole(const Texture2D& texture, float width, float height) {
    Renderer::PushMatrix();
    Renderer::Scale(width / static_cast<float>(std::max(1, texture.realWidth)),
                    height / static_cast<float>(std::max(1, texture.realHeight)));
    texture.DrawAtPoint(Vector(0, 0));
    Renderer::PopMatrix();
}

} // namespace

// The view is reused for every loading, so the previous run's progress must go. Clearing
// PercentInitialized lets the first draw start at the true percentage, and -1 marks the completion
// timer as not running.
void LoadingView::Show() {
    PercentInitialized = false;
    DisplayedPercent = 0;
    ProgressComplete = false;
    Elapsed = 0;
    CompletionTimer = -1;
    CandyFrame = 8;
    View::Show();
}

void LoadingView::Update(float dt) {
    View::Update(dt);
    if (MenuTheme::get_Active() != MenuStyle::Fizzwork) {
        return;
    }
    Elapsed += dt;
    // Once loading has completed only this timer runs, so the candy stays on its last frame.
    if (CompletionTimer >= 0) {
        CompletionTimer += dt;
        return;
    }
    if (PercentLoaded() >= 100) {
        CompletionTimer = 0;
        LastCandyFrame = CandyFrame;
        return;
    }
    // Loops through quads 8 to 16, 0.05 s each. At 0.51 s the step is 10, 10 % 9 is 1, and quad 9
    // shows.
    CandyFrame = 8 + Framework::Core::SaturatingToInt(Elapsed / 0.05f) % 9;
}

bool LoadingView::IsAnimationComplete() const {
    // Without a renderer nothing is drawn, so ProgressComplete might never be set and the loading
    // screen would wait forever.
    if (!Renderer::IsAvailable()) {
        return true;
    }
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        return CompletionTimer >= 0.5f;
    }
    return ProgressComplete;
}

// Each call halves the gap to the real percentage and snaps once less than 0.5 remains: from 40
// towards 60 it shows 50, 55, 57.5, 58.75, 59.375, then 60. The pace thus depends on the number of
// draws, not on time. A falling percentage does not move the display back.
void LoadingView::AdvanceDisplayedPercent(float percent) {
    if (!PercentInitialized) {
        DisplayedPercent = percent;
        PercentInitialized = true;
    }
    if (percent > DisplayedPercent) {
        DisplayedPercent += (percent - DisplayedPercent) * 0.5f;
        if (percent - DisplayedPercent < 0.5f) {
            DisplayedPercent = percent;
        }
    }
    // Reaching 100 skips the easing, so the display completes in the same call.
    if (percent >= 100) {
        DisplayedPercent = 100;
    }
    if (DisplayedPercent >= 99.5f) {
        ProgressComplete = true;
    }
}

void LoadingView::Draw() {
    ShowCursor();
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::Enable(Renderer::StateBlending);
    // This blend expects colours already multiplied by their alpha, which is why DrawFaded scales
    // all four channels.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    PreDraw();
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        DrawFizzwork();
    } else {
        DrawClassic();
    }
    PostDraw();
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Disable(Renderer::StateTexturing);
    Renderer::Disable(Renderer::StateBlending);
}

void LoadingView::DrawClassic() {
    // Comes first because the clip and the moving quads below are placed by DisplayedPercent.
    AdvanceDisplayedPercent(PercentLoaded());
    Renderer::PushMatrix();
    const Rectangle cover = PlaceDesignSpace();
    const float scale = cover.width / 2560;

    const std::string coverName = CurrentBoxCover();
    if (const Texture2D* box = coverName.empty() ? nullptr : Image::FindTextureForResource(coverName)) {
        Renderer::SetColor(RGBAColor(216.0f / 255, 216.0f / 255, 216.0f / 255, 1).ToColor());
        const float w = Image::GetQuadSize(*box, 0).x;
        DrawQuad(*box, 0, 1280 - w, 0);
        // The same half turned about its inner edge, so the two halves meet at the middle.
        Renderer::PushMatrix();
        // Read from the last call back: the pivot moves to the origin, the quad turns, and the
        // pivot moves back. With w = 1300 the pivot is x = 1930, so the quad still spans 1280 to
        // 2580, but its former right edge now lies at 1280.
        Renderer::Translate(1280 + w / 2, 720);
        Renderer::RotateDegrees(180, 0, 0, 1);
        Renderer::Translate(-(1280 + w / 2), -720);
        DrawQuad(*box, 0, 1280, 0.5f);
        Renderer::PopMatrix();
    }

    if (const Texture2D* ui = Image::FindTextureForResource(LevelUi)) {
        Renderer::SetColor(Renderer::OpaqueWhite);
        // Outside level loading, quads 6 and 7 are uncovered from the top down as progress grows;
        // for a level they show in full.
        const bool clip = !IsLevelLoading;
        if (clip) {
            const Rectangle visible = get_VisibleBounds();
            Renderer::Enable(Renderer::StateScissorTest);
            // The scissor takes coordinates outside the design space, hence the explicit cover.y
            // and scale. With cover.y 0, scale 0.5 and 50 percent, the clip's lower edge is at
            // 300. The maximum keeps the height from going negative when the cover starts above
            // the visible area.
            Renderer::SetScissor(visible.x, visible.y, visible.width,
                                 std::max(0.0f, cover.y + scale * 1200 * DisplayedPercent / 100 - visible.y));
        }
        DrawQuad(*ui, 6, Image::GetQuadOffset(*ui, 6).x, 80);
        DrawQuad(*ui, 7, Image::GetQuadOffset(*ui, 7).x, 80);
        if (clip) {
            Renderer::Disable(Renderer::StateScissorTest);
        }
        // For a level, quad 9 rises from y 700 to -550. Otherwise quad 8 descends from -100 to
        // 1020, along with the edge of the clip.
        if (IsLevelLoading) {
            DrawQuad(*ui, 9, Image::GetQuadOffset(*ui, 9).x, 700 - 1250 * DisplayedPercent / 100);
        } else {
            DrawQuad(*ui, 8, 1084, 1120 * DisplayedPercent / 100 - 100);
        }
    }
    Renderer::PopMatrix();
}

void LoadingView::DrawFizzwork() {
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::PushMatrix();
    PlaceDesignSpace();
    if (const Texture2D* background = Image::FindTextureForResource(FizzworkBackground)) {
        DrawWhole(*background, 2560, 1440);
    }
    if (const Texture2D* scroll = Image::FindTextureForResource(FizzworkScroll)) {
        const Vector size = Image::GetQuadSize(*scroll, 0);
        // Only the width is stretched; the height stays the quad's own, so the centre stays at
        // ScrollCentreY.
        DrawQuadStretched(*scroll, 0, 0, ScrollCentreY - size.y / 2, 2560, size.y);
    }
    // The machine is placed by its own frame and scale, so the cover transform must be gone before
    // it is drawn.
    Renderer::PopMatrix();

    const Texture2D* candy = Image::FindTextureForResource(FizzworkCandy);
    if (candy == nullptr) {
        return;
    }
    const FizzworkMachineFrame frame = FizzworkFrame(get_VisibleBounds());
    Renderer::PushMatrix();
    Renderer::Translate(frame.x, frame.y);
    Renderer::Scale(frame.scale, frame.scale);
    DrawAtOffset(*candy, 2);
    // The lit quads stay dark until loading completes, then reach full strength within 0.05 s;
    // 0.02 s in, the factor is 0.4.
    const float lit = CompletionTimer < 0 ? 0.0f : std::min(1.0f, CompletionTimer / 0.05f);
    DrawFaded(*candy, 3, lit);
    DrawFaded(*candy, 7, lit);
    DrawAtOffset(*candy, 1);

    const float p = std::min(100.0f, PercentLoaded());
    const Vector fillAt = Image::GetQuadOffset(*candy, 5);
    const Vector fillSize = Image::GetQuadSize(*candy, 5);
    // The fill's upper edge climbs from the bottom of quad 5 to its top. With offset 200, height
    // 400 and 25 percent, it is at 500, leaving the lowest 100 visible.
    const float top = (1 - p / 100) * fillSize.y + fillAt.y;
    if (p > 0) {
        Renderer::Enable(Renderer::StateScissorTest);
        // Quad 5 is drawn whole and cut by the scissor, whose rectangle needs the frame's scale
        // and origin applied by hand.
        Renderer::SetScissor(fillAt.x * frame.scale + frame.x, top * frame.scale + frame.y, fillSize.x * frame.scale,
                             (fillAt.y + fillSize.y - top) * frame.scale);
        DrawAtOffset(*candy, 5);
        Renderer::Disable(Renderer::StateScissorTest);
    }
    const Vector capSize = Image::GetQuadSize(*candy, 4);
    // Centred on the fill's upper edge and drawn after the scissor is off, so its upper half is
    // not cut away. It shows at 0 percent too, at the bottom.
    DrawQuad(*candy, 4, (fillSize.x - capSize.x) / 2 + fillAt.x, top - capSize.y / 2);
    DrawAtOffset(*candy, 6);
    DrawAtOffset(*candy, CandyFrame);
    Renderer::PopMatrix();
}

// Takes ownership of child, which may be null, and adds it between the background and the scroll
// so that the scroll comes after it. Sizes held to at least 1 keep the scale divisions defined.
std::unique_ptr<BaseElement> LoadingView::CreateFizzworkSheet(std::unique_ptr<BaseElement> child) {
    auto sheet = std::make_unique<BaseElement>();
    sheet->width = 2560;
    sheet->height = 1440;
    sheet->anchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
    sheet->parentAnchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;

    auto background = Image::FromResource(FizzworkBackground);
    background->scaleX = 2560.0f / static_cast<float>(std::max(1, background->width));
    background->scaleY = 1440.0f / static_cast<float>(std::max(1, background->height));
    background->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    background->parentAnchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    sheet->AddChild(std::move(background));
    if (child) {
        sheet->AddChild(std::move(child));
    }
    auto scroll = std::make_unique<Image>();
    Image::InitializeFromResource(scroll.get(), FizzworkScroll, 0);
    scroll->scaleX = 2560.0f / static_cast<float>(std::max(1, scroll->width));
    scroll->scaleY = 1;
    scroll->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    // The scroll's centre is measured from the sheet's top edge, so y can be the same
    // ScrollCentreY that DrawFizzwork uses.
    scroll->parentAnchor = BaseElement::AnchorHCenter | BaseElement::AnchorTop;
    scroll->y = ScrollCentreY;
    sheet->AddChild(std::move(scroll));
    return sheet;
}

// How far the scroll reaches below the sheet: its centre lies 1471.25 - 1440 = 31.25 under the
// edge, plus half its height. A scroll 100 high gives 81.25.
float LoadingView::FizzworkSheetOverhang() {
    return Image::GetQuadSize(FizzworkScroll, 0).y / 2 + 31.25f;
}

// The machine's origin is 680 right of and 17 above the corner of the placed box, in scaled units:
// at scale 0.5 that is 340 and 8.5.
FizzworkMachineFrame LoadingView::FizzworkFrame(const Rectangle& bounds) {
    const float scale = Framework::Visual::ContentFit::Scale();
    const Rectangle box = LayoutMath::PlaceBox(2560, 1440, bounds, scale);
    return FizzworkMachineFrame{box.x + 680 * scale, box.y - 17 * scale, scale};
}

// The offset is looked up in the FizzworkCandy atlas whatever texture is passed, so the quad
// number must be one of that atlas. If the atlas is not found, the quad goes to the origin.
void LoadingView::DrawAtOffset(const Texture2D& texture, int quad) {
    Vector at(0, 0);
    if (const Texture2D* atlas = Image::FindTextureForResource(FizzworkCandy)) {
        at = Image::GetQuadOffset(*atlas, quad);
    }
    DrawQuad(texture, quad, at.x, at.y);
}

void LoadingView::DrawFaded(const Texture2D& texture, int quad, float f) {
    if (f <= 0) {
        return;
    }
    Renderer::SetColor(RGBAColor(f, f, f, f).ToColor());
    DrawAtOffset(texture, quad);
    // Puts white back so that the quads drawn next are not dimmed.
    Renderer::SetColor(Renderer::OpaqueWhite);
}

} // namespace Vinesnap::GameMain
