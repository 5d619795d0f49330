/*
 * Plays level files in a headless scene and turns what happened into ProofRun values and one-line
 * messages. ProveLevel parses a replay script, insists on a win with a star count and passes it to
 * Play; PlainWinFailure caps the stars on top of that, and PlayUntouched gives Play an input-free
 * script and a watcher. LevelLoadWarnings builds its own scene because it also captures the log.
 * The pack catalogue and the skin registry are shared static state, so they are reset before a
 * scene is built, and the scene is gone before the catalogue is reset again.
 */
#include "content/level_proof.hpp"

#include "content/content_files.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/scene/game_scene.hpp"
#include "support/counting_render_backend.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace Vinesnap::ContentTests {

namespace {

// "<pack>_<level>" with both numbers 1 or more.
bool ReadName(const std::string& name, int& pack, int& level) {
    const auto bar = name.find('_');
    if (bar == std::string::npos) {
        return false;
    }
    const char* begin = name.data();
    const char* end = begin + name.size();
    const auto first = std::from_chars(begin, begin + bar, pack);
    const auto second = std::from_chars(begin + bar + 1, end, level);
    // Comparing ptr as well as ec makes each number fill its whole half of the name: "7_10" gives
    // 7 and 10, but "1_2.plain" stops at the dot and is refused. That keeps the plain-win scripts
    // out of FindLevelSolutions. On a refusal pack and level may already hold new values.
    return first.ec == std::errc() && first.ptr == begin + bar && second.ec == std::errc() && second.ptr == end &&
           pack > 0 && level > 0;
}

const char* OutcomeName(GameMain::ReplayOutcome outcome) {
    switch (outcome) {
    case GameMain::ReplayOutcome::Won:
        return "Won";
    case GameMain::ReplayOutcome::Lost:
        return "Lost";
    // A run cut off by its tick limit ends here too.
    default:
        return "None";
    }
}

std::string Stars(int count) {
    return std::to_string(count) + (count == 1 ? " star" : " stars");
}

// Plays the script on a fresh headless scene of the level file, in the same runtime every replay
// gets: a clean sandbox, the shipped catalogue and skins. Empty when the level does not load.
std::optional<GameMain::ReplayResult> Play(const std::filesystem::path& level, const GameMain::ReplayScript& script,
                                           std::string& error,
                                           const std::function<void(const GameMain::GameScene&)>& afterTick = {}) {
    // Declared outside the inner block so that it outlives the scene. The block destroys the
    // replay first, then the backend it was made after, and only then is the catalogue reset and
    // the sandbox left.
    std::optional<GameMain::ReplayResult> result;
    Testing::RuntimeSandbox sandbox;
    GameMain::PackConfig::ResetForTesting();
    GameMain::MawbitSkinRegistry::ResetForTesting();
    {
        Benchmarking::CountingRenderBackend backend;
        GameMain::SceneReplay replay;
        if (replay.LoadLevelFile(level.string(), error)) {
            result = replay.Run(script, afterTick);
        }
    }
    GameMain::PackConfig::ResetForTesting();
    return result;
}

// The gap between two boxes: how far one would have to move to touch the other, 0 when they do.
float BoxGap(const Framework::Core::Rectangle& a, const Framework::Core::Rectangle& b) {
    // Each term is the distance on one side, negative when the boxes overlap on that axis. With a
    // at x 0 and b at x 25, both 10 wide and level with each other, the first term is 25 - 10 = 15
    // and wins. Boxes 15 apart across and 20 apart down give 20, the larger axis distance and not
    // the diagonal.
    const float apart = std::max({b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height),
                                  a.y - (b.y + b.height)});
    return std::max(apart, 0.0f);
}

// Every tick, the nearest a star-taking candy comes to a star the scene could give it then.
void NoteNearMiss(const GameMain::GameScene& scene, int tick, std::optional<StarNearMiss>& nearest) {
    for (const GameMain::CandyBody* body : scene.ActiveCandyBodies()) {
        const auto* visual = dynamic_cast<const Framework::Helpers::GameObject*>(body->Visual);
        if (visual == nullptr || body->Owner == nullptr || !body->Owner->Capabilities.CanCollectStars) {
            continue;
        }
        const Framework::Core::Rectangle candy = visual->WorldBox();
        for (const std::unique_ptr<GameMain::Star>& star : scene.Stars) {
            // In a night level an unlit star does not count, however close the candy passes.
            if (scene.NightLevel && !star->isLit) {
                continue;
            }
            const Framework::Core::Rectangle box = star->WorldBox();
            const float gap = BoxGap(candy, box);
            // The strict comparison keeps the earliest tick when the same gap comes up again.
            if (!nearest || gap < nearest->Gap) {
                nearest = StarNearMiss{gap,
                                       tick,
                                       box.x + box.width / 2.0f,
                                       box.y + box.height / 2.0f,
                                       candy.x + candy.width / 2.0f,
                                       candy.y + candy.height / 2.0f};
            }
        }
    }
}

} // namespace

std::vector<std::vector<std::string>> ShippedLevels() {
    Framework::Platform::FileContentStore store(ContentRoot());
    // The static pointer refers to a local object, so it has to be set back to null before this
    // function returns.
    Framework::Platform::PlatformServices::set_ContentStore(&store);
    GameMain::PackConfig::ResetForTesting();
    std::vector<std::vector<std::string>> packs;
    const auto& names = GameMain::LevelsList::LevelNames();
    for (int pack = 0; pack < GameMain::PackConfig::get_PacksCount(); ++pack) {
        std::vector<std::string> levels;
        for (int level = 0; level < GameMain::PackConfig::GetLevelCount(pack); ++level) {
            // Packs and levels count from 0 here, while the file names count from 1. Cutting four
            // characters drops ".xml": "7_10.xml" becomes "7_10".
            std::string name = names[static_cast<std::size_t>(pack)][static_cast<std::size_t>(level)];
            levels.push_back(name.substr(0, name.size() - 4));
        }
        packs.push_back(levels);
    }
    GameMain::PackConfig::ResetForTesting();
    Framework::Platform::PlatformServices::set_ContentStore(nullptr);
    return packs;
}

std::filesystem::path LevelSolutionsFolder() {
    return std::filesystem::path(VINESNAP_TEST_DATA_DIR) / "levels";
}

// The two steps up reach the build folder only if the define has no trailing slash, since
// parent_path would spend one step on removing it.
std::filesystem::path ProofLinesFolder() {
    // The content folder is <build>/bin/content.
    return std::filesystem::path(VINESNAP_CONTENT_DIR).parent_path().parent_path() / "level-proof";
}

std::vector<LevelSolution> FindLevelSolutions(const std::filesystem::path& folder) {
    std::vector<LevelSolution> solutions;
    // A missing folder means no solutions; directory_iterator would throw on it.
    if (!std::filesystem::is_directory(folder)) {
        return solutions;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".replay") {
            continue;
        }
        LevelSolution solution;
        // stem drops only the last extension, so "1_2.plain.replay" becomes "1_2.plain", which
        // ReadName then refuses.
        solution.Name = entry.path().stem().string();
        solution.Script = entry.path();
        if (ReadName(solution.Name, solution.Pack, solution.Level)) {
            solutions.push_back(solution);
        }
    }
    // Directory order is unspecified, and comparing the names as text would put "1_10" before
    // "1_2", so the numbers are compared.
    std::sort(solutions.begin(), solutions.end(), [](const LevelSolution& a, const LevelSolution& b) {
        return a.Pack != b.Pack ? a.Pack < b.Pack : a.Level < b.Level;
    });
    return solutions;
}

std::vector<std::string> LevelLoadWarnings(const std::filesystem::path& level) {
    std::vector<std::string> warnings;
    const std::string name = level.filename().string();
    Testing::RuntimeSandbox sandbox;
    GameMain::PackConfig::ResetForTesting();
    GameMain::MawbitSkinRegistry::ResetForTesting();
    {
        // Created after the resets and before the scene, so it hears the scene being built, loaded
        // and played but not what the resets log.
        Testing::LogCapture logs(Framework::Diagnostics::LogLevel::Warning);
        Benchmarking::CountingRenderBackend backend;
        GameMain::SceneReplay replay;
        std::string error;
        if (!replay.LoadLevelFile(level.string(), error)) {
            warnings.push_back(name + ": " + error);
        } else {
            // The script holds no input. One Step and one Draw are then called directly, to bring
            // out warnings that appear only while updating or drawing.
            replay.Run(GameMain::ReplayScript{});
            replay.Scene().Update(GameMain::GameScene::Step);
            replay.Scene().Draw();
        }
        // Runs after a refused load as well, so the reason comes first and anything logged on the
        // way follows it.
        for (const Testing::CapturedLogEntry& entry : logs.Entries()) {
            warnings.push_back(name + ": " + entry.Category + " " + entry.Name + ": " + entry.Message);
        }
    }
    GameMain::PackConfig::ResetForTesting();
    return warnings;
}

ProofRun ProveLevel(const std::string& name, const std::filesystem::path& level, const std::filesystem::path& script) {
    ProofRun run;
    std::ifstream in(script, std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<GameMain::ReplayScript> parsed = GameMain::ReplayScript::Parse(text, error);
    // The iterators read the stream buffer directly and leave the stream's state alone, so a false
    // stream here still means that the file did not open. In that case the parse error for the
    // empty text is passed over.
    if (!in || !parsed.has_value()) {
        run.Failure = name + ": the solution does not read: " + (in ? error : "no such file");
        return run;
    }
    run.Until = parsed->Until;
    // "until won 400" parses but is refused here for want of a star count. The message below
    // relies on this check when it dereferences Stars and writes "wants Won".
    if (!run.Until.has_value() || run.Until->Outcome != GameMain::ReplayOutcome::Won || !run.Until->Stars.has_value()) {
        run.Failure = name + ": a solution ends with 'until won <ticks> stars <k>'";
        return run;
    }

    if (const std::optional<GameMain::ReplayResult> result = Play(level, *parsed, error)) {
        run.Result = *result;
        if (!run.Result.Met) {
            std::ostringstream line;
            line << name << ": the replay ended at tick " << run.Result.Ticks << " with outcome "
                 << OutcomeName(run.Result.Outcome) << " and " << Stars(run.Result.Stars)
                 << "; the solution wants Won with " << Stars(*run.Until->Stars);
            run.Failure = line.str();
        }
    } else {
        run.Failure = name + ": the level does not load: " + error;
    }
    return run;
}

std::filesystem::path PlainWinScript(const std::string& name) {
    return LevelSolutionsFolder() / (name + ".plain.replay");
}

std::string PlainWinFailure(const std::string& name, const std::filesystem::path& level,
                            const std::filesystem::path& script) {
    // Checked first so that an unrecorded plain win gets its own message and not ProveLevel's
    // complaint about a solution that does not read.
    if (!std::filesystem::exists(script)) {
        return name + ": no plain win is recorded in " + script.filename().string();
    }
    const ProofRun run = ProveLevel(name, level, script);
    if (!run.Failure.empty()) {
        return run.Failure;
    }
    // Reached only when the replay met its until line, so a script that states and takes 3 stars
    // still fails here.
    if (run.Result.Stars > 2) {
        return name + ": the plain win takes " + Stars(run.Result.Stars) + "; it must miss the third";
    }
    return "";
}

ProofRun PlayUntouched(const std::string& name, const std::filesystem::path& level, int ticks) {
    ProofRun run;
    GameMain::ReplayScript idle;
    // The until line serves only to bound the run. Met is not looked at, so a level that is not
    // won within the ticks is no failure.
    idle.Until = GameMain::ReplayUntil{GameMain::ReplayOutcome::Won, ticks, std::nullopt};
    std::string error;
    int tick = 0;
    // The count goes up before the call, so the first tick is noted as 1. The lambda holds
    // references to tick and run, which both outlive the call to Play.
    const auto watch = [&](const GameMain::GameScene& scene) { NoteNearMiss(scene, ++tick, run.NearestMiss); };
    if (const std::optional<GameMain::ReplayResult> result = Play(level, idle, error, watch)) {
        run.Result = *result;
    } else {
        run.Failure = name + ": the level does not load: " + error;
    }
    return run;
}

} // namespace Vinesnap::ContentTests
