/*
 * Matches a subject attribute by exact comparison, without trimming or case folding, so "Left" or
 * " left" reaches the throw that quotes the text. An absent attribute is treated like "any".
 */
#include "core/game/tutorials/tutorial_subject.hpp"

#include "core/game/tutorials/tutorial_values.hpp"

namespace Vinesnap::GameMain {

TutorialSubject TutorialSubjects::Parse(std::optional<std::string_view> text, std::string_view source,
                                        std::string_view attribute) {
    if (!text || *text == "any") {
        return TutorialSubject::Any;
    }
    if (*text == "primary") {
        return TutorialSubject::Primary;
    }
    if (*text == "left") {
        return TutorialSubject::Left;
    }
    if (*text == "right") {
        return TutorialSubject::Right;
    }
    throw TutorialValues::Invalid(source, attribute, text);
}

} // namespace Vinesnap::GameMain
