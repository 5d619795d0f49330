#pragma once

// What the movie-player tests share: a content folder of movies made at run time, SDL's dummy
// audio driver, a render back-end in its slot (so the player makes its frame texture), and the
// main-thread pump the game runs every frame.

#include "desktop/media/video_player_ffmpeg.hpp"
#include "media_fixtures/movie_writer.hpp"
#include "support/recording_render_backend.hpp"
#include "support/scoped_environment.hpp"
#include "support/temporary_content_folder.hpp"

#include <chrono>
#include <functional>
#include <string_view>

namespace Vinesnap::Desktop::Media {

class MovieFolder {
public:
    // The movie "video_hd/<name>.mp4".
    std::filesystem::path Write(std::string_view name, const MediaFixtures::MovieSpec& spec) const;
    std::filesystem::path PathOf(std::string_view name) const;
    const Testing::TemporaryContentFolder& Content() const { return content_; }

private:
    Testing::TemporaryContentFolder content_;
};

// Update and GetTexture, as the game calls them every frame, until the condition holds; false
// when the time ran out first.
bool Pump(VideoPlayerFFmpeg& player, const std::function<bool()>& until,
          std::chrono::milliseconds limit = std::chrono::milliseconds(15000));

// A 64x48 movie at 10 frames per second.
MediaFixtures::MovieSpec SmallMovie(int frames, std::optional<MediaFixtures::Tone> soundtrack = std::nullopt);

} // namespace Vinesnap::Desktop::Media
