/*
 * Decides which back-end a mascot gets and builds it. The number read from the level element goes
 * through EffectiveSkinIndex, which yields a skin index, and CreateForTarget turns that index into
 * an object. Index 0 leads straight to the classic back-end, which also serves as the fallback
 * when a manifest skin fails to build.
 */
#include "core/game/mascot/target_animation_backend_factory.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <pugixml.hpp>

#include <exception>

namespace Vinesnap::GameMain {

namespace {

struct TargetAnimationBackendFactoryLog {
    static constexpr std::string_view Category = "Content.Resources";

    // Carries the failure.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view> SkinFallback{
        "SkinFallback", 1678362119, Framework::Diagnostics::LogLevel::Warning,
        "The Mawbit skin '{SkinId}' could not be built; the classic Mawbit stands in"};
};

} // namespace

int TargetAnimationBackendFactory::ReadTargetType(const pugi::xml_node& target) {
    int targetType = 0;
    const pugi::xml_attribute attribute = target.attribute("targetType");
    // The failure branch returns a literal 0, so the result doesn't depend on what a failed parse
    // leaves in targetType. EffectiveSkinIndex reads 0 as no forced skin.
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
        // Looked up outside the try because the handler still needs definition.Id for its warning.
        // After that warning control falls out of the block to the classic return below.
        const MawbitSkinDefinition& definition = MawbitSkinRegistry::GetXmlSkinDefinition(skin);
        try {
            return std::make_unique<FlashXmlTargetAnimationBackend>(definition);
        } catch (const std::exception& error) {
            // A level without its mascot cannot be won: the classic one stands in.
            Framework::Diagnostics::Log::For(TargetAnimationBackendFactoryLog::Category)
                .Write(TargetAnimationBackendFactoryLog::SkinFallback, error, definition.Id);
        }
    }
    return std::make_unique<OriginalTargetAnimationBackend>(nightLevel, christmas, january, januaryGreetingPending,
                                                            fizzworkTheme);
}

} // namespace Vinesnap::GameMain
