// Plays levels a level author could write, with pointer input a player could give: the input builds
// a small level from every element and attribute the level loaders read (values from the ranges
// levels use, and their edges) and a script of presses, moves and releases in the five touch
// slots, and the replay harness plays it for up to 600 ticks, twice. After every tick each candy
// in play and every rope point is finite and the level's outcome and restart fade are in a state
// they can reach from the tick before; the second play gives the same state hash tick for tick.
// Crashes, memory errors, undefined behaviour and hangs are looked for too.
//
// The input, read front to back (missing bytes read as 0):
//   u16 ticks                     played ticks are 1 + ticks % 600
//   element*  0xFF                u8 kind (the settings elements, then the loaders' names, by
//                                 index modulo their count), u8 attribute count (modulo 16), then
//                                 per attribute u8 name (index into Attributes, modulo) and a value;
//                                 after 48 elements the level ends without its 0xFF
//   event*                        u8 ticks after the previous event, u8 touch (modulo 3: down, move,
//                                 up) and slot (divided by 3, modulo 6: slot 5 is one the scene
//                                 ignores), i16 x and i16 y in screen design units
// A value is a u8 tag (modulo 8) and its bytes: 0 an edge (u8 index into Edges), 1 an i16, 2 an
// f32, 3 text (u8 length, at most 64, then the bytes), 4 a level coordinate (u16 modulo 1001),
// 5 a list of numbers (u8 count modulo 17, then i16 each), 6 a circle path ("R", u16 modulo 500),
// 7 a flag (u8, odd for true).
//
// fuzz/scene_play_seed.py writes this form of a shipped level and its solution; the seed corpus in
// fuzz/corpus/scene_play/ was made with it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/level_flow_state.hpp"
#include "core/game/scene/scene_replay.hpp"
#include "support/counting_render_backend.hpp"

namespace {

using namespace Vinesnap;
using GameMain::LevelOutcome;

constexpr int MaxTicks = 600;
// A small level: what a level holds at most; the rest of the input is the script.
constexpr int MaxElements = 48;
constexpr std::uint8_t EndOfLevel = 0xFF;

const char* const SettingsElements[] = {"map", "gameDesign", "candy", "candyL", "candyR"};

// Every attribute a loader reads, whichever element it belongs to; a loader passes over the rest.
const char* const Attributes[] = {
    "x", "y", "width", "height", "angle", "size", "length", "radius", "path", "moveSpeed", "rotateSpeed",
    "moveDelay", "moveLength", "moveOffset", "moveVertical", "velocity", "type", "direction", "group", "index",
    "candyNumber", "axeNumber", "bombNumber", "bulbNumber", "axed", "bombed", "bindBulb", "breakable",
    "bombsHighPriority", "wheel", "kickable", "kicked", "invisible", "spider", "gun", "hidePath", "part", "bubble",
    "grab", "bouncer", "toggled", "initialDelay", "onTime", "offTime", "impulse", "impulseFactor", "time", "timeout",
    "activeTime", "handleAngle", "oneHandle", "isRotatable", "litRadius", "candyCaptured", "isDriven", "targetType",
    "segmentsCount", "segment1Angle", "segment1Length", "segment1Rotatable", "segment2Angle", "segment2Length",
    "segment2Rotatable", "segment3Angle", "segment3Length", "segment3Rotatable", "levelName", "mapOffsetX",
    "mapOffsetY", "ropePhysicsSpeed", "useMobilePhysics", "useChronohopRocketPhysics", "nightLevel", "twoParts",
    "water", "waterSpeed", "globalGravityX", "globalGravityY", "candiesConnected", "candiesConnectedLength",
    "candiesConnectedBreakable", "text", "locale", "subject", "showOn", "delay", "anim", "timelines", "color",
    "opacity", "fadeIn", "fadeOut", "repeat", "ease", "inArea", "lineHeight",
};

const char* const Edges[] = {
    "", "0", "1", "-1", "2", "3", "5", "0.5", "-0.5", "90", "180", "-90", "360", "1000", "-1000", "true", "false",
    "TRUE", "yes", "NaN", "inf", "-inf", "1e38", "-1e38", "3.4e38", "1e-45", "2147483647", "-2147483648",
    "4294967296", "L", "R", "manual", "auto", "forward", "backward", "R100", "RC100", "0,0,100,0", "1,x,,2",
    " 7 ", "0x10", "1e", "-", "en",
};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    std::uint8_t Byte() { return Done() ? 0 : data_[pos_++]; }
    std::uint16_t U16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    float F32() {
        std::uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

template <std::size_t N> const char* Pick(const char* const (&names)[N], std::uint8_t index) {
    return names[index % N];
}

std::string Value(Input& in) {
    char buffer[32];
    switch (in.Byte() % 8) {
    case 0:
        return Pick(Edges, in.Byte());
    case 1:
        return std::to_string(in.I16());
    case 2:
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(in.F32()));
        return buffer;
    case 3: {
        std::string text(in.Byte() % 65, '\0');
        for (char& c : text) {
            c = static_cast<char>(in.Byte());
        }
        return text;
    }
    case 4:
        return std::to_string(in.U16() % 1001);
    case 5: {
        std::string list;
        for (int count = in.Byte() % 17, i = 0; i < count; ++i) {
            list += (i == 0 ? "" : ",") + std::to_string(in.I16());
        }
        return list;
    }
    case 6:
        return "R" + std::to_string(in.U16() % 500);
    default:
        return (in.Byte() & 1) != 0 ? "true" : "false";
    }
}

struct Play {
    std::string level;
    GameMain::ReplayScript script;
    int ticks = 0;
};

Play Read(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Play play;
    play.ticks = 1 + in.U16() % MaxTicks;

    const std::vector<std::string_view> objects = GameMain::GameScene::ObjectElementNames();
    const std::size_t kinds = std::size(SettingsElements) + objects.size();
    pugi::xml_document document;
    pugi::xml_node level = document.append_child("level");
    pugi::xml_node settings = level.append_child("layer");
    settings.append_attribute("name") = "settings";
    pugi::xml_node layer = level.append_child("layer");
    layer.append_attribute("name") = "objects";
    int elements = 0;
    for (std::uint8_t kind = in.Byte(); kind != EndOfLevel && !in.Done() && elements < MaxElements;
         kind = in.Byte(), ++elements) {
        const std::size_t k = kind % kinds;
        pugi::xml_node element =
            k < std::size(SettingsElements)
                ? settings.append_child(SettingsElements[k])
                : layer.append_child(std::string(objects[k - std::size(SettingsElements)]).c_str());
        for (int count = in.Byte() % 16, i = 0; i < count; ++i) {
            const char* name = Pick(Attributes, in.Byte());
            const std::string value = Value(in);
            pugi::xml_attribute attribute = element.attribute(name);
            (attribute ? attribute : element.append_attribute(name)) = value.c_str();
        }
    }
    struct Writer : pugi::xml_writer {
        void write(const void* bytes, std::size_t count) override {
            text.append(static_cast<const char*>(bytes), count);
        }
        std::string text;
    } writer;
    document.save(writer, "", pugi::format_raw);
    play.level = std::move(writer.text);

    int tick = 0;
    while (!in.Done()) {
        tick += in.Byte();
        const std::uint8_t touch = in.Byte();
        GameMain::ReplayEvent event;
        event.Tick = tick;
        event.Touch = static_cast<GameMain::ReplayTouch>(touch % 3);
        event.Slot = touch / 3 % 6;
        event.X = static_cast<float>(in.I16());
        event.Y = static_cast<float>(in.I16());
        if (tick >= play.ticks) {
            break;
        }
        play.script.Events.push_back(event);
    }
    // A touch of a slot the scene ignores on the last tick: the script plays every tick.
    GameMain::ReplayEvent last;
    last.Tick = play.ticks - 1;
    last.Touch = GameMain::ReplayTouch::Up;
    last.Slot = 5;
    play.script.Events.push_back(last);
    return play;
}

[[noreturn]] void Fail(const char* what, int tick) {
    std::fprintf(stderr, "scene_play: %s after tick %d\n", what, tick);
    std::abort();
}

bool Finite(const Framework::Physics::ConstrainedPoint* point) {
    return point == nullptr || (std::isfinite(point->pos.x) && std::isfinite(point->pos.y));
}

// The state of the level's outcome and restart fade one tick after `before`.
bool Reachable(const GameMain::LevelFlowState& before, const GameMain::LevelFlowState& now) {
    const int phase = now.RestartPhase;
    if (phase < GameMain::LevelFlowState::NoRestart || phase > GameMain::LevelFlowState::BrighteningIn ||
        !(now.RestartTimer >= 0.0f && now.RestartTimer <= GameMain::LevelFlowState::RestartPhaseSeconds) ||
        (phase == GameMain::LevelFlowState::NoRestart && now.RestartTimer != 0.0f)) {
        return false;
    }
    const int from = before.RestartPhase;
    const bool phaseStep = phase == from || (from == -1 && phase == 0) || (from == 0 && phase == 1) ||
                           (from == 1 && phase == -1);
    if (!phaseStep) {
        return false;
    }
    const LevelOutcome a = before.Outcome;
    const LevelOutcome b = now.Outcome;
    if (a == b) {
        return true;
    }
    // The reload at the middle of the fade starts the level again.
    if (from == 0 && phase == 1 && b == LevelOutcome::None) {
        return true;
    }
    switch (a) {
    case LevelOutcome::None:
        return b == LevelOutcome::LossScheduled || b == LevelOutcome::Winning || b == LevelOutcome::Losing;
    case LevelOutcome::LossScheduled:
        return b == LevelOutcome::Losing;
    case LevelOutcome::Winning:
        return b == LevelOutcome::Won;
    case LevelOutcome::Losing:
        return b == LevelOutcome::Restarting;
    default:
        return false;
    }
}

void Check(const GameMain::GameScene& scene, const GameMain::LevelFlowState& before, int tick) {
    for (const GameMain::CandyBody* body : scene.ActiveCandyBodies()) {
        if (!Finite(body->Point)) {
            Fail("a candy in play is not at a finite point", tick);
        }
    }
    for (const GameMain::RopeEntry& entry : scene.Ropes.Entries) {
        if (entry.Rope == nullptr) {
            continue;
        }
        for (const Framework::Physics::ConstrainedPoint* part : entry.Rope->parts) {
            if (!Finite(part)) {
                Fail("a rope point is not finite", tick);
            }
        }
    }
    if (!Reachable(before, scene.FlowState)) {
        Fail("the level's outcome or restart fade took a step it cannot take", tick);
    }
}

std::vector<std::uint64_t> PlayOnce(const Play& play) {
    GameMain::SceneReplay replay;
    std::string error;
    if (!replay.LoadLevelText(play.level, error)) {
        return {};
    }
    GameMain::LevelFlowState before = replay.Scene().FlowState;
    int tick = 0;
    const GameMain::ReplayResult result = replay.Run(play.script, [&](const GameMain::GameScene& scene) {
        Check(scene, before, tick++);
        before = scene.FlowState;
    });
    return result.TickHashes;
}

// With SCENE_PLAY_SHOW set, the level and the script an input makes are written to stderr: the form
// a finding's test starts from.
void Show(const Play& play) {
    static const bool show = std::getenv("SCENE_PLAY_SHOW") != nullptr;
    if (!show) {
        return;
    }
    std::fprintf(stderr, "ticks %d\n%s\n", play.ticks, play.level.c_str());
    for (const GameMain::ReplayEvent& event : play.script.Events) {
        std::fprintf(stderr, "%d %d %d %g %g\n", event.Tick, static_cast<int>(event.Touch), event.Slot,
                     static_cast<double>(event.X), static_cast<double>(event.Y));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Benchmarking::CountingRenderBackend backend;
    const Play play = Read(data, size);
    Show(play);
    const std::vector<std::uint64_t> first = PlayOnce(play);
    const std::vector<std::uint64_t> second = PlayOnce(play);
    if (first != second) {
        std::size_t tick = 0;
        while (tick < first.size() && tick < second.size() && first[tick] == second[tick]) {
            ++tick;
        }
        Fail("the second play of the same input drifted", static_cast<int>(tick));
    }
    return 0;
}
