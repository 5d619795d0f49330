/*
 * Keeps a swipe as a list of ageing segments and turns it into sprites on demand. Append and
 * Update change the state and mark the snapshot stale; CurrentSnapshot rebuilds it through the
 * derived class's BuildSnapshot when it is next needed. The derived class decides what a sample
 * adds in AddSegment and what a frame does in UpdateCore. Sprites are drawn through GetImage,
 * which keeps one image per atlas until Dispose.
 */
#include "core/game/finger_traces/finger_trace.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Platform::BlendingFactor;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

FingerTrace::FingerTrace() = default;

// Defined here and not in the header, where Image is only forward-declared: destroying the map of
// unique_ptr needs the complete type.
FingerTrace::~FingerTrace() = default;

void FingerTrace::Dispose(bool disposing) {
    if (disposing) {
        for (auto& [name, image] : images_) {
            image->Dispose();
        }
        images_.clear();
    }
    FrameworkTypes::Dispose(disposing);
}

void FingerTrace::Append(Vector point) {
    if (!stroking_) {
        // Reset clears stroking_, so the flag must be set after it.
        Reset();
        stroking_ = true;
    } else {
        AddSegment(previous_.x, previous_.y, point.x, point.y);
    }
    // Also stored for the first sample, which gives the second one its start: samples A, B, C lead
    // to the segments A-B and B-C.
    previous_ = point;
    RefreshSnapshot();
}

void FingerTrace::Update(float dt) {
    for (FingerTraceSegment& segment : segments_) {
        segment.Life -= dt;
    }
    // Only the run at the oldest end goes: a younger segment that expired first waits behind an
    // older one still alive.
    const auto firstAlive =
        std::find_if(segments_.begin(), segments_.end(), [](const FingerTraceSegment& s) { return s.Life > 0; });
    // With no segment alive firstAlive is the end and the whole list goes; with the oldest alive
    // the range is empty.
    segments_.erase(segments_.begin(), firstAlive);
    // Runs after the removal, so the derived class sees only what is left of the list.
    UpdateCore(dt);
    RefreshSnapshot();
}

void FingerTrace::RefreshSnapshot() {
    snapshotStale_ = true;
}

void FingerTrace::Reset() {
    stroking_ = false;
    segments_.clear();
    ResetCore();
    RefreshSnapshot();
}

const FingerTraceSnapshot& FingerTrace::CurrentSnapshot() {
    if (snapshotStale_) {
        snapshot_.points_.clear();
        snapshot_.sprites_.clear();
        BuildSnapshot(snapshot_.points_, snapshot_.sprites_);
        // Cleared only after the build, so a build that throws leaves the snapshot stale and the
        // next read tries again.
        snapshotStale_ = false;
    }
    return snapshot_;
}

FingerTraceSnapshot FingerTrace::get_Snapshot() {
    return CurrentSnapshot();
}

void FingerTrace::Draw() {
    DrawSpritePoses(CurrentSnapshot().Sprites(), true);
    RestoreRendererState();
}

void FingerTrace::DrawSpritePoses(const std::vector<FingerTraceSpritePose>& poses, bool skipTransparent) {
    // Without this flag a leading Alpha pose would match the initial value of last and draw with
    // whatever blending was set before.
    bool first = true;
    FingerTraceBlendMode last = FingerTraceBlendMode::Alpha;
    for (const FingerTraceSpritePose& pose : poses) {
        // Written as a negation so that a NaN alpha is skipped too.
        if (skipTransparent && !(pose.Alpha > 0)) {
            continue;
        }
        if (first || pose.BlendMode != last) {
            SetBlendMode(pose.BlendMode);
            last = pose.BlendMode;
            first = false;
        }
        DrawSpritePose(pose);
    }
}

void FingerTrace::SetBlendMode(FingerTraceBlendMode mode) {
    if (mode == FingerTraceBlendMode::Additive) {
        Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::One);
    } else {
        Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    }
}

void FingerTrace::RestoreRendererState() {
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
}

Vector FingerTrace::AverageOfLatest(std::vector<Vector>& directions, std::size_t window) {
    if (directions.size() > window) {
        // Trims the caller's own list, which keeps it from growing through a long stroke: of 12
        // directions with a window of 10, the first 2 go.
        directions.erase(directions.begin(), directions.end() - static_cast<std::ptrdiff_t>(window));
    }
    if (directions.empty()) {
        return Vector();
    }
    Vector sum;
    for (const Vector& d : directions) {
        sum.x += d.x;
        sum.y += d.y;
    }
    const float count = static_cast<float>(directions.size());
    return Vector(sum.x / count, sum.y / count);
}

Image& FingerTrace::GetImage(std::string_view resourceName) {
    if (const auto found = images_.find(resourceName); found != images_.end()) {
        return *found->second;
    }
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resourceName, -1);
    image->DoRestoreCutTransparency();
    image->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    // Taken before the move: the image itself stays where it is on the heap, so the reference
    // holds until Dispose clears the map. If loading throws, nothing is stored and a later call
    // tries again.
    Image& kept = *image;
    images_.emplace(std::string(resourceName), std::move(image));
    return kept;
}

void FingerTrace::DrawSpritePose(const FingerTraceSpritePose& pose) {
    Image& image = GetImage(pose.TextureResourceName);
    // One image serves all poses of its atlas, so each field that differs between poses must be
    // set again before each draw.
    image.SetDrawQuad(pose.QuadIndex);
    image.anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    image.x = pose.Position.x;
    image.y = pose.Position.y;
    image.rotation = pose.Rotation;
    image.scaleX = pose.Scale;
    image.scaleY = pose.Scale;
    image.translateY = pose.TranslateY;
    image.color = Framework::Core::RGBAColor(1, 1, 1, pose.Alpha);
    image.Draw();
}

} // namespace Vinesnap::GameMain
