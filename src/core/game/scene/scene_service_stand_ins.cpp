#include "core/game/scene/scene_service_stand_ins.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/image.hpp"

#include <stdexcept>

namespace Vinesnap::GameMain {

namespace {

std::vector<MawbitSkinDefinition>& Skins() {
    static std::vector<MawbitSkinDefinition> skins;
    return skins;
}

} // namespace

int MawbitSkinRegistry::GetSelectedSkinIndex() {
    const int selected =
        Framework::Core::Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT);
    return selected >= 0 && selected <= SkinCount() ? selected : 0;
}

int MawbitSkinRegistry::SkinCount() {
    return static_cast<int>(Skins().size());
}

const MawbitSkinDefinition& MawbitSkinRegistry::GetXmlSkinDefinition(int index) {
    if (index < 1 || index > SkinCount()) {
        throw std::out_of_range("Skin index " + std::to_string(index) + " names no manifest skin.");
    }
    return Skins()[static_cast<std::size_t>(index - 1)];
}

void MawbitSkinRegistry::SetSkinsForTesting(std::vector<MawbitSkinDefinition> skins) {
    Skins() = std::move(skins);
}

std::string MawbitSoundResolver::ResolveSoundResource(const MawbitSkinDefinition* skin, std::string_view genericName) {
    (void)skin;
    return std::string(genericName);
}

std::unique_ptr<ITargetAnimationBackend>
TargetAnimationBackendFactory::CreateForTarget(int targetType, bool night, bool christmas, bool januaryLook,
                                               bool januaryGreeting, bool fizzworkTheme) {
    (void)targetType;
    (void)night;
    (void)christmas;
    (void)januaryLook;
    (void)januaryGreeting;
    (void)fizzworkTheme;
    return nullptr;
}

TargetContext::TargetContext(std::unique_ptr<ITargetAnimationBackend> backend,
                             std::unique_ptr<Framework::Visual::BaseElement> ownElement,
                             std::unique_ptr<Framework::Visual::Image> support, float baseScaleX, float baseScaleY,
                             int blinkCadence, int idleCadence)
    : BaseScaleX(baseScaleX), BaseScaleY(baseScaleY), BlinkCadence(blinkCadence), IdleCadence(idleCadence),
      backend_(std::move(backend)), ownElement_(std::move(ownElement)), support_(std::move(support)) {
    element_ = backend_ != nullptr ? backend_->RootElement() : ownElement_.get();
}

TargetContext::~TargetContext() = default;

TutorialPromptLoader::TutorialPromptLoader(TutorialDirector& tutorialDirector, TutorialSignTints& tints,
                                           std::string currentMapName, std::string currentLanguageCode,
                                           bool levelTwoParts, float scale, float xOffset, float yOffset, float extraX,
                                           float extraY)
    : director(tutorialDirector), mapName(std::move(currentMapName)), languageCode(std::move(currentLanguageCode)),
      twoParts(levelTwoParts), origin(xOffset + extraX, yOffset + extraY) {
    (void)tints;
    (void)scale;
}

void TutorialPromptLoader::LoadAll(const std::vector<pugi::xml_node>& elements, bool skipInvalid) {
    (void)skipInvalid;
    director.promptCount = elements.size();
}

std::unique_ptr<FingerTrace> FingerTraceFactory::Create(int kind) {
    (void)kind;
    return nullptr;
}

} // namespace Vinesnap::GameMain
