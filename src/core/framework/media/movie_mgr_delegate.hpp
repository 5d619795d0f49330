#pragma once

#include <string_view>

namespace Vinesnap::Framework::Media {

// Hears that the movie it started has ended. A listener that goes away stops being the movie
// manager's listener by itself, so that a movie ending later notifies nobody instead of a dead
// object.
class IMovieMgrDelegate {
public:
    virtual void MoviePlaybackFinished(std::string_view url) = 0;

protected:
    IMovieMgrDelegate() = default;
    IMovieMgrDelegate(const IMovieMgrDelegate&) = default;
    IMovieMgrDelegate& operator=(const IMovieMgrDelegate&) = default;
    virtual ~IMovieMgrDelegate();
};

} // namespace Vinesnap::Framework::Media
