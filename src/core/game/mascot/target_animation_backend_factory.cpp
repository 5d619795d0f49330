#include "core/game/mascot/target_animation_backend_factory.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <pugixml.hpp>

namespace Vinesnap::GameMain {

int TargetAnimationBackendFactory::ReadTargetType(const pugi::xml_node& target) {
    int targetType = 0;
    const pugi::xml_attribute attribute = target.attribute("targetType");
    if (!attribute || !Vinesnap::Helpers::ParsingHelpers::TryParseInt(attribute.value(), targetType)) {
        return 0;
    }
    return targetType;
}

int TargetAnimationBackendFactory::EffectiveSkinIndex(int targetType) {
    const int selected = MawbitSkinRegistry::GetSelectedSkinIndex();
    // Compared without the count + 1 that could overflow for a huge count.
    if (targetType > 0 && targetType - 1 <= MawbitSkinRegistry::Count()) {
        return targetType - 1;
    }
    return selected;
}

std::unique_ptr<ITargetAnimationBackend> TargetAnimationBackendFactory::CreateForTarget(int targetType, bool nightLevel,
                                                                                        bool christmas, bool january,
                                                                                        bool januaryGreetingPending,
                                                                                        bool fizzworkTheme) {
    const int skin = EffectiveSkinIndex(targetType);
    if (skin != 0) {
        return std::make_unique<FlashXmlTargetAnimationBackend>(MawbitSkinRegistry::GetXmlSkinDefinition(skin));
    }
    return std::make_unique<OriginalTargetAnimationBackend>(nightLevel, christmas, january, januaryGreetingPending,
                                                            fizzworkTheme);
}

} // namespace Vinesnap::GameMain
