#include "audio/audio_tier.hpp"

#include "audio/music.hpp"
#include "audio/sound_catalogue.hpp"
#include "audio/sound_files.hpp"
#include "audio/voice_lines.hpp"
#include "movies/movies.hpp"
#include "output.hpp"

#include <fstream>
#include <stdexcept>

namespace Vinesnap::ContentGen::Audio {

namespace {

const char* KindName(SoundKind kind) {
    switch (kind) {
    case SoundKind::Effect:
        return "effect";
    case SoundKind::Mascot:
        return "mascot";
    case SoundKind::Voice:
        return "voice";
    }
    return "effect";
}

fs::path EffectPath(const fs::path& out, const std::string& name) {
    return out / "sounds" / "sfx" / (name + ".wav");
}

fs::path MusicPath(const fs::path& out, const std::string& name) {
    return out / "sounds" / (name + ".flac");
}

fs::path MoviePath(const fs::path& out, const std::string& name) {
    return out / "video_hd" / (name + ".mp4");
}

// The pack list's key of each movie.
const char* MovieKey(const std::string& name) {
    return name == "intro" ? "introVideo" : "outroVideo";
}

// Every sound with its recipe; the voice lines' words need the sources, their names do not.
std::vector<SoundRecipe> AllSounds(const fs::path& source) {
    std::vector<SoundRecipe> all = EffectRecipes();
    for (SoundRecipe& recipe : MascotRecipes()) {
        all.push_back(std::move(recipe));
    }
    if (!source.empty()) {
        for (SoundRecipe& recipe : VoiceRecipes(source)) {
            all.push_back(std::move(recipe));
        }
    }
    return all;
}

} // namespace

void AddMediaToIndex(nlohmann::ordered_json& index) {
    nlohmann::ordered_json sounds = nlohmann::ordered_json::object();
    for (const SoundRecipe& recipe : AllSounds({})) {
        sounds[recipe.name] = {
            {"file", "sounds/sfx/" + recipe.name + ".wav"}, {"kind", KindName(recipe.kind)}, {"loop", recipe.loop}};
    }
    for (const std::string& name : VoiceLineNames()) {
        sounds[name] = {{"file", "sounds/sfx/" + name + ".wav"}, {"kind", "voice"}, {"loop", false}};
    }
    index["sounds"] = std::move(sounds);
    nlohmann::ordered_json music = nlohmann::ordered_json::object();
    for (const MusicRecipe& recipe : MusicRecipes()) {
        music[recipe.name] = {{"file", "sounds/" + recipe.name + ".flac"}};
    }
    index["music"] = std::move(music);
    nlohmann::ordered_json movies = nlohmann::ordered_json::object();
    if (Movies::EncoderAvailable()) {
        for (const std::string& name : Movies::MovieNames()) {
            movies[name] = {{"file", "video_hd/" + name + ".mp4"}, {"key", MovieKey(name)}};
        }
    }
    index["movies"] = std::move(movies);
}

void WritePackList(const fs::path& source, const fs::path& out) {
    std::ifstream in(source / "packlist.json");
    if (!in) {
        return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::parse(in);
    if (!Movies::EncoderAvailable()) {
        LogError("warning: this FFmpeg cannot encode the movies (MPEG-4 video and AAC sound); the intro and "
                 "outro are left out and packlist.json names none");
        WriteText(out / "packlist.json", list.dump(2) + "\n");
        return;
    }
    nlohmann::ordered_json* entry = nullptr;
    if (list.is_object() && list.contains("entries") && list["entries"].is_array() && !list["entries"].empty()) {
        entry = &list["entries"][0];
    } else if (list.is_array() && !list.empty()) {
        entry = &list[0];
    } else if (list.is_object()) {
        entry = &list;
    }
    if (entry == nullptr || !entry->is_object()) {
        throw std::runtime_error("packlist.json has no entry to name the movies in");
    }
    for (const std::string& name : Movies::MovieNames()) {
        (*entry)[MovieKey(name)] = name;
    }
    WriteText(out / "packlist.json", list.dump(2) + "\n");
}

std::vector<MediaJob> MediaJobs(const fs::path& out, const fs::path& source) {
    std::vector<MediaJob> jobs;
    if (source.empty()) {
        Log("no sources given: the narrator's lines are not spoken");
    }
    for (SoundRecipe& recipe : AllSounds(source)) {
        const double cost = recipe.kind == SoundKind::Voice ? 4e6 : 3e5;
        jobs.push_back({recipe.name, cost, [recipe = std::move(recipe), out] {
                            Random random(SeedOf(recipe.name));
                            const Signal s = recipe.make(random);
                            if (s.empty()) {
                                throw std::runtime_error("the sound " + recipe.name + " came out empty");
                            }
                            WriteWav(EffectPath(out, recipe.name), s);
                        }});
    }
    for (MusicRecipe& recipe : MusicRecipes()) {
        jobs.push_back({recipe.name, 4e7, [recipe = std::move(recipe), out] {
                            const StereoSignal s = recipe.make();
                            WriteFlac(MusicPath(out, recipe.name), s.left, s.right);
                        }});
    }
    if (Movies::EncoderAvailable()) {
        for (const std::string& name : Movies::MovieNames()) {
            jobs.push_back({name, 8e7, [name, out] { Movies::WriteMovie(name, MoviePath(out, name)); }});
        }
    }
    return jobs;
}

} // namespace Vinesnap::ContentGen::Audio
