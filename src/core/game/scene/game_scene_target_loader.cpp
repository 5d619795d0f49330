// The mascot (`target`): its skin, its platform, its animation back-end and its place.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/seasonal/special_events.hpp"


namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float SkinBackendScale = 1.73f;
constexpr float JanuaryPlatformDrop = 100.0f;

} // namespace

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

    int skin = MawbitSkinRegistry::GetSelectedSkinIndex();
    if (record.targetType >= 1 && record.targetType <= MawbitSkinRegistry::SkinCount() + 1) {
        skin = record.targetType - 1;
    }
    const bool januaryLook = skin == 0 && SpecialEvents::IsJanuary();
    const bool januaryGreeting = Targets.empty() && januaryLook && !NightLevel && root_.GreetingPending;
    const bool fizzworkTheme = MenuTheme::get_Active() == MenuStyle::Fizzwork;

    std::unique_ptr<Image> support = MakeSupport(ResolveSupport(root_.CurrentPack, januaryLook, fizzworkTheme));
    std::unique_ptr<ITargetAnimationBackend> backend = TargetAnimationBackendFactory::CreateForTarget(
        record.targetType, NightLevel, SpecialEvents::IsXmas(), januaryLook, januaryGreeting, fizzworkTheme);
    const float targetScale = backend != nullptr && backend->IsFlashXml() ? SkinBackendScale : 1.0f;

    // Without a back-end a plain element stands where the mascot stands, with its mouth's box.
    std::unique_ptr<Framework::Helpers::GameObject> standIn;
    BaseElement* mascot = backend != nullptr ? backend->RootElement() : nullptr;
    if (mascot == nullptr) {
        standIn = std::make_unique<Framework::Helpers::GameObject>();
        const int w = standIn->width;
        const int h = standIn->height;
        standIn->boundingBox = Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
                                   ? Framework::Core::Rectangle(static_cast<float>(w / 2 - 50),
                                                                static_cast<float>(h / 2 + 10), 75.0f, 3.0f)
                                   : Framework::Core::Rectangle(static_cast<float>(w / 2 - 56),
                                                                static_cast<float>(h / 2 + 30), 108.0f, 2.0f);
        standIn->anchor = Centre;
        mascot = standIn.get();
    }
    mascot->scaleX = targetScale;
    mascot->scaleY = targetScale;
    mascot->x = record.position.x;
    mascot->y = record.position.y;
    support->x = record.position.x;
    support->y = record.position.y + (januaryLook ? JanuaryPlatformDrop : 0.0f);
    if (backend != nullptr) {
        backend->Initialize(this);
    }

    const int idleCadence = Framework::Core::MathHelper::RND_RANGE(5, 20);
    Targets.push_back(std::make_unique<TargetContext>(std::move(backend), std::move(standIn), std::move(support),
                                                      targetScale, targetScale, 3, idleCadence));
    // The greeting the flag asks for is the mascot's to play; the flag is used up by the first load.
    root_.GreetingPending = false;

    const TargetContext& first = *Targets.front();
    Support = first.Support();
    TargetScaleX = first.BaseScaleX;
    TargetScaleY = first.BaseScaleY;
}

} // namespace Vinesnap::GameMain
