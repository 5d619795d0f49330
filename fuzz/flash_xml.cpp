// Feeds arbitrary text to the Flash-XML importer: it must answer a definition or an
// InvalidDataError, never crash. A definition is then built into a stage on a small texture and
// every root id is played for a while, as an effect or the mascot would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace {

using namespace Vinesnap::Framework;

Visual::Texture2D& Art() {
    static const std::unique_ptr<Visual::Texture2D> texture = [] {
        auto made = Visual::Texture2D::InitWithHandle(nullptr, 256, 256);
        made->SetQuadsCapacity(4);
        for (int i = 0; i < 4; ++i) {
            made->SetQuadAt(Core::Rectangle(static_cast<float>(i) * 64, 0, 64, 32), i);
        }
        return made;
    }();
    return *texture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Visual::FlashXmlTargetAnimationBackend;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Visual::FlashXmlAnimationDefinition definition;
    try {
        definition = Visual::FlashXmlImporter::ParseText(text);
    } catch (const Core::InvalidDataError&) {
        return 0;
    }
    if (definition.RootTimelineDurations.size() != definition.RootTimelines.size()) {
        __builtin_trap();
    }
    Visual::Image::SetTextureSource([](std::string_view) { return &Art(); });
    Visual::FlashXmlStageRoot stage;
    FlashXmlTargetAnimationBackend::PartsList parts;
    const int loopId = definition.RootTimelines.empty() ? -1 : definition.RootTimelines.begin()->first;
    FlashXmlTargetAnimationBackend::BuildParts(definition, stage, parts, loopId, -1);
    FlashXmlTargetAnimationBackend::BuildRootTimelines(definition, stage, loopId, -1);
    if (parts.size() != definition.Parts.size()) {
        __builtin_trap();
    }
    for (const auto& [id, root] : definition.RootTimelines) {
        FlashXmlTargetAnimationBackend::PlayTimeline(parts, id);
        FlashXmlTargetAnimationBackend::PlayRootTimeline(stage, id);
        for (int step = 0; step < 8; ++step) {
            stage.Update(0.1f);
        }
    }
    stage.Dispose();
    Visual::Image::SetTextureSource(nullptr);
    return 0;
}
