/*
 * Parses a script text into touch events and feeds them to a GameScene at a fixed time step,
 * hashing the scene's state after each tick. The constructor puts the replay's own process-wide
 * services in place before it builds the scene, and Uninstall takes the scene down before those
 * services. Loading a level shows the scene, so it comes before Run. A win arrives through the
 * LevelWon delegate in reports_, while a loss is read from the scene's flow state.
 */
#include "core/game/scene/scene_replay.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/game_object_services.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/mascot/mawbit_sound_resolver.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/custom_level_file.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>

namespace Vinesnap::GameMain {

using Framework::Visual::Texture2D;

namespace {

// The standard 64-bit FNV-1a start value and multiplier. Hashes stored from earlier runs can only
// be compared while both stay as they are.
constexpr std::uint64_t FnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t FnvPrime = 1099511628211ULL;
// The date every replay plays on: no season dresses the level.
constexpr LocalDateTime ReplayDate{2026, 6, 15, 12, 0, 0};
// Each update gets this step in seconds instead of a measured frame time, so the speed of the
// machine has no influence on the play.
constexpr float Tick = 0.016f;
// The blank stand-in for a picture the content does not have: enough quads for any sheet.
constexpr int StandInQuads = 128;
constexpr int StandInCell = 256;

// Takes the bytes from low to high by shifting, so the byte order of the machine does not matter:
// 0x0102 is folded as 02, 01, 00, 00. The multiplication is meant to wrap at 64 bits.
std::uint64_t Fold(std::uint64_t hash, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (value >> (8 * byte)) & 0xFFu;
        hash *= FnvPrime;
    }
    return hash;
}

// Folds the exact bits, not a rounded value: a difference in the last bit changes the hash, and
// 0.0 and -0.0 count as different.
std::uint64_t Fold(std::uint64_t hash, float value) {
    return Fold(hash, std::bit_cast<std::uint32_t>(value));
}

// A missing point still folds one zero word, so its absence leaves a mark in the hash. The
// previous position is folded too, which tells apart two points that are at the same place but
// came from different ones.
std::uint64_t FoldPoint(std::uint64_t hash, const Framework::Physics::ConstrainedPoint* point) {
    if (point == nullptr) {
        return Fold(hash, 0u);
    }
    hash = Fold(hash, point->pos.x);
    hash = Fold(hash, point->pos.y);
    hash = Fold(hash, point->prevPos.x);
    return Fold(hash, point->prevPos.y);
}

// The words are views into the line, so they are valid only as long as the script text is. A
// carriage return counts as a blank, which lets scripts with Windows line endings read the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The whole word has to be the number. from_chars stops at the first character it cannot use, so
// "12x" leaves last before end and is refused, as is a number too large for its type.
template <class Number> bool ReadNumber(std::string_view word, Number& value) {
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && last == end;
}

} // namespace

std::optional<ReplayScript> ReplayScript::Parse(std::string_view text, std::string& error) {
    ReplayScript script;
    int lineNumber = 0;
    std::size_t start = 0;
    // The test is <= so that an empty text, or the empty rest after a final line break, still
    // passes through once; start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        // For a last line without a line break find gives npos, which min turns into the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // The until line may stand anywhere among the events. It has three words, or five with the
        // star count; four are refused, so "until won 600 stars" does not pass as a goal without
        // stars.
        if (words[0] == "until") {
            ReplayUntil until;
            if (script.Until.has_value()) {
                error = where + "a script has one until";
                return std::nullopt;
            }
            if (words.size() != 3 && words.size() != 5) {
                error = where + "until wants 'won' or 'lost', a tick count and optionally 'stars <k>'";
                return std::nullopt;
            }
            if (words[1] == "won") {
                until.Outcome = ReplayOutcome::Won;
            } else if (words[1] == "lost") {
                until.Outcome = ReplayOutcome::Lost;
            } else {
                error = where + "until wants 'won' or 'lost'";
                return std::nullopt;
            }
            if (!ReadNumber(words[2], until.MaxTicks) || until.MaxTicks < 0) {
                error = where + "the tick count is not a whole number of 0 or more";
                return std::nullopt;
            }
            if (words.size() == 5) {
                int stars = 0;
                if (words[3] != "stars" || !ReadNumber(words[4], stars) || stars < 0 || stars > 3) {
                    error = where + "the star count is 'stars' and 0 to 3";
                    return std::nullopt;
                }
                until.Stars = stars;
            }
            script.Until = until;
            continue;
        }
        ReplayEvent event;
        if (words.size() != 5 || !ReadNumber(words[0], event.Tick) || event.Tick < 0) {
            error = where + "an event is '<tick> down|move|up <x> <y> <slot>'";
            return std::nullopt;
        }
        if (words[1] == "down") {
            event.Touch = ReplayTouch::Down;
        } else if (words[1] == "move") {
            event.Touch = ReplayTouch::Move;
        } else if (words[1] == "up") {
            event.Touch = ReplayTouch::Up;
        } else {
            error = where + "the touch is down, move or up";
            return std::nullopt;
        }
        // from_chars also reads "inf" and "nan" as floats, hence the separate check that both
        // coordinates are finite.
        if (!ReadNumber(words[2], event.X) || !ReadNumber(words[3], event.Y) || !ReadNumber(words[4], event.Slot) ||
            !std::isfinite(event.X) || !std::isfinite(event.Y)) {
            error = where + "x and y are numbers and the slot a whole number";
            return std::nullopt;
        }
        // Run walks the events with one index and waits for an exact tick match, so an event with
        // an earlier tick would block itself and all that follow. Equal ticks are allowed and keep
        // their order in the script.
        if (!script.Events.empty() && event.Tick < script.Events.back().Tick) {
            error = where + "events are in the order of their ticks";
            return std::nullopt;
        }
        script.Events.push_back(event);
    }
    return script;
}

std::string ReplayResult::Line() const {
    // Indexed by the numeric value of ReplayOutcome, so the names must stay in the order of that
    // enum.
    static constexpr const char* Outcomes[] = {"None", "Won", "Lost"};
    // Sixteen hex digits and the closing zero. Leading zeros are printed, so the hash has the same
    // width in every line.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash));
    std::ostringstream line;
    line << "[replay] ticks=" << Ticks << " outcome=" << Outcomes[static_cast<int>(Outcome)] << " stars=" << Stars
         << " score=" << Score << " hash=" << hash;
    return line.str();
}

std::string ReplayResult::SoundLines() const {
    std::string lines;
    for (const ReplaySound& sound : Sounds) {
        lines += sound.Line();
        lines += '\n';
    }
    return lines;
}

SceneReplay::SceneReplay() : SceneReplay(Helpers::ContentPaths::GetContentRootAbsolute()) {}

namespace {

// The replay installs process-wide services; a second one at the same time would take them over.
const SceneReplay* activeReplay = nullptr;

} // namespace

SceneReplay::SceneReplay(const std::filesystem::path& contentRoot) : SceneReplay(contentRoot, Look{}) {}

SceneReplay::SceneReplay(const std::filesystem::path& contentRoot, const Look& look) : assets_(contentRoot) {
    // Checked before anything is installed, so a refused second replay leaves the services of the
    // running one alone.
    if (activeReplay != nullptr) {
        throw std::logic_error("Only one scene replay can run at a time.");
    }
    activeReplay = this;
    Framework::Platform::IAssetPlatform::Install(look.DrawingAssets != nullptr ? look.DrawingAssets : &assets_);
    Framework::Visual::ScreenPresentation::SetSurfaceSize(SurfaceWidth, SurfaceHeight, 1.0f);
    SpecialEvents::SetClockForTesting([] { return ReplayDate; });
    // This callback and the font one below capture this, so both have to be cleared before the
    // replay's members go.
    Framework::Visual::Image::SetTextureSource([this](std::string_view name) { return TextureFor(name); });
    Framework::Visual::Text::SetFontSource([this](std::string_view) { return &font_; });
    Framework::Core::MathHelper::SeedSharedRandom(RandomSeed);
    LevelContext::Reset();
    using Framework::Media::SoundMgr;
    // sounds_ stays null when the caller has a device of its own. The later code tests it for that
    // reason, and Uninstall then leaves the caller's device in place.
    if (SoundMgr::get_AudioBackend() == nullptr) {
        sounds_ = std::make_unique<ReplaySoundTrace>(contentRoot);
        SoundMgr::set_AudioBackend(sounds_.get());
    }
    if (ObjectServices::Installed() == nullptr) {
        services_ = std::make_unique<GameObjectServices>();
    }
    SoundMgr::set_MawbitSoundResolver(&MawbitSoundResolver::ResolveSoundResource);
    // Sound is on, as in a fresh game, unless the caller's preferences say otherwise.
    if (!Framework::Core::Preferences::HasKey(Framework::Core::PreferenceKeys::SOUND_ON)) {
        Framework::Core::Preferences::SetBooleanForKey(true, Framework::Core::PreferenceKeys::SOUND_ON, false);
    }
    // A constructor that throws does not get its destructor run, so the cleanup has to be called
    // by hand before the exception goes on.
    try {
        root_ = std::make_unique<GameRootController>();
        root_->CurrentPack = look.Pack;
        scene_ = std::make_unique<GameScene>(*root_);
    } catch (...) {
        // A pack without a background: nothing of the replay stays installed.
        Uninstall();
        throw;
    }
    scene_->SceneDelegate = this;
}

SceneReplay::~SceneReplay() {
    Uninstall();
}

// Runs from the destructor and from the constructor's failure path, where scene_ and perhaps root_
// are still null; resetting those does nothing. The scene goes first because it was built on a
// reference to the root, and both go before the services and sounds they may still use.
void SceneReplay::Uninstall() {
    scene_.reset();
    root_.reset();
    Framework::Media::SoundMgr::set_MawbitSoundResolver(nullptr);
    services_.reset();
    if (sounds_ != nullptr) {
        // Unloads the effects made by the trace before it goes.
        Framework::Media::SoundMgr::set_AudioBackend(nullptr);
        sounds_.reset();
    }
    LevelContext::Reset();
    Framework::Visual::Text::SetFontSource(nullptr);
    Framework::Visual::Image::SetTextureSource(nullptr);
    SpecialEvents::SetClockForTesting({});
    Framework::Platform::IAssetPlatform::Install(nullptr);
    activeReplay = nullptr;
}

Texture2D* SceneReplay::TextureFor(std::string_view name) {
    if (const auto found = standIns_.find(name); found != standIns_.end()) {
        return found->second.get();
    }
    try {
        return &Framework::Core::Application::GetTexture(name);
    } catch (const std::exception&) {
        // Not in the content yet: a blank stand-in, so that the replay does not hang on it.
    }
    // Sixteen columns and 128 / 16 = 8 rows of 256 unit cells, so 4096 x 2048 in all. Quad 17, for
    // example, is in column 1 and row 1 and starts at (256, 256).
    auto texture = Texture2D::InitWithHandle(nullptr, StandInCell * 16, StandInCell * (StandInQuads / 16));
    texture->SetQuadsCapacity(StandInQuads);
    for (int i = 0; i < StandInQuads; ++i) {
        texture->SetQuadAt(Framework::Core::Rectangle(static_cast<float>((i % 16) * StandInCell),
                                                      static_cast<float>((i / 16) * StandInCell),
                                                      static_cast<float>(StandInCell), static_cast<float>(StandInCell)),
                           i);
    }
    Texture2D* kept = texture.get();
    standIns_.emplace(std::string(name), std::move(texture));
    return kept;
}

bool SceneReplay::LoadLevelFile(const std::string& path, std::string& error) {
    std::unique_ptr<pugi::xml_document> document;
    // The root gets the document only after a successful load, so a file that fails leaves the
    // current map as it was.
    if (!CustomLevelFile::TryLoad(path, document, error)) {
        return false;
    }
    root_->SetCurrentMap(std::move(document));
    StartLevel();
    return true;
}

bool SceneReplay::LoadLevelText(std::string_view xml, std::string& error) {
    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer works on its own copy of the text, so xml need not outlive this call.
    const pugi::xml_parse_result parsed = document->load_buffer(xml.data(), xml.size());
    if (!parsed || !document->document_element()) {
        error = std::string("The level does not read: ") + parsed.description();
        return false;
    }
    root_->SetCurrentMap(std::move(document));
    StartLevel();
    return true;
}

std::vector<ReplaySound> SceneReplay::Sounds() const {
    return sounds_ != nullptr ? sounds_->Heard() : std::vector<ReplaySound>{};
}

void SceneReplay::StartLevel() {
    // Hide comes before the log is cleared, so sounds started while the old level closes are
    // dropped. Show comes after it, so sounds started while the new level opens are kept under
    // tick 0.
    scene_->Hide();
    if (sounds_ != nullptr) {
        sounds_->Clear();
        sounds_->SetTick(0);
    }
    scene_->Show();
}

void SceneReplay::Apply(const ReplayEvent& event) {
    switch (event.Touch) {
    case ReplayTouch::Down:
        scene_->TouchDownXYIndex(event.X, event.Y, event.Slot);
        break;
    case ReplayTouch::Move:
        scene_->TouchMoveXYIndex(event.X, event.Y, event.Slot);
        break;
    case ReplayTouch::Up:
        scene_->TouchUpXYIndex(event.X, event.Y, event.Slot);
        break;
    }
}

// Candies and ropes are folded in the order the scene holds them, so a changed order alone changes
// the hash. Adding a field here, or moving one, makes earlier hashes incomparable.
std::uint64_t SceneReplay::FoldState(std::uint64_t hash, const GameScene& scene) {
    for (const std::unique_ptr<CandyContext>& candy : scene.Candies) {
        hash = FoldPoint(hash, candy->WholeBody() != nullptr ? candy->WholeBody()->Point : nullptr);
        // The halves add to the hash only while the candy has a split state, each as its point or
        // as the zero word for a missing one.
        if (const SplitCandyState* split = candy->Lifecycle.Split()) {
            for (const CandyHalf* half : {&split->first, &split->second}) {
                hash = FoldPoint(hash, half->Body() != nullptr ? half->Body()->Point : nullptr);
            }
        }
    }
    for (const RopeEntry& entry : scene.Ropes.Entries) {
        if (entry.Rope == nullptr) {
            continue;
        }
        // The part count goes in ahead of the points and marks where a rope begins: ropes of 2 and
        // 3 parts fold differently from ropes of 3 and 2, even with the same points in a row. An
        // entry without a rope adds nothing.
        hash = Fold(hash, static_cast<std::uint32_t>(entry.Rope->parts.size()));
        for (const Framework::Physics::ConstrainedPoint* part : entry.Rope->parts) {
            hash = FoldPoint(hash, part);
        }
    }
    hash = Fold(hash, static_cast<std::uint32_t>(scene.FlowState.Outcome));
    hash = Fold(hash, static_cast<std::uint32_t>(scene.FlowState.RestartPhase));
    return Fold(hash, scene.FlowState.RestartTimer);
}

ReplayResult SceneReplay::Run(const ReplayScript& script, const std::function<void(const GameScene&)>& afterTick) {
    ReplayResult result;
    result.Hash = FnvOffset;
    const int lastEvent = script.Events.empty() ? -1 : script.Events.back().Tick;
    // With an until, its tick count is the limit, and events at or after that tick are not played.
    // Without one, a last event at tick 40 gives 41 ticks, 0 to 40, and a script with no events
    // gives none.
    const int ticks = script.Until.has_value() ? script.Until->MaxTicks : lastEvent + 1;
    std::size_t next = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        // Set before the events are applied, so a sound that a touch starts is logged under the
        // tick of that touch.
        if (sounds_ != nullptr) {
            sounds_->SetTick(tick);
        }
        while (next < script.Events.size() && script.Events[next].Tick == tick) {
            Apply(script.Events[next++]);
        }
        scene_->Update(Tick);
        scene_->Draw();
        if (afterTick) {
            afterTick(*scene_);
        }
        // Each hash builds on the one before, so from the first difference between two runs the
        // later entries carry it on. The first unequal entry of TickHashes is thus the tick where
        // they parted.
        result.Hash = FoldState(result.Hash, *scene_);
        result.TickHashes.push_back(result.Hash);
        result.Ticks = tick + 1;

        // A reported win is looked at first and takes precedence over a losing flow state in the
        // same tick.
        if (!reports_.empty()) {
            result.Outcome = ReplayOutcome::Won;
        } else if (scene_->FlowState.Outcome == LevelOutcome::Losing ||
                   scene_->FlowState.Outcome == LevelOutcome::Restarting) {
            result.Outcome = ReplayOutcome::Lost;
        }
        // With an until, either outcome ends the run, also the one not wanted. Without one, the
        // remaining events are still played and a later tick may replace the outcome.
        if (result.Outcome != ReplayOutcome::None && script.Until.has_value()) {
            break;
        }
    }
    result.Sounds = Sounds();
    if (result.Outcome == ReplayOutcome::Won) {
        result.Stars = reports_.front().Stars;
        result.Score = reports_.front().Score;
    } else {
        // Without a win there is no report to read: the stars are those collected so far and the
        // score stays 0.
        result.Stars = scene_->StarsCollected;
    }
    if (!script.Until.has_value()) {
        result.Met = true;
    } else {
        // Running out of ticks leaves the outcome at None, which equals neither goal, so the
        // script is not met. For "until won 600 stars 3", a win with 2 stars is not met either.
        result.Met = result.Outcome == script.Until->Outcome &&
                     (!script.Until->Stars.has_value() || *script.Until->Stars == result.Stars);
    }
    return result;
}

} // namespace Vinesnap::GameMain
