#pragma once

namespace Vinesnap::Framework::Platform {

// What a press on a playing movie does: the host resumes a paused movie and skips a playing one.
enum class MoviePressAction {
    Ignore = 0,
    Resume = 1,
    Skip = 2,
};

} // namespace Vinesnap::Framework::Platform
