/*
 * Places a tilted costume image at a random free spot around a panel and lets it fade and grow in.
 * Create draws the costume and the tilt, and TryPlace then measures the strips on the four sides
 * of the panel and picks one of the roomiest. The caller owns the result, which is null when the
 * atlas is missing or no strip has room. The last costume is shared by the whole process and is
 * recorded even when no sticker comes out.
 */
#include "core/game/seasonal/halloween_sticker.hpp"

#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Rectangle;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr float PanelGap = 40;
constexpr float MinimumFit = 0.3f;
constexpr float AppearSeconds = 0.4f;

std::optional<int>& Last() {
    static std::optional<int> last;
    return last;
}

double UnitSample() {
    return static_cast<double>(MathHelper::Arc4random()) / 4294967296.0;
}

struct Region {
    float fit;
    float x, y, width, height;
};

} // namespace

std::optional<int> HalloweenSticker::LastCostume() {
    return Last();
}

void HalloweenSticker::ResetForTesting() {
    Last().reset();
}

// Avoids showing the same costume twice running without drawing again: it picks from one costume
// fewer and steps over the last one. With five costumes and last = 2, draws 0 and 1 stay while 2
// and 3 become 3 and 4. This needs at least two costumes.
int HalloweenSticker::NextCostume() {
    std::optional<int>& last = Last();
    int costume = 0;
    if (!last) {
        costume = MathHelper::RND_RANGE(0, CostumeCount - 1);
    } else {
        costume = MathHelper::RND_RANGE(0, CostumeCount - 2);
        if (costume >= *last) {
            costume += 1;
        }
    }
    last = costume;
    return costume;
}

// When high is below low, as rounding can cause in a strip that fits exactly, the result is low.
float HalloweenSticker::Between(float low, float high) {
    return static_cast<float>(low + std::max(0.0f, high - low) * UnitSample());
}

std::optional<HalloweenSticker::Placement> HalloweenSticker::TryPlace(const Rectangle& panel, const Rectangle& area,
                                                                      float width, float height, float tilt) {
    const float a = tilt * 3.1415927f / 180.0f;
    const float c = std::fabs(std::cos(a));
    const float s = std::fabs(std::sin(a));
    // The upright box around the tilted image. An image of 200 x 100 at 15 degrees needs about 219
    // x 148. The absolute values make a left and a right tilt need the same room.
    const float bw = width * c + height * s;
    const float bh = width * s + height * c;

    const float areaRight = area.x + area.width;
    const float areaBottom = area.y + area.height;
    const float panelRight = panel.x + panel.width;
    const float panelBottom = panel.y + panel.height;

    std::vector<Region> regions;
    auto addRegion = [&](float x0, float y0, float x1, float y1) {
        // The largest scale at which the box fits, capped at 1 so the image is never enlarged. A
        // strip 110 wide and tall enough gives 0.5 for a box 220 wide; a strip with no room gives
        // zero or less and is dropped.
        const float fit = std::min({(x1 - x0) / bw, (y1 - y0) / bh, 1.0f});
        if (fit >= MinimumFit) {
            regions.push_back({fit, x0, y0, x1 - x0, y1 - y0});
        }
    };
    addRegion(area.x, area.y, panel.x - PanelGap, areaBottom);        // left of the panel
    addRegion(panelRight + PanelGap, area.y, areaRight, areaBottom);  // right of it
    addRegion(area.x, area.y, areaRight, panel.y - PanelGap);         // above it
    addRegion(area.x, panelBottom + PanelGap, areaRight, areaBottom); // below it
    if (regions.empty()) {
        return std::nullopt;
    }

    float best = 0;
    for (const Region& region : regions) {
        best = std::max(best, region.fit);
    }
    // Only strips close to the best stay: of fits 1.0, 0.85 and 0.5 the last goes. The best one
    // always passes, so the pick below has at least one strip.
    std::erase_if(regions, [best](const Region& region) { return region.fit < 0.8f * best; });
    const Region& region =
        regions[static_cast<std::size_t>(MathHelper::RND_RANGE(0, static_cast<int>(regions.size()) - 1))];

    Placement placement;
    // A fit of 0.5 gives a scale from 0.4 to 0.5. The lower limit cannot push the scale above the
    // fit, since each strip kept has a fit of at least that limit.
    placement.Scale = std::max(MinimumFit, static_cast<float>(region.fit * (0.8 + 0.2 * UnitSample())));
    const float halfW = bw * placement.Scale / 2;
    const float halfH = bh * placement.Scale / 2;
    // Staying half a box away from the strip's edges keeps the whole tilted image inside it.
    const float px = Between(region.x + halfW, region.x + region.width - halfW);
    const float py = Between(region.y + halfH, region.y + region.height - halfH);
    placement.Position = Vector(px, py);
    return placement;
}

std::unique_ptr<Image> HalloweenSticker::Create(const Rectangle& panel, const Rectangle& area) {
    const int costume = NextCostume();
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(Atlas);
    if (texture == nullptr) {
        return nullptr;
    }
    auto sticker = std::make_unique<Image>();
    sticker->InitWithTexture(texture);
    sticker->SetDrawQuad(costume);

    // Chosen before the placement, because the room the image needs depends on its tilt.
    float tilt = MathHelper::FLOAT_RND_RANGE(4, 15);
    if (MathHelper::RND_RANGE(0, 1) == 1) {
        tilt = -tilt;
    }
    const std::optional<Placement> placement =
        TryPlace(panel, area, static_cast<float>(sticker->width), static_cast<float>(sticker->height), tilt);
    if (!placement) {
        return nullptr;
    }
    const float s = placement->Scale;
    sticker->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    sticker->parentAnchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
    sticker->touchable = false;
    sticker->x = placement->Position.x;
    sticker->y = placement->Position.y;
    sticker->rotation = tilt;
    // The colour and scale match the first key frames below, so the sticker does not show at full
    // size before the timeline sets them. The two have to change together.
    sticker->color = RGBAColor(0, 0, 0, 0);
    sticker->scaleX = sticker->scaleY = 0.85f * s;

    // Fades in and grows to its size, fast at first and coming to rest.
    auto appear = std::make_unique<Timeline>(2);
    appear->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, 0));
    appear->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionEaseOut, AppearSeconds));
    // With a final scale of 0.8 the sticker grows from 0.68 to 0.8 in 0.4 s, in step with the
    // fade.
    appear->AddKeyFrame(KeyFrame::MakeScale(0.85f * s, 0.85f * s, KeyFrame::TransitionLinear, 0));
    appear->AddKeyFrame(KeyFrame::MakeScale(s, s, KeyFrame::TransitionEaseOut, AppearSeconds));
    sticker->PlayTimeline(sticker->AddTimeline(std::move(appear)));
    return sticker;
}

} // namespace Vinesnap::GameMain
