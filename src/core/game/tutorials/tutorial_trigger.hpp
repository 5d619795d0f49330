#pragma once

#include "core/game/tutorials/tutorial_area.hpp"
#include "core/game/tutorials/tutorial_event.hpp"
#include "core/game/tutorials/tutorial_subject.hpp"

#include <optional>
#include <ostream>
#include <string_view>

namespace Vinesnap::GameMain {

// When a prompt starts: its event, optionally the area a body of its subject must be in, and the
// subject.
struct TutorialTrigger {
    TutorialEvent Event = TutorialEvent::Start;
    std::optional<TutorialArea> Area;
    TutorialSubject Subject = TutorialSubject::Any;

    // The showOn, inArea and subject texts (none when absent) of a level whose two-parts flag is
    // given. Checked in this order: the event ("start" when absent), the area, the subject;
    // candyMoved needs an area (error on "inArea" with an empty value); left and right need a
    // two-part level (error on "subject").
    static TutorialTrigger Parse(std::optional<std::string_view> showOn, std::optional<std::string_view> inArea,
                                 std::optional<std::string_view> subject, bool twoParts, std::string_view source);

    bool operator==(const TutorialTrigger&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TutorialTrigger& trigger);

} // namespace Vinesnap::GameMain
