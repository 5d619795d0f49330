#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vinesnap::GameMain {

// Which candy body a prompt waits for: any, the first candy of the scene (with both its halves),
// or the left or the right half of a two-part candy.
enum class TutorialSubject : std::int32_t {
    Any = 0,
    Primary = 1,
    Left = 2,
    Right = 3,
};

class TutorialSubjects {
public:
    TutorialSubjects() = delete;

    // Absent or "any" gives Any; "primary", "left" and "right" (exactly) the others; any other text
    // is a TutorialDataError on the attribute.
    static TutorialSubject Parse(std::optional<std::string_view> text, std::string_view source,
                                 std::string_view attribute);
};

} // namespace Vinesnap::GameMain
