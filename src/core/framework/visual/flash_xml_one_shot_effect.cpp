/*
 * Builds a short-lived animated stage from a definition parsed once, and hands it to a pool. Each
 * spawn creates the stage and its parts, starts the parts' timelines, makes sure the stage has a
 * timeline of the same id, and then gives the stage away and starts that timeline. The stage's
 * timeline decides how long the instance lasts, as the pool is its delegate. Spawns share the
 * definition and the set of ids already warned about.
 */
#include "core/framework/visual/flash_xml_one_shot_effect.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"

#include <algorithm>
#include <exception>

namespace Vinesnap::Framework::Visual {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using Backend = FlashXmlTargetAnimationBackend;

namespace {

struct OneShotLog {
    static constexpr LogMessage<int, std::string_view, float> NoRootTimeline{
        "NoRootTimeline", 1, LogLevel::Warning,
        "Flash effect '{Texture}' has no root timeline {Id}; it ends after its longest part timeline ({Seconds} s)"};
    static constexpr LogMessage<int, std::string_view> SpawnFailed{
        "SpawnFailed", 2, LogLevel::Error, "Flash effect {Id} of '{Texture}' could not be built; it was not shown"};
};

Diagnostics::Logger EffectLog() {
    return Log::For("Visual.FlashXml");
}

} // namespace

FlashXmlOneShotEffect::FlashXmlOneShotEffect(std::string_view fileName, std::string textureResourceName,
                                             bool centerOnSpawn)
    : TextureResourceName(std::move(textureResourceName)), CenterOnSpawn(centerOnSpawn) {
    const std::filesystem::path path =
        Vinesnap::Helpers::ContentPaths::GetContentRootAbsolute() / "images" / "animations" / std::string(fileName);
    // The path string is the importer's cache key, so effects made from the same file share one
    // definition. The pointer stays valid because the importer keeps that definition.
    Definition = &FlashXmlImporter::ParseFile(path.string());
    StageAnchor = ResolveStageAnchor(*Definition);
}

// Looks at the first part alone. Without a position keyframe there, a stage of 200 by 100 gives
// (100, 50).
Core::Vector FlashXmlOneShotEffect::ResolveStageAnchor(const FlashXmlAnimationDefinition& definition) {
    if (!definition.Parts.empty()) {
        for (const auto& [id, timeline] : definition.Parts.front().Timelines) {
            if (!timeline.Pos.empty()) {
                return Core::Vector(timeline.Pos.front().X, timeline.Pos.front().Y);
            }
        }
    }
    return Core::Vector(definition.Width / 2, definition.Height / 2);
}

void FlashXmlOneShotEffect::SpawnInto(AnimationsPool& parent, float x, float y, int id, float rotation) {
    std::unique_ptr<FlashXmlStageRoot> stage;
    Backend::PartsList parts;
    // Nothing reaches the pool inside this block, so if a step throws, the half-built stage is
    // simply destroyed with the parts added to it.
    try {
        stage = std::make_unique<FlashXmlStageRoot>();
        stage->InitWithTexture(Image::TextureForResource(TextureResourceName));
        stage->SetDrawQuad(0);
        stage->color = Core::RGBAColor(0, 0, 0, 0);
        stage->childsInheritColor = false;
        if (CenterOnSpawn) {
            stage->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
            stage->parentAnchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
        } else {
            stage->useCustomAnchor = true;
            stage->customAnchorX = StageAnchor.x;
            stage->customAnchorY = StageAnchor.y;
        }
        // Set after the quad is chosen, so that the design size is the one that remains.
        stage->width = Core::RoundHalfEvenToInt(Definition->Width);
        stage->height = Core::RoundHalfEvenToInt(Definition->Height);
        stage->x = x;
        stage->y = y;
        stage->rotation = rotation;
        // With -1 for both loop ids no timeline repeats, and the parts start out hidden until
        // PlayTimeline below shows those that have the id.
        Backend::BuildParts(*Definition, *stage, parts, -1, -1);
        Backend::BuildRootTimelines(*Definition, *stage, -1, -1);
    } catch (const std::exception& error) {
        EffectLog().Write(OneShotLog::SpawnFailed, error, id, TextureResourceName);
        return;
    }
    Backend::PlayTimeline(parts, id);
    if (stage->GetTimeline(id) == nullptr) {
        // Nothing else would ever end this instance: it lasts as long as its longest part.
        float longest = 0;
        for (const FlashXmlImage* part : parts) {
            if (const Timeline* timeline = part->GetTimeline(id)) {
                longest = std::max(longest, timeline->length);
            }
        }
        // Inserting succeeds once per id, so repeated spawns of this effect warn a single time.
        if (warnedIds_.insert(id).second) {
            EffectLog().Write(OneShotLog::NoRootTimeline, id, TextureResourceName, longest);
        }
        auto driver = std::make_unique<Timeline>(3, Timeline::LoopNone);
        // A keyframe without actions serves as a plain delay. If no part has the id either, the
        // delay is 0.
        driver->AddKeyFrame(KeyFrame::MakeAction({}, longest));
        stage->AddTimelinewithID(std::move(driver), id);
    }
    // The timeline exists by now, from the file or from the branch above. The delegate is set
    // before playing starts, so the end cannot be missed.
    stage->GetTimeline(id)->delegate = &parent;
    // Added before its timeline starts, so that the pool hears even an end at time 0.
    FlashXmlStageRoot& placed = *stage;
    // Ownership passes to the pool here, which is why the reference was taken beforehand.
    parent.AddChildwithID(std::move(stage), -1);
    Backend::PlayRootTimeline(placed, id);
}

} // namespace Vinesnap::Framework::Visual
