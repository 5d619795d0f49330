// The sound tier of the content build: every effect, mascot voice and narrator line as WAV, the
// music as FLAC, the movies, and the listening page for reviewers. Its names go into the content
// index with the text tier, so that the index never depends on what was rendered.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Audio {

struct MediaJob {
    std::string name;
    double cost = 0; // rough work, in the units of a picture's pixels, to schedule big jobs first
    std::function<void()> run;
};

// Adds "sounds", "music" and (when they can be encoded) "movies" to the content index.
void AddMediaToIndex(nlohmann::ordered_json& index);

// What the sound tier takes from the hand-written sources, in the text tier so that a fault there
// shows at once: checks the narrator's words, and writes packlist.json from the hand-written one,
// naming the movies when they can be encoded.
void WriteFromSources(const std::filesystem::path& source, const std::filesystem::path& out);

// One job per sound, track and movie; the voice lines need the hand-written sources.
std::vector<MediaJob> MediaJobs(const std::filesystem::path& out, const std::filesystem::path& source);

// <sheets>/sounds.html: a player for every effect, voice line and track, and links to the movies.
void WriteListeningPage(const std::filesystem::path& out, const std::filesystem::path& source,
                        const std::filesystem::path& sheets);

} // namespace Vinesnap::ContentGen::Audio
