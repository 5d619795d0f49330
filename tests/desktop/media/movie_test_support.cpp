/*
 * Movies are written under "video_hd" in the content folder, and the player is driven by calling
 * its per-frame methods in a loop on the calling thread.
 */
#include "movie_test_support.hpp"

#include <thread>

namespace Vinesnap::Desktop::Media {

std::filesystem::path MovieFolder::PathOf(std::string_view name) const {
    return content_.Path() / "video_hd" / (std::string(name) + ".mp4");
}

std::filesystem::path MovieFolder::Write(std::string_view name, const MediaFixtures::MovieSpec& spec) const {
    const std::filesystem::path path = PathOf(name);
    MediaFixtures::WriteMovie(path, spec);
    return path;
}

// The condition is tested only after a pass, so a limit of zero returns false without testing it,
// and the limit is not checked between a pass and its test.
bool Pump(VideoPlayerFFmpeg& player, const std::function<bool()>& until, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        player.Update();
        player.GetTexture();
        if (until()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

MediaFixtures::MovieSpec SmallMovie(int frames, std::optional<MediaFixtures::Tone> soundtrack) {
    return MediaFixtures::MovieSpec{
        .width = 64, .height = 48, .framesPerSecond = 10, .frames = frames, .soundtrack = soundtrack};
}

} // namespace Vinesnap::Desktop::Media
