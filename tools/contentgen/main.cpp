// contentgen: writes the game's content folder.
//
//   contentgen --out <content dir> [--source <content-src dir>] [--sheets <dir>] [--text-only] [--jobs N]
//              [--edge-report]
//
// The text tier (atlas JSON, size manifest, index, Flash-XML, copied texts and fonts) needs no
// drawing; the full tier adds the PNGs, drawn in parallel, the contact sheets and the screen
// previews. --edge-report lists quads whose art touches the border of their piece, which is
// usually art cut off by a piece that is too small (tiles and bands touch it on purpose).
// With CONTENTGEN_TIMES set in the environment every drawing job logs how long it took.
// The sound tier runs beside the drawing: effects, voices, music, movies and the listening page.
#include "audio/audio_tier.hpp"
#include "declarations.hpp"
#include "output.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Vinesnap::ContentGen;

namespace {

// An empty source or sheets path means that step is skipped or has no input. Zero jobs means the
// thread count is taken from the machine.
struct Options {
    fs::path out;
    fs::path source;
    fs::path sheets;
    bool textOnly = false;
    bool edgeReport = false;
    unsigned jobs = 0;
};

// Returns false for an unknown option, an option without its value, or a missing --out; main then
// prints the usage and exits with 2. Options read before the failure stay filled in.
bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves the loop's own i forward, so the value is not read again as an option.
        auto value = [&](fs::path& target) {
            if (i + 1 >= argc) {
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--out") {
            if (!value(options.out))
                return false;
        } else if (arg == "--source") {
            if (!value(options.source))
                return false;
        } else if (arg == "--sheets") {
            if (!value(options.sheets))
                return false;
        } else if (arg == "--edge-report") {
            options.edgeReport = true;
        } else if (arg == "--text-only") {
            options.textOnly = true;
        } else if (arg == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number and max lifts that to 1, so --jobs 0
            // means one thread, not the automatic count. A trailing --jobs with no number falls
            // through to the unknown option case.
            options.jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        } else {
            return false;
        }
    }
    return !options.out.empty();
}

// The extension is appended as it stands, so it must bring its own dot.
fs::path AtlasPath(const fs::path& out, const std::string& name, const char* extension) {
    return out / "images" / (name + extension);
}

// Blocks until all tasks are finished. A task that throws is logged and sets failed, and its
// thread goes on with the next one. Tasks must throw only types derived from std::exception, as
// anything else would leave the thread and end the process.
void RunInParallel(std::vector<std::function<void()>>& tasks, unsigned jobs, std::atomic<bool>& failed) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to a single thread without a lock. Each worker
        // stops on its first index past the end, so 10 tasks on 4 threads leave the counter at 14.
        for (size_t i = next++; i < tasks.size(); i = next++) {
            try {
                const auto begin = std::chrono::steady_clock::now();
                tasks[i]();
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                // Reached only when the task did not throw. The number is the position after
                // sorting by cost, not the order of declaration.
                if (std::getenv("CONTENTGEN_TIMES") != nullptr) {
                    Log("job " + std::to_string(i) + " took " + std::to_string(seconds) + " s");
                }
            } catch (const std::exception& e) {
                LogError(e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) {
        threads.emplace_back(worker);
    }
    // The workers hold references to locals of this function, and destroying a thread that was not
    // joined ends the process, so every thread is joined before returning.
    for (auto& thread : threads) {
        thread.join();
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr, "usage: contentgen --out <content dir> [--source <content-src dir>] [--sheets <dir>] "
                             "[--text-only] [--jobs N] [--edge-report]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        // The catalogue has to be complete before packing starts, because the jobs below keep
        // pointers to its atlases and pictures.
        Catalogue catalogue;
        DeclareStartupAndLogos(catalogue);
        DeclareMenus(catalogue);
        DeclarePacks(catalogue);
        DeclareHud(catalogue);
        DeclareCandies(catalogue);
        DeclareLevelObjects(catalogue);
        DeclareMoreLevelObjects(catalogue);
        DeclareEffects(catalogue);
        DeclareBackgrounds(catalogue);
        DeclareCursors(catalogue);
        DeclareMascot(catalogue);
        DeclareSkins(catalogue);
        DeclarePlatforms(catalogue);

        // Text tier.
        std::vector<PackedAtlas> packed;
        // One entry per atlas in catalogue order; the drawing jobs rely on this to find the layout
        // of each atlas by position.
        packed.reserve(catalogue.Atlases().size());
        // ordered_json keeps the order of insertion, so the files list atlases and pictures in
        // catalogue order instead of by name.
        nlohmann::ordered_json dimensions = nlohmann::ordered_json::object();
        nlohmann::ordered_json index = {{"atlases", nlohmann::ordered_json::object()},
                                        {"pictures", nlohmann::ordered_json::object()}};
        for (const AtlasSpec& atlas : catalogue.Atlases()) {
            packed.push_back(Pack(atlas));
            const PackedAtlas& p = packed.back();
            WriteText(AtlasPath(options.out, atlas.name, ".json"), AtlasJson(atlas, p).dump(1) + "\n");
            dimensions[atlas.name] = {{"w", p.width}, {"h", p.height}};
            nlohmann::ordered_json entry = {{"quads", atlas.frames.size()}, {"w", p.width}, {"h", p.height}};
            entry["trimmed"] = atlas.HasCanvas();
            index["atlases"][atlas.name] = std::move(entry);
        }
        for (const Picture& picture : catalogue.Pictures()) {
            // A picture without a manifest key is left out of image_dimensions.json but still
            // appears in the content index.
            if (!picture.manifestKey.empty()) {
                dimensions[picture.manifestKey] = {{"w", picture.w}, {"h", picture.h}};
            }
            index["pictures"][picture.path + ".png"] = {{"w", picture.w}, {"h", picture.h}};
        }
        WriteText(options.out / "images" / "image_dimensions.json",
                  nlohmann::ordered_json{{"images", dimensions}}.dump(1) + "\n");
        // Has to come before the index is written on the next line, or the media would be absent
        // from the file.
        Audio::AddMediaToIndex(index);
        WriteText(options.out / "content-index.json", index.dump(1) + "\n");
        WriteFlashXml(catalogue, options.out / "images" / "animations");
        WriteSkins(catalogue, options.out / "images" / "animations");
        if (!options.source.empty()) {
            CopyHandWrittenSources(options.source, options.out);
            Audio::WriteFromSources(options.source, options.out);
        }
        const auto textDone = std::chrono::steady_clock::now();
        Log("text tier: " + std::to_string(catalogue.Atlases().size()) + " atlases, " +
            std::to_string(catalogue.Pictures().size()) + " pictures in " +
            std::to_string(std::chrono::duration<double>(textDone - start).count()) + " s");
        if (options.textOnly) {
            return 0;
        }

        // Full tier: the largest pictures first so that the threads finish together.
        struct Job {
            // A relative weight used just for sorting: the pixel count for atlases and pictures.
            // Estimates for other jobs should be on the same scale, or large ones may start late
            // and leave one thread working alone.
            double cost;
            std::function<void()> run;
        };
        std::vector<Job> jobs;
        size_t i = 0;
        for (const AtlasSpec& atlas : catalogue.Atlases()) {
            // Walks the atlases in the same order as the packing loop. Both pointers are copied
            // into the lambda, since these locals end with each turn, while packed and the
            // catalogue outlive the threads. Neither container may grow from here on.
            const PackedAtlas* p = &packed[i++];
            const AtlasSpec* a = &atlas;
            jobs.push_back({double(p->width) * p->height, [a, p, &options] {
                                cairo_surface_t* surface = RenderAtlas(*a, *p);
                                if (options.edgeReport) {
                                    // Measured on the finished surface before it is freed. The
                                    // share is a fraction, so 0.25 is logged as 25%. The line is
                                    // cut at 255 characters if the names are long.
                                    for (auto [quad, share] : EdgeCoverage(surface, *p)) {
                                        char line[256];
                                        std::snprintf(line, sizeof line, "edge: %s quad %d (%s) %.0f%%",
                                                      a->name.c_str(), quad, a->frames[size_t(quad)].name.c_str(),
                                                      share * 100);
                                        Log(line);
                                    }
                                }
                                WritePng(surface, AtlasPath(options.out, a->name, ".png"));
                                if (!options.sheets.empty()) {
                                    WriteContactSheet(*a, *p, surface, options.sheets / (a->name + ".png"));
                                }
                                // The edge report, the PNG and the contact sheet all read this
                                // surface, so it is released last.
                                cairo_surface_destroy(surface);
                            }});
        }
        for (const Picture& picture : catalogue.Pictures()) {
            const Picture* pic = &picture;
            jobs.push_back({double(pic->w) * pic->h, [pic, &options] {
                                // A new ARGB32 surface starts fully transparent, so whatever the
                                // picture does not paint stays see-through.
                                cairo_surface_t* surface =
                                    cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic->w, pic->h);
                                cairo_t* cr = cairo_create(surface);
                                pic->draw(cr, pic->w, pic->h);
                                cairo_destroy(cr);
                                // The picture's path counts from the content root, unlike
                                // AtlasPath, which adds the images folder itself.
                                WritePng(surface, options.out / (pic->path + ".png"));
                                cairo_surface_destroy(surface);
                            }});
        }
        if (!options.sheets.empty()) {
            for (auto& preview : PreviewJobs(catalogue, options.sheets, options.source)) {
                // An estimate of about 7.4 million, which places a preview ahead of a 2048 by 2048
                // atlas at about 4.2 million.
                jobs.push_back({2560.0 * 1440 * 2, std::move(preview)});
            }
            for (auto& review : MascotReviewJobs(catalogue, options.sheets)) {
                jobs.push_back({2560.0 * 1440, std::move(review)});
            }
            for (auto& review : SkinReviewJobs(catalogue, options.sheets)) {
                jobs.push_back({1440.0 * 600, std::move(review)});
            }
        }
        for (Audio::MediaJob& media : Audio::MediaJobs(options.out, options.source)) {
            jobs.push_back({media.cost, std::move(media.run)});
        }
        // Dearest first, so that short jobs fill the gaps at the end. The stable sort keeps equal
        // costs in the order they were added, which keeps the job numbers in the time log the same
        // between runs with the same jobs.
        std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });
        std::vector<std::function<void()>> tasks;
        for (Job& job : jobs) {
            tasks.push_back(std::move(job.run));
        }
        // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of
        // one thread.
        unsigned threads = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        std::atomic<bool> failed{false};
        RunInParallel(tasks, threads, failed);
        const auto done = std::chrono::steady_clock::now();
        if (!options.sheets.empty()) {
            // Waits for the pool to finish, so the sound jobs have ended before the page is
            // written. It is written even if some job failed.
            Audio::WriteListeningPage(options.out, options.source, options.sheets);
        }
        Log("pictures and sounds made with " + std::to_string(threads) + " threads in " +
            std::to_string(std::chrono::duration<double>(done - textDone).count()) + " s; the content took " +
            std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()) + " s");
        // One failed job makes the exit code 1, although the other jobs have still run and written
        // their files.
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        // Catches errors from the text tier and from building the job list; errors inside jobs are
        // caught by the workers.
        LogError(e.what());
        return 1;
    }
}
