/*
 * Builds a centred, wrapped label from a localization key and, when a mover is attached, moves the
 * label with it on each update. The font is looked up before anything is made, so a missing one
 * costs no half-built text.
 */
#include "core/game/tutorials/tutorial_text.hpp"

#include "core/common/localization_manager.hpp"
#include "core/framework/language_helper.hpp"

#include <pugixml.hpp>

namespace Vinesnap::GameMain {

using Framework::LanguageHelper;

TutorialText::TutorialText() = default;

TutorialText::~TutorialText() = default;

std::unique_ptr<TutorialText> TutorialText::Create(const pugi::xml_node& element, float x, float y, float wrapWidth) {
    Framework::Visual::FontGeneric* font = Framework::Visual::Text::FindFont("small_font");
    if (font == nullptr) {
        return nullptr;
    }
    auto text = std::make_unique<TutorialText>();
    text->InitWithFont(font);
    text->x = x;
    text->y = y;
    text->alignment = Framework::Visual::TextAlignCenter;
    const std::string shown = Helpers::LocalizationManager::GetString(
        element.attribute("text").value(), LanguageHelper::ToCode(LanguageHelper::get_CurrentLanguage()));
    text->SetStringandWidth(shown, wrapWidth);
    return text;
}

void TutorialText::Update(float dt) {
    Text::Update(dt);
    // Runs after the base update, so the mover's position and angle are the values left in place
    // for this frame.
    if (mover) {
        mover->Update(dt);
        x = mover->pos.x;
        y = mover->pos.y;
        rotation = mover->angle;
    }
}

} // namespace Vinesnap::GameMain
