/*
 * Builds the freeze button from its atlas picture and lays a Flash-XML animation over it as a
 * child. Create needs the atlas and gives up without it, while AttachAnimation may fail and leave
 * a working button. ShowFrozen then changes the picture and, when an animation is attached, starts
 * the matching timelines on the parts and on the stage. The animation and parts members are
 * borrowed pointers into the child tree, so they are set and cleared together.
 */
#include "core/game/objects/pause_switcher.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <exception>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;
using Framework::Visual::FlashXmlImporter;
using Framework::Visual::FlashXmlStageRoot;
using Framework::Visual::Image;
using Backend = Framework::Visual::FlashXmlTargetAnimationBackend;
namespace Diagnostics = Framework::Diagnostics;

namespace {

constexpr std::string_view LogCategory = "Game.PauseSwitcher";
constexpr std::string_view Atlas = "obj_pause";
constexpr int AdditiveBlending = 2;

struct PauseSwitcherLog {
    static constexpr Diagnostics::LogMessage<std::string_view> AnimationUnavailable{
        "AnimationUnavailable", 1, Diagnostics::LogLevel::Warning,
        "The pause switcher's animation '{File}' could not be read; the switcher only changes its picture"};
};

} // namespace

PauseSwitcher::PauseSwitcher() = default;

PauseSwitcher::~PauseSwitcher() = default;

std::unique_ptr<PauseSwitcher> PauseSwitcher::Create(float px, float py, std::string_view animationFile) {
    auto switcher = std::make_unique<PauseSwitcher>();
    try {
        switcher->InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, Atlas, RunningQuad);
        return nullptr;
    }
    switcher->SetDrawQuad(RunningQuad);
    switcher->x = px;
    switcher->y = py;
    switcher->AttachAnimation(animationFile);
    return switcher;
}

void PauseSwitcher::AttachAnimation(std::string_view animationFile) {
    // Parts are collected locally and moved into the member once both build steps have succeeded,
    // so a failure halfway does not leave a partial list in use.
    std::vector<Framework::Visual::FlashXmlImage*> built;
    try {
        const std::filesystem::path path = Vinesnap::Helpers::ContentPaths::GetContentRootAbsolute() /
                                           Vinesnap::Helpers::ContentPaths::AnimationsPath / std::string(animationFile);
        const auto& definition = FlashXmlImporter::ParseFile(path.string());
        auto stage = std::make_unique<FlashXmlStageRoot>();
        stage->InitWithTexture(Image::TextureForResource(Atlas));
        stage->SetDrawQuad(RunningQuad);
        // The stage has a picture of its own only because it is an image too; a fully transparent
        // colour hides it, and with childsInheritColor off the parts keep their own colours.
        stage->color = Framework::Core::RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
        stage->childsInheritColor = false;
        stage->width = Framework::Core::RoundHalfEvenToInt(definition.Width);
        stage->height = Framework::Core::RoundHalfEvenToInt(definition.Height);
        // The stage's top left corner is put on the switcher's centre, so the animation's
        // coordinates count from that centre.
        stage->anchor = AnchorLeft | AnchorTop;
        stage->parentAnchor = AnchorHCenter | AnchorVCenter;
        stage->blendingMode = AdditiveBlending;
        // Stays hidden until the first ShowFrozen, so a fresh switcher shows just its running
        // picture.
        stage->visible = false;
        Backend::BuildParts(definition, *stage, built, -1, -1);
        Backend::BuildRootTimelines(definition, *stage, -1, -1);
        // The raw pointer is taken before the stage is moved into the child list, which leaves the
        // unique_ptr empty.
        animation = stage.get();
        parts = std::move(built);
        AddChildwithID(std::move(stage), 0);
    } catch (const std::exception& error) {
        Diagnostics::Log::For(LogCategory).Write(PauseSwitcherLog::AnimationUnavailable, error, animationFile);
        // The members may already be set if adding the child is what failed; clearing both keeps
        // ShowFrozen from using a stage that was not kept.
        animation = nullptr;
        parts.clear();
    }
}

void PauseSwitcher::ShowFrozen(bool frozen) {
    // The picture changes before the animation test, so the state shows even without an animation.
    SetDrawQuad(frozen ? FrozenQuad : RunningQuad);
    if (animation == nullptr) {
        return;
    }
    const int id = frozen ? FreezeAnimation : ThawAnimation;
    animation->visible = true;
    Backend::PlayTimeline(parts, id);
    Backend::PlayRootTimeline(*animation, id);
}

void PauseSwitcher::Dispose(bool disposing) {
    if (disposing) {
        // Drops the borrowed pointers before the base class disposes of the elements they refer
        // to.
        parts.clear();
        animation = nullptr;
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
