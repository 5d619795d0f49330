// The sound tier of the content build: every effect, mascot voice and narrator line as WAV, the
// music as FLAC.
// Its names go into the content index with the text tier, so that the index never depends on what
// was rendered.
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

// Adds "sounds" and "music" to the content index.
void AddMediaToIndex(nlohmann::ordered_json& index);

// One job per sound and track; the narrator's lines need the hand-written sources.
std::vector<MediaJob> MediaJobs(const std::filesystem::path& out, const std::filesystem::path& source);

} // namespace Vinesnap::ContentGen::Audio
