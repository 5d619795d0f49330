#pragma once

#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/platform/headless_font.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/scene/game_scene_delegate.hpp"
#include "core/game/scene/level_result.hpp"
#include "core/game/scene/replay_sound_trace.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

class GameObjectServices;
class GameRootController;
class GameScene;

enum class ReplayTouch : std::int32_t { Down = 0, Move = 1, Up = 2 };

// One scripted pointer event, in screen design units, applied before the update of its tick.
struct ReplayEvent {
    int Tick = 0;
    ReplayTouch Touch = ReplayTouch::Down;
    float X = 0.0f;
    float Y = 0.0f;
    int Slot = 0;
};

enum class ReplayOutcome : std::int32_t { None = 0, Won = 1, Lost = 2 };

// When a replay stops and whether it reached what it wanted.
struct ReplayUntil {
    ReplayOutcome Outcome = ReplayOutcome::Won;
    int MaxTicks = 0;
    // With a count, the goal is met only with exactly that many stars.
    std::optional<int> Stars;
};

// A replay script: one event a line, "<tick> down|move|up <x> <y> <slot>", "#" comments and
// blank lines, and at most one "until won|lost <max ticks> [stars <k>]".
struct ReplayScript {
    std::vector<ReplayEvent> Events;
    std::optional<ReplayUntil> Until;

    // None, with the reason (and its line) in error, for a script that does not read.
    static std::optional<ReplayScript> Parse(std::string_view text, std::string& error);
};

struct ReplayResult {
    int Ticks = 0;
    ReplayOutcome Outcome = ReplayOutcome::None;
    int Stars = 0;
    int Score = 0;
    // FNV-1a over the bits of every candy point, rope point and the flow state, tick after tick.
    std::uint64_t Hash = 0;
    // The running hash after each tick.
    std::vector<std::uint64_t> TickHashes;
    // Every sound effect started since the level was loaded (the loading counts as tick 0).
    std::vector<ReplaySound> Sounds;
    // The script's goal was met (a script without one is met once its events are played).
    bool Met = false;

    // "[replay] ticks=<n> outcome=<None|Won|Lost> stars=<k> score=<s> hash=<16 hex>".
    std::string Line() const;
    // One line a sound, in the order they started, each ending in a new line.
    std::string SoundLines() const;
};

// Plays a level headless and bit for bit the same on every build: a 2560 x 1440 screen, the
// content folder's pictures through the headless asset platform (a picture the content does not
// have yet is a blank stand-in of fixed size, so that the replay does not depend on it), a fixed
// random seed and date, the level context reset. Each tick applies the script's events, updates
// the scene and draws it into whatever render back-end is installed (rope tension is measured
// while drawing). Preferences are kept in memory only. One replay at a time per process.
//
// The level hears what it hears in the game: the game's object services and the skins' sound
// resolver, with a silent audio device that writes down every effect started, and sound on unless
// the preferences say otherwise. Object services or an audio device that the caller installed
// before (a test's recording ones) stay in place; the replay then writes down no sounds.
class SceneReplay : private IGameSceneDelegate {
public:
    static constexpr std::uint64_t RandomSeed = 20240613;
    static constexpr int SurfaceWidth = 2560;
    static constexpr int SurfaceHeight = 1440;

    // The content folder beside the executable, or the given one.
    SceneReplay();
    explicit SceneReplay(const std::filesystem::path& contentRoot);
    // What a review picture changes: the real pictures through another asset platform than the
    // headless one, and the pack whose background and platform the level shows. The play is the
    // same.
    struct Look {
        Framework::Platform::IAssetPlatform* DrawingAssets = nullptr;
        int Pack = 0;
    };
    SceneReplay(const std::filesystem::path& contentRoot, const Look& look);
    ~SceneReplay() override;
    SceneReplay(const SceneReplay&) = delete;
    SceneReplay& operator=(const SceneReplay&) = delete;

    // Loads the level file and starts it; false with the reason in error.
    bool LoadLevelFile(const std::string& path, std::string& error);
    // Starts the level from its text; false with the reason in error.
    bool LoadLevelText(std::string_view xml, std::string& error);

    // Plays the script; after every tick's update and draw, `afterTick` (when given) looks at the
    // scene.
    ReplayResult Run(const ReplayScript& script, const std::function<void(const GameScene&)>& afterTick = {});

    GameScene& Scene() const { return *scene_; }
    GameRootController& Root() const { return *root_; }
    // The results the scene reported, in order.
    const std::vector<LevelResult>& Reports() const { return reports_; }
    // The sounds heard since the level was loaded, also between runs (none while the caller's own
    // audio device is installed).
    std::vector<ReplaySound> Sounds() const;

    // The hash of one tick's state folded into a running hash.
    static std::uint64_t FoldState(std::uint64_t hash, const GameScene& scene);

private:
    void LevelWon(const LevelResult& result) override { reports_.push_back(result); }
    void Uninstall();
    Framework::Visual::Texture2D* TextureFor(std::string_view name);
    void Apply(const ReplayEvent& event);
    void StartLevel();

    Framework::Platform::HeadlessAssetPlatform assets_;
    Framework::Platform::HeadlessFont font_;
    std::unique_ptr<ReplaySoundTrace> sounds_;
    std::unique_ptr<GameObjectServices> services_;
    std::map<std::string, std::unique_ptr<Framework::Visual::Texture2D>, std::less<>> standIns_;
    std::unique_ptr<GameRootController> root_;
    std::unique_ptr<GameScene> scene_;
    std::vector<LevelResult> reports_;
};

} // namespace Vinesnap::GameMain
