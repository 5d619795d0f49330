/*
 * Gives the scene a prompt loader that passes on only the number of prompts, and a trail factory
 * that makes no trail.
 */
#include "core/game/scene/scene_service_stand_ins.hpp"

namespace Vinesnap::GameMain {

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
    // Sets the count instead of adding to it, and counts elements without looking inside them.
    director.promptCount = elements.size();
}

std::unique_ptr<FingerTrace> FingerTraceFactory::Create(int kind) {
    (void)kind;
    // Null for every kind, so callers have to work without a trail.
    return nullptr;
}

} // namespace Vinesnap::GameMain
