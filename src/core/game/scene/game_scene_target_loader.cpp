// The mascot (`target`): its skin, its platform, its animation back-end and its place.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/mascot/mawbit_skin_definition.hpp"
#include "core/game/mascot/target_animation_backend_factory.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/scene/level_load_log.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <exception>

namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

// Loads a mascot in one pass: it picks the look, creates the animation back-end, places mascot and
// platform, sets the mouth's box and stores everything in a TargetContext. The greeting flag in
// root_ is used up by the first target element, even if its mascot fails to load. The scene's own
// Support and scale fields always mirror the first entry of Targets, whichever mascot was loaded
// last.
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float SkinBackendScale = 1.73f;
constexpr float JanuaryPlatformDrop = 100.0f;

} // namespace

// The platform is returned even when its picture cannot be had, so the caller never gets null. The
// texture is looked at only after TryPicture has succeeded.
std::unique_ptr<Image> GameScene::MakeSupport(const SupportArt& art) {
    auto support = std::make_unique<Image>();
    // A quad the atlas does not have is the first one.
    if (TryPicture(*support, art.resource, 0) && support->texture->HasQuad(art.quad)) {
        support->SetDrawQuad(art.quad);
    }
    support->DoRestoreCutTransparency();
    support->anchor = Centre;
    return support;
}

void GameScene::LoadTarget(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY) {
    const TargetRecord record =
        TargetRecord::Read(element, LevelTransform::For(scale, offsetX, offsetY, extraX, extraY));

    const int targetType = TargetAnimationBackendFactory::ReadTargetType(element);
    // The January look belongs to skin index 0 alone; other skins keep their look in that month.
    const bool januaryLook =
        TargetAnimationBackendFactory::EffectiveSkinIndex(targetType) == 0 && SpecialEvents::IsJanuary();
    const bool januaryGreeting = Targets.empty() && januaryLook && !NightLevel && root_.GreetingPending;
    const bool fizzworkTheme = MenuTheme::get_Active() == MenuStyle::Fizzwork;

    std::unique_ptr<ITargetAnimationBackend> backend;
    try {
        backend = TargetAnimationBackendFactory::CreateForTarget(targetType, NightLevel, SpecialEvents::IsXmas(),
                                                                 januaryLook, januaryGreeting, fizzworkTheme);
    } catch (const std::exception& error) {
        // A mascot whose art cannot be had is left out; the rest of the level still loads.
        LevelLoadLog::Logger().Write(LevelLoadLog::PictureMissing, "target", error.what());
    }
    // This raw pointer stays valid when the back-end is moved into the context below, because only
    // the owning pointer moves, not the object.
    BaseElement* mascot = backend != nullptr ? backend->RootElement() : nullptr;
    if (mascot == nullptr) {
        // Clearing the flag here keeps a later mascot in the level from greeting in place of the
        // one that failed.
        root_.GreetingPending = false;
        return;
    }
    std::unique_ptr<Image> support = MakeSupport(ResolveSupport(root_.CurrentPack, januaryLook, fizzworkTheme));

    const float targetScale = backend->Kind() == TargetAnimationBackendKind::FlashXml ? SkinBackendScale : 1.0f;
    mascot->scaleX = targetScale;
    mascot->scaleY = targetScale;
    mascot->x = record.position.x;
    mascot->y = record.position.y;
    support->x = record.position.x;
    // A January mascot at y 500 gets its platform at 600; otherwise both share the same place.
    support->y = record.position.y + (backend->IsJanuaryVariant() ? JanuaryPlatformDrop : 0.0f);
    // The mouth's box within the mascot's picture.
    Framework::Helpers::GameObject& mouth = TargetGameObject(*mascot);
    const int w = mouth.width;
    const int h = mouth.height;
    // The halves are whole-number divisions. For a 200 by 200 picture the mobile box starts at
    // (50, 110) and measures 75 by 3, and the other one starts at (44, 130) and measures 108 by 2.
    mouth.boundingBox =
        Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
            ? Framework::Core::Rectangle(static_cast<float>(w / 2 - 50), static_cast<float>(h / 2 + 10), 75.0f, 3.0f)
            : Framework::Core::Rectangle(static_cast<float>(w / 2 - 56), static_cast<float>(h / 2 + 30), 108.0f, 2.0f);
    // Called once the mascot has its scale, place and mouth box, so the back-end can rely on them.
    backend->Initialize(this);

    auto target = std::make_unique<TargetContext>(3, Framework::Core::MathHelper::RND_RANGE(5, 20));
    target->Backend = std::move(backend);
    target->RootElement = mascot;
    target->SupportImage = std::move(support);
    target->BaseScaleX = targetScale;
    target->BaseScaleY = targetScale;
    // Worked out before the push, which empties the local pointer, and through target because
    // backend has already been moved from.
    const bool ownGreeting = target->Backend->Kind() == TargetAnimationBackendKind::FlashXml &&
                             target->Backend->SkinDefinition() != nullptr &&
                             target->Backend->SkinDefinition()->StartWithGreeting;
    Targets.push_back(std::move(target));
    // The greeting is scheduled once, by the first mascot; a skin that greets on its own needs none.
    if (root_.GreetingPending && !NightLevel && !ownGreeting) {
        ScheduleForAttempt([this] { Selector_showGreeting(); }, GreetingDelay);
    }
    root_.GreetingPending = false;

    const TargetContext& first = *Targets.front();
    // A borrowed pointer: the image belongs to the first TargetContext and goes when that does.
    Support = first.SupportImage.get();
    TargetScaleX = first.BaseScaleX;
    TargetScaleY = first.BaseScaleY;
}

// The cast is unchecked, so a new back-end must keep to this rule about its root element.
Framework::Helpers::GameObject& GameScene::TargetGameObject(BaseElement& root) {
    // Both back-ends root their mascot in a game object, whose box the scene sets and tests.
    return static_cast<Framework::Helpers::GameObject&>(root);
}

} // namespace Vinesnap::GameMain
