/*
 * Reads a trigger from three attribute texts, then checks the rules that join them. Each text
 * present goes to the parser of its own type, so a malformed value is reported before a rule
 * between attributes is tested. The stream operator writes a trigger as text, with the subject as
 * its number: Left appears as 2.
 */
#include "core/game/tutorials/tutorial_trigger.hpp"

#include "core/game/tutorials/tutorial_values.hpp"

namespace Vinesnap::GameMain {

TutorialTrigger TutorialTrigger::Parse(std::optional<std::string_view> showOn, std::optional<std::string_view> inArea,
                                       std::optional<std::string_view> subject, bool twoParts,
                                       std::string_view source) {
    TutorialTrigger trigger;
    trigger.Event = showOn ? TutorialEvents::Parse(showOn, source, "showOn") : TutorialEvent::Start;
    if (inArea) {
        trigger.Area = TutorialArea::Parse(inArea, source, "inArea");
    }
    trigger.Subject = TutorialSubjects::Parse(subject, source, "subject");
    if (trigger.Event == TutorialEvent::CandyMoved && !trigger.Area) {
        throw TutorialValues::Invalid(source, "inArea", std::string_view());
    }
    // The subject text is present here, since an absent one parses as Any, so the error can quote
    // it.
    if ((trigger.Subject == TutorialSubject::Left || trigger.Subject == TutorialSubject::Right) && !twoParts) {
        throw TutorialValues::Invalid(source, "subject", subject);
    }
    return trigger;
}

std::ostream& operator<<(std::ostream& out, const TutorialTrigger& trigger) {
    out << "TutorialTrigger { Event = " << TutorialEvents::Name(trigger.Event) << ", Area = ";
    if (trigger.Area) {
        out << *trigger.Area;
    } else {
        out << "none";
    }
    return out << ", Subject = " << static_cast<int>(trigger.Subject) << " }";
}

} // namespace Vinesnap::GameMain
