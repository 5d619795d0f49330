/*
 * Runs a fixed pool of flakes through load, motion and drawing. Start gets the texture and fills
 * the pool, Update moves the flakes and then advances the fade, and Draw turns each flake's state
 * into one tinted, scaled quad. Until Start has succeeded, Update does nothing beyond the base
 * element's work and Draw returns at once. The constructor fixes the size and the season;
 * positions are later measured against that stored size.
 */
#include "core/game/seasonal/snowfall_overlay.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/seasonal/entropy_seed.hpp"
#include "core/game/seasonal/snowfall_overlay_log.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::SeededRandom;
using Framework::Core::Vector;
using Framework::Diagnostics::Log;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Image;

namespace {

constexpr float Margin = 40; // how far a flake may leave the screen before it comes back
constexpr float FadeSeconds = 0.6f;
constexpr float TwoPi = 6.2831855f;

// Rejects NaN, infinity, zero, negative sizes and anything from 10000 up, so Draw falls back to
// the quad's own rectangle.
bool UsableSize(float value) {
    return std::isfinite(value) && value > 0 && value < 10000;
}

} // namespace

// Built on first use and shared by all overlays, which therefore consume one common random
// sequence. SeedRandomForTesting assigns over this same object.
SeededRandom& SnowfallOverlay::Generator() {
    static SeededRandom generator(EntropySeed());
    return generator;
}

void SnowfallOverlay::SeedRandomForTesting(std::uint64_t seed) {
    Generator() = SeededRandom(seed);
}

double SnowfallOverlay::NextUnit() {
    return Generator().NextDouble();
}

float SnowfallOverlay::RandomRange(float a, float b) {
    return static_cast<float>(a + (b - a) * NextUnit());
}

SnowfallOverlay::SnowfallOverlay() {
    const Framework::Core::Rectangle bounds = get_VisibleBounds();
    width = Framework::Core::SaturatingToInt(bounds.width);
    height = Framework::Core::SaturatingToInt(bounds.height);
    touchable = false;
    // Asked once, so that both flags agree even if the month turns between the two assignments.
    const bool season = SpecialEvents::IsXmas();
    visible = season;
    updateable = season;
}

int SnowfallOverlay::ComputeSnowflakeCount(float width, float height) {
    // The divisor is 2560 x 1440. A 1920 x 1080 area is 0.5625 of that and gets 45 flakes. The
    // product is taken in double, which keeps large sizes precise.
    const double wanted = std::nearbyint(static_cast<double>(width) * height / 3686400.0 * 80.0);
    // Written as a negation so that NaN also ends at 30. The upper limit is applied before the
    // cast, so an infinite or huge value is never converted to int.
    if (!(wanted >= 30)) {
        return 30;
    }
    return wanted > 80 ? 80 : static_cast<int>(wanted);
}

// textureFailed_ is tested before EnsureTexture, which keeps a failed load from being repeated. A
// refused call leaves the pool and the fade untouched.
void SnowfallOverlay::Start() {
    if (running_ || textureFailed_ || !EnsureTexture()) {
        return;
    }
    fadeAlpha_ = 0;
    fadeTimer_ = 0;
    PrepareSnowflakes();
    running_ = true;
}

bool SnowfallOverlay::EnsureTexture() {
    if (texture_ != nullptr) {
        return true;
    }
    try {
        texture_ = Image::TextureForResource(Atlas);
        return true;
    } catch (const std::exception& error) {
        // For good: the overlay never asks again and stays empty.
        textureFailed_ = true;
        Log::For(SnowfallOverlayLog::Category).Write(SnowfallOverlayLog::TextureUnavailable, error);
        return false;
    }
}

void SnowfallOverlay::PrepareSnowflakes() {
    flakes_.clear();
    const Framework::Core::Rectangle bounds = get_VisibleBounds();
    const int count = ComputeSnowflakeCount(bounds.width, bounds.height);
    flakes_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Snowflake flake = CreateSnowflake(true);
        // The first flakes all start above the top edge, so the screen fills gradually.
        const double u = static_cast<double>(MathHelper::Arc4random()) / 4294967296.0;
        // Replaces the default y with a height between -height and 0. With height 1440 and u =
        // 0.25 the flake starts at -360 and needs about 5 to 12 s to reach the edge at 70 to 30
        // units per second. This value does not come from Generator(), so reseeding that one does
        // not fix the starting heights.
        flake.y = static_cast<float>(-u * height);
        flakes_.push_back(flake);
    }
}

// The order of the random draws matters: swapping two of them changes every flake a given seed
// produces. With spread the caller must set y itself; without it the flake is ready just above the
// top edge.
SnowfallOverlay::Snowflake SnowfallOverlay::CreateSnowflake(bool spread) {
    Snowflake flake;
    if (texture_ != nullptr && texture_->quadsCount > 0) {
        // The product is truncated to an index; the minimum keeps it on the last quad should
        // rounding lift it to quadsCount.
        flake.quad = std::min(static_cast<int>(NextUnit() * texture_->quadsCount), texture_->quadsCount - 1);
    }
    flake.scale = static_cast<float>(0.5 + 0.5 * NextUnit());
    flake.fallSpeed = RandomRange(30, 70);
    flake.driftSpeed = RandomRange(-15, 15);
    flake.swayAmplitude = RandomRange(8, 22);
    flake.swayFrequency = RandomRange(0.5f, 1.2f);
    flake.baseAlpha = static_cast<float>(0.5 + 0.3 * NextUnit());
    // Together with baseAlpha the flicker can swing from about 0.1 to 1.2, which is why Draw
    // clamps the sum.
    flake.flickerAmplitude = static_cast<float>(0.15 + 0.25 * NextUnit());
    const double across = NextUnit();
    // A first flake may start up to Margin outside either side, a recycled one starts between the
    // edges. Since the sway is at most 22, below Margin, a recycled flake is not already out of
    // bounds when it appears.
    flake.x = spread ? static_cast<float>(across * (width + 2 * Margin) - Margin) : static_cast<float>(across * width);
    flake.swayPhase = static_cast<float>(NextUnit() * TwoPi);
    flake.flickerPhase = static_cast<float>(NextUnit() * TwoPi);
    flake.flickerSpeed = RandomRange(0.4f, 1.0f);
    if (!spread) {
        flake.y = -Margin;
    }
    return flake;
}

void SnowfallOverlay::Update(float dt) {
    BaseElement::Update(dt);
    if (running_) {
        UpdateSnowflakes(dt);
        UpdateFade(dt);
    }
}

void SnowfallOverlay::UpdateSnowflakes(float dt) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (Snowflake& flake : flakes_) {
        flake.y += flake.fallSpeed * dt;
        flake.x += flake.driftSpeed * dt;
        flake.swayPhase += flake.swayFrequency * dt;
        flake.flickerPhase += flake.flickerSpeed * dt;
        // The sway is added to x for the test but never stored in it, so it cannot build up. Draw
        // uses the same sum, so a flake is judged where it is seen.
        const float swayedX = flake.x + flake.swayAmplitude * std::sin(flake.swayPhase);
        // There is no test against the top, because the first flakes wait up to a full height
        // above it.
        if (flake.y > h + Margin || swayedX < -Margin || swayedX > w + Margin) {
            // Overwrites the slot, so the pool keeps its size and the loop's reference stays
            // valid.
            flake = CreateSnowflake(false);
        }
    }
}

void SnowfallOverlay::UpdateFade(float dt) {
    if (fadeAlpha_ < 1) {
        fadeTimer_ += dt;
        fadeAlpha_ = std::clamp(fadeTimer_ / FadeSeconds, 0.0f, 1.0f);
    }
}

void SnowfallOverlay::Draw() {
    if (!running_ || texture_ == nullptr || flakes_.empty()) {
        return;
    }
    PreDraw();
    const Framework::Platform::IRenderBackend* backend = Renderer::Backend();
    // With no backend to ask, blending counts as having been on and is left on at the end.
    const bool wasBlending = backend == nullptr || backend->BlendingEnabled();
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::Enable(Renderer::StateBlending);
    // The source colour is added without being multiplied by its alpha, the blend that
    // premultiplied colours need.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);

    const Vector untrimmed = texture_->preCutSize;
    const float fade = std::clamp(fadeAlpha_, 0.0f, 1.0f);
    for (const Snowflake& flake : flakes_) {
        if (!texture_->HasQuad(flake.quad)) {
            continue;
        }
        const auto index = static_cast<std::size_t>(flake.quad);
        const Framework::Core::Rectangle& rect = texture_->quadRects[index];
        // The uncut size is preferred, so that trimmed quads are centred by their whole frame and
        // not by what the trimming left.
        const bool whole = UsableSize(untrimmed.x) && UsableSize(untrimmed.y);
        const float w = whole ? untrimmed.x : rect.width;
        const float h = whole ? untrimmed.y : rect.height;
        const float alpha =
            std::clamp(flake.baseAlpha + flake.flickerAmplitude * std::sin(flake.flickerPhase), 0.0f, 1.0f) * fade;
        // Skips flakes that would not show, which is all of them while the fade is still 0.
        if (!(alpha > 0)) {
            continue;
        }
        const Vector offset = index < texture_->quadOffsets.size() ? texture_->quadOffsets[index] : Vector();
        Renderer::SetColor(RGBAColor(1, 1, 1, alpha).ToColor());
        Renderer::PushMatrix();
        // Half the scaled size is subtracted to centre the frame on the flake. The offset is
        // scaled by hand because this translation comes before Scale: width 64, scale 0.5 and
        // offset 10 give -16 + 5 = -11.
        Renderer::Translate(drawX + flake.x + flake.swayAmplitude * std::sin(flake.swayPhase) - 0.5f * w * flake.scale +
                                offset.x * flake.scale,
                            drawY + flake.y - 0.5f * h * flake.scale + offset.y * flake.scale);
        Renderer::Scale(flake.scale, flake.scale);
        texture_->DrawQuadAtPoint(flake.quad, Vector(0, 0));
        Renderer::PopMatrix();
    }

    // The colour is renderer state; without this reset the last flake's alpha would carry over to
    // later drawing.
    Renderer::SetColor(Renderer::OpaqueWhite);
    // Whatever the screen draws after the overlay expects blending as it was before it.
    if (!wasBlending) {
        Renderer::Disable(Renderer::StateBlending);
    }
    Renderer::Disable(Renderer::StateTexturing);
    PostDraw();
}

} // namespace Vinesnap::GameMain
