/*
 * Collects the recipes for sounds, music and movies and derives index entries, render jobs and a
 * review page from them. The path helpers are shared, so the page looks for files exactly where
 * the jobs write them. MediaJobs renders nothing itself: it returns closures that do the work when
 * run. WriteListeningPage measures the files on disk, so it belongs after those jobs have
 * finished. Whether movies can be encoded is asked separately for the index, the pack list and the
 * jobs.
 */
#include "audio/audio_tier.hpp"

#include "audio/music.hpp"
#include "audio/sound_catalogue.hpp"
#include "audio/sound_files.hpp"
#include "audio/voice_lines.hpp"
#include "movies/movies.hpp"
#include "output.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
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
    // A kind without a case above is reported as an effect.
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
    // Every name but "intro" gets the outro's key, so a further movie would need a key of its own
    // here to keep its entry apart.
    return name == "intro" ? "introVideo" : "outroVideo";
}

// Every sound with its recipe; the voice lines' words need the sources, their names do not.
std::vector<SoundRecipe> AllSounds(const fs::path& source) {
    // Order matters to the listening page, which shows groups by first appearance: effects, then
    // mascot sounds, then voice lines. An empty source path leaves the voice lines out.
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

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    // A file that cannot be opened gives an empty vector rather than an error; the callers catch
    // that with their size checks.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Works on single input characters, so the ampersands it inserts are not escaped a second time.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct Measured {
    double seconds = 0;
    // The floor that stands for silence, since the logarithm of a zero peak has no finite value.
    double peakDb = -120;
};

// Length and peak of a generated 16-bit WAV file; nothing when it is missing.
bool MeasureWav(const fs::path& path, Measured& m) {
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    // A plain WAV header takes 44 bytes. Anything shorter, including the empty result for a
    // missing file, counts as absent before ReadWav sees it.
    if (bytes.size() < 44) {
        return false;
    }
    int rate = 0;
    const Signal s = ReadWav(bytes, rate);
    m.seconds = double(s.size()) / std::max(1, rate);
    const double peak = Peak(s);
    // Full scale is 0 dB, so a peak of 0.5 gives about -6.0.
    m.peakDb = peak > 0 ? 20 * std::log10(peak) : -120;
    return true;
}

// Length of a FLAC file from its stream summary.
bool MeasureFlac(const fs::path& path, Measured& m) {
    // Reads just the header fields of the first metadata block and decodes no audio, so peakDb
    // keeps its default. Byte 25 is the last one needed, hence the minimum of 26.
    const std::vector<std::uint8_t> b = ReadAll(path);
    if (b.size() < 26 || b[0] != 'f' || b[1] != 'L' || b[2] != 'a' || b[3] != 'C') {
        return false;
    }
    // The rate is a 20-bit field: two whole bytes and the upper half of the third. For 44100 (hex
    // 0AC44) the bytes 0A, C4 and 4x give 40960 + 3136 + 4.
    const unsigned rate = (unsigned(b[18]) << 12) | (unsigned(b[19]) << 4) | (b[20] >> 4);
    // The sample count has 36 bits, starting in the lower half of byte 21. It must be widened to
    // 64 bits before the shift by 32.
    const std::uint64_t total = (std::uint64_t(b[21] & 0x0f) << 32) | (std::uint64_t(b[22]) << 24) |
                                (std::uint64_t(b[23]) << 16) | (std::uint64_t(b[24]) << 8) | b[25];
    m.seconds = rate ? double(total) / rate : 0;
    return true;
}

} // namespace

void AddMediaToIndex(nlohmann::ordered_json& index) {
    nlohmann::ordered_json sounds = nlohmann::ordered_json::object();
    // The empty source keeps voice recipes out of this loop; their entries come from the bare
    // names below. The index is thus the same with or without the hand-written sources.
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
    // Without an encoder the "movies" object is still written, but empty.
    if (Movies::EncoderAvailable()) {
        for (const std::string& name : Movies::MovieNames()) {
            movies[name] = {{"file", "video_hd/" + name + ".mp4"}, {"key", MovieKey(name)}};
        }
    }
    index["movies"] = std::move(movies);
}

void WriteFromSources(const fs::path& source, const fs::path& out) {
    // The recipes are built and dropped: the call matters for the faults it brings up before any
    // job is started.
    VoiceRecipes(source);
    std::ifstream in(source / "packlist.json");
    // A missing pack list is no error; nothing is written then. Malformed JSON, in contrast,
    // throws from parse.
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
    // Points into `list`, so names set through it end up in the file written below. Three layouts
    // are accepted: an object with a filled "entries" array, a bare array, or a single object that
    // is itself the entry. In the first two the first element alone receives the names.
    nlohmann::ordered_json* entry = nullptr;
    if (list.is_object() && list.contains("entries") && list["entries"].is_array() && !list["entries"].empty()) {
        entry = &list["entries"][0];
    } else if (list.is_array() && !list.empty()) {
        entry = &list[0];
    } else if (list.is_object()) {
        entry = &list;
    }
    // Reached by an empty array, a plain value, or a first element that is not an object.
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
        // Only the proportions matter for scheduling: a movie at 8e7 counts as two music tracks,
        // twenty voice lines or more than two hundred effects.
        const double cost = recipe.kind == SoundKind::Voice ? 4e6 : 3e5;
        // Braced initialisers are evaluated left to right, so the name is copied before the
        // capture moves the recipe away. The closure owns its recipe and its own copy of `out`,
        // because it runs after this function has returned.
        jobs.push_back({recipe.name, cost, [recipe = std::move(recipe), out] {
                            // Seeding from the name gives a sound the same random stream whatever
                            // the job order or thread. Renaming a sound changes its noise.
                            Random random(SeedOf(recipe.name));
                            const Signal s = recipe.make(random);
                            // Fails the job before a file is written.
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

void WriteListeningPage(const fs::path& out, const fs::path& source, const fs::path& sheets) {
    fs::create_directories(sheets);
    // A relative path with forward slashes lets the page work in a browser wherever the two
    // folders are moved together.
    const std::string root = fs::relative(out, sheets).generic_string();
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                       "<title>Vinesnap: every sound</title>\n<style>\n"
                       "body{font-family:sans-serif;background:#fff4dc;color:#3b2336;margin:2em}\n"
                       "h2{margin-top:1.6em}table{border-collapse:collapse}\n"
                       "td{padding:3px 10px;border-bottom:1px solid #e8d8b8}td.n{font-family:monospace}\n"
                       "audio{height:28px;width:260px}\n</style></head><body>\n"
                       "<h1>Every sound, track and movie of the game</h1>\n"
                       "<p>All of it is generated by the content build. Looping sounds and the music play on "
                       "repeat here, so that their seams can be heard.</p>\n";
    std::map<std::string, std::vector<const SoundRecipe*>> groups;
    // The map sorts its keys, so this list remembers the order in which groups first appeared.
    std::vector<std::string> order;
    std::vector<SoundRecipe> all = AllSounds(source);
    if (source.empty()) {
        // These rows have an empty render function, which is fine here because the page looks at
        // files and calls no recipe. They must be added before the loop below stores pointers into
        // `all`; later growth would leave those pointers dangling.
        for (const std::string& name : VoiceLineNames()) {
            all.push_back({name, SoundKind::Voice, false, "Narrator (second theme)", "", {}});
        }
    }
    for (const SoundRecipe& recipe : all) {
        // Must be tested before operator[] below, which creates the group.
        if (!groups.count(recipe.group)) {
            order.push_back(recipe.group);
        }
        groups[recipe.group].push_back(&recipe);
    }
    int missing = 0;
    for (const std::string& group : order) {
        html += "<h2>" + Escape(group) + "</h2>\n<table>\n";
        for (const SoundRecipe* recipe : groups[group]) {
            const fs::path file = EffectPath(out, recipe->name);
            Measured m;
            const bool present = MeasureWav(file, m);
            missing += present ? 0 : 1;
            char figures[96];
            // Filled in even for a missing file, but shown only when the file is present.
            std::snprintf(figures, sizeof figures, "%.2f s, peak %.1f dBFS", m.seconds, m.peakDb);
            html += "<tr><td class=\"n\">" + Escape(recipe->name) + "</td><td>";
            html += present ? "<audio controls preload=\"none\"" + std::string(recipe->loop ? " loop" : "") +
                                  " src=\"" + root + "/sounds/sfx/" + recipe->name + ".wav\"></audio>"
                            : std::string("(missing)");
            html +=
                "</td><td>" + std::string(present ? figures : "") + "</td><td>" + Escape(recipe->note) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    html += "<h2>Music</h2>\n<table>\n";
    // Missing tracks are marked in their row but do not count towards the number logged at the
    // end.
    for (const MusicRecipe& recipe : MusicRecipes()) {
        Measured m;
        const bool present = MeasureFlac(MusicPath(out, recipe.name), m);
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.1f s loop", m.seconds);
        html += "<tr><td class=\"n\">" + Escape(recipe.name) + "</td><td>";
        html += present ? "<audio controls loop preload=\"none\" src=\"" + root + "/sounds/" + recipe.name +
                              ".flac\"></audio>"
                        : std::string("(missing)");
        html += "</td><td>" + std::string(present ? figures : "") + "</td><td>" + Escape(recipe.mood) + "</td></tr>\n";
    }
    html += "</table>\n<h2>Movies</h2>\n<ul>\n";
    for (const std::string& name : Movies::MovieNames()) {
        // Goes by the file on disk rather than by the encoder, so a movie left from an earlier run
        // is still listed.
        if (fs::exists(MoviePath(out, name))) {
            const std::string file = root + "/video_hd/" + name + ".mp4";
            html += "<li><a href=\"" + file + "\">" + name +
                    ".mp4</a><br><video controls preload=\"none\" width=\"640\" src=\"" + file + "\"></video></li>\n";
        } else {
            html += "<li>" + name + ".mp4 was not made (no encoder)</li>\n";
        }
    }
    html += "</ul>\n</body></html>\n";
    WriteText(sheets / "sounds.html", html);
    if (missing > 0) {
        Log("listening page: " + std::to_string(missing) + " sounds are missing");
    }
}

} // namespace Vinesnap::ContentGen::Audio
