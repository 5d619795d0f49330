/*
 * Plays a level without a player and records what happened. Moves given in level terms, such as
 * cutting a rope or tapping a candy, become timed pointer events only when their tick arrives,
 * because they depend on where ropes, candies and the camera are then. Ready-made scripted events
 * join the same queue. Each tick applies the due events, steps the scene, folds its state into a
 * hash, and then checks cuts, hooks, stars and the outcome. The applied events are kept in the
 * result, from which a replay script can be written.
 */
#include "guided_play.hpp"

#include "core/framework/helpers/game_object.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/level_attributes.hpp"
#include "support/counting_render_backend.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace Vinesnap::LevelLab {

using Framework::Core::Vector;
using GameMain::GameScene;
using GameMain::ReplayEvent;
using GameMain::ReplayTouch;

namespace {

// In design units, reaching this far to each side of the rope, so a whole swipe is 90 long, or 30
// level units.
constexpr float CutHalfLength = 45.0f;
// Moves take pointer slots in turn by their sorted position, so the first and sixth moves share
// slot 0 and should not overlap in time.
constexpr int SlotCount = 5;

// Converts between level file units and the scene's design units. The offsets are in design units,
// so they are added after scaling by 3: with OffsetX 100, level x 50 becomes 250, and Level undoes
// it as (250 - 100) / 3.
struct LevelFrame {
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    Vector Design(const Vector& level) const { return Vector(level.x * 3.0f + OffsetX, level.y * 3.0f + OffsetY); }
    Vector Level(const Vector& design) const {
        return Vector((design.x - OffsetX) / 3.0f, (design.y - OffsetY) / 3.0f);
    }
};

// Searches exactly two levels below the document: the children of each layer under the root, in
// file order. The empty node returned when nothing matches tests as false.
pugi::xml_node FirstElement(const pugi::xml_document& document, const char* name) {
    for (const pugi::xml_node& layer : document.document_element().children()) {
        if (pugi::xml_node found = layer.child(name)) {
            return found;
        }
    }
    return {};
}

// The scene must already be loaded, since MapBounds.x is the base of the horizontal offset; the
// vertical one starts at 0. A missing gameDesign element or attribute adds nothing.
LevelFrame FrameOf(const GameScene& scene, const pugi::xml_document& document) {
    LevelFrame frame;
    frame.OffsetX = scene.MapBounds.x;
    if (const pugi::xml_node design = FirstElement(document, "gameDesign")) {
        frame.OffsetX += static_cast<float>(design.attribute("mapOffsetX").as_int());
        frame.OffsetY += static_cast<float>(design.attribute("mapOffsetY").as_int());
    }
    return frame;
}

// Collects stars from every layer in file order, with positions fixed at their starting place. A
// missing timeout reads as 0, which Forecast treats as no time limit.
std::vector<StarForecast> StarsOf(const pugi::xml_document& document, const LevelFrame& frame) {
    std::vector<StarForecast> stars;
    for (const pugi::xml_node& layer : document.document_element().children()) {
        for (const pugi::xml_node& star : layer.children("star")) {
            StarForecast forecast;
            forecast.Position = frame.Design(Vector(star.attribute("x").as_float(), star.attribute("y").as_float()));
            forecast.Timeout = star.attribute("timeout").as_float();
            stars.push_back(forecast);
        }
    }
    return stars;
}

// Touches are given in screen units, so the camera offset is removed before zooming: world x 500
// with offset 100 and zoom 0.5 gives 200. The result holds only for the camera as it is at this
// moment.
Vector ScreenOf(const GameScene& scene, const Vector& world) {
    const Framework::Visual::Camera2D& camera = *scene.Camera;
    return Vector((world.x - camera.offset.x) * camera.zoom, (world.y - camera.offset.y) * camera.zoom);
}

// The segments cross when each one's ends lie on opposite sides of the other. For (0,0)-(2,0)
// against (1,-1)-(1,1) the four values are 2, -2, -2 and 2, so both tests pass. Zero counts as not
// positive, so segments on one common line never cross.
bool SegmentsCross(const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
    const auto side = [](const Vector& p, const Vector& q, const Vector& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool CrossesRope(const GameMain::Bungee& rope, const Vector& a, const Vector& b) {
    // Writing the bound as i + 1 keeps an empty rope from wrapping the unsigned size; a single
    // point has no segment to test.
    for (std::size_t i = 0; i + 1 < rope.parts.size(); ++i) {
        if (SegmentsCross(a, b, rope.parts[i]->pos, rope.parts[i + 1]->pos)) {
            return true;
        }
    }
    return false;
}

// A short swipe across the rope that crosses no other intact rope, from the middle outwards.
std::optional<std::pair<Vector, Vector>> CutLine(const GameScene& scene, const GameMain::Bungee& rope,
                                                 const GameMain::Grab* grab) {
    // The size is cast before subtracting, so an empty rope gives -1 and is turned away below.
    const int segments = static_cast<int>(rope.parts.size()) - 1;
    if (segments < 1) {
        return std::nullopt;
    }
    const std::optional<Framework::Core::Rectangle> exclusion =
        grab != nullptr ? grab->CutExclusionZone() : std::nullopt;
    const bool hasZone = exclusion.has_value();
    // The fallback rectangle only gives the variable a value; hasZone decides whether it is used.
    const Framework::Core::Rectangle zone = exclusion.value_or(Framework::Core::Rectangle(0, 0, 0, 0));
    for (int step = 0; step < 2 * segments; ++step) {
        // Starts at the middle and alternates below and above it. With 5 segments the order is 2,
        // 1, 3, 0, 4. Twice as many steps as segments reach both ends for odd and even counts, and
        // indices outside the rope are skipped.
        const int k = segments / 2 + ((step % 2 == 0) ? step / 2 : -(step / 2 + 1));
        if (k < 0 || k >= segments) {
            continue;
        }
        const Vector p = rope.parts[static_cast<std::size_t>(k)]->pos;
        const Vector q = rope.parts[static_cast<std::size_t>(k + 1)]->pos;
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A segment this short gives no dependable direction, and a length of zero would divide by
        // zero below.
        if (length < 1.0f) {
            continue;
        }
        const Vector middle((p.x + q.x) / 2, (p.y + q.y) / 2);
        // Unit vector at right angles to the segment. For a segment from (100,0) to (100,10) it is
        // (-1,0), so the swipe runs from (145,5) to (55,5).
        const Vector normal(-dy / length, dx / length);
        const Vector a(middle.x - normal.x * CutHalfLength, middle.y - normal.y * CutHalfLength);
        const Vector b(middle.x + normal.x * CutHalfLength, middle.y + normal.y * CutHalfLength);
        if (hasZone) {
            const auto inside = [&](const Vector& v) {
                return v.x >= zone.x && v.x <= zone.x + zone.width && v.y >= zone.y && v.y <= zone.y + zone.height;
            };
            // Only the two ends and the middle are tested, with the zone's edges counted as
            // inside.
            if (inside(a) || inside(b) || inside(middle)) {
                continue;
            }
        }
        bool clear = true;
        for (const GameMain::RopeEntry& entry : scene.Ropes.Entries) {
            // The target rope is told apart by address, since the swipe is bound to cross it. Cut
            // ropes do not block a swipe.
            if (entry.Rope != nullptr && entry.Rope != &rope && !entry.Rope->IsCut() &&
                CrossesRope(*entry.Rope, a, b)) {
                clear = false;
                break;
            }
        }
        if (clear) {
            return std::make_pair(a, b);
        }
    }
    return std::nullopt;
}

// Tick is the key the queue is sorted by. The tick inside Event is overwritten with the real one
// when the event is applied.
struct Scheduled {
    int Tick = 0;
    ReplayEvent Event;
};

// Plays one level once. The queue and result build up during Run and are not reset, so each play
// needs a new Player.
class Player {
public:
    // Reads the level twice, into the scene for playing and as XML for the offsets and stars. The
    // scene has to come first because FrameOf reads its map bounds. Either load failing throws, so
    // no half-built Player is left.
    Player(const std::string& levelPath, const PlayOptions& options) : options_(options) {
        std::string error;
        if (!replay_.LoadLevelFile(levelPath, error)) {
            throw std::runtime_error(error);
        }
        if (!document_.load_file(levelPath.c_str())) {
            throw std::runtime_error("Could not read " + levelPath);
        }
        frame_ = FrameOf(replay_.Scene(), document_);
        result_.Stars = StarsOf(document_, frame_);
        // Starting value for the hash that is folded once per tick; changing it changes the hash
        // of every play.
        result_.Replay.Hash = 14695981039346656037ULL;
    }

    PlayResult Run(std::vector<Move> moves, std::vector<ReplayEvent> scripted) {
        // A stable sort keeps moves of the same tick in the caller's order, which also settles
        // their pointer slots.
        std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.Tick < b.Tick; });
        for (const ReplayEvent& event : scripted) {
            pending_.push_back({event.Tick, event});
        }
        std::size_t nextMove = 0;
        GameScene& scene = replay_.Scene();
        for (int tick = 0; tick < options_.MaxTicks; ++tick) {
            std::vector<const Move*> cutsThisTick;
            // Using <= lets a move with a negative tick start at tick 0. Moves at or beyond
            // MaxTicks are not expanded.
            while (nextMove < moves.size() && moves[nextMove].Tick <= tick) {
                const Move& move = moves[nextMove];
                if (Expand(move, tick, static_cast<int>(nextMove))) {
                    if (move.Kind == MoveKind::CutRope || move.Kind == MoveKind::CutConnector) {
                        // The pointer stays valid because moves is not changed after the sort.
                        cutsThisTick.push_back(&move);
                    }
                }
                ++nextMove;
            }
            // Expanding a move may queue events several ticks ahead, so the queue is sorted again
            // before use. Stability matters: a swipe's down and first move share a tick and must
            // keep that order.
            std::stable_sort(pending_.begin(), pending_.end(),
                             [](const Scheduled& a, const Scheduled& b) { return a.Tick < b.Tick; });
            while (!pending_.empty() && pending_.front().Tick <= tick) {
                ReplayEvent event = pending_.front().Event;
                // Records the tick on which the event is really applied, so the saved events match
                // the play.
                event.Tick = tick;
                pending_.erase(pending_.begin());
                Apply(event);
                result_.Events.push_back(event);
            }
            scene.Update(GameScene::Step);
            scene.Draw();
            // The previous hash goes into the next one, so the final value depends on the state
            // after every tick, not just the last.
            result_.Replay.Hash = GameMain::SceneReplay::FoldState(result_.Replay.Hash, scene);
            result_.Replay.Ticks = tick + 1;
            // Checked after the update, when the swipe has had its effect. The rope is looked up
            // afresh because the hook may have let go of it; no rope counts as cut. Only the first
            // fault is kept.
            for (const Move* cut : cutsThisTick) {
                const GameMain::Bungee* rope = RopeOf(*cut);
                if (!result_.Fault.has_value() && rope != nullptr && !rope->IsCut()) {
                    result_.Fault =
                        "the swipe at tick " + std::to_string(tick) + " did not cut rope " + std::to_string(cut->Index);
                }
            }
            // One bit per hook, limited to the 32 that fit. Bits are set but not cleared, so hooks
            // 0 and 2 having held a rope at some tick gives 5, even after both ropes are gone.
            for (std::size_t i = 0; i < scene.Grabs.size() && i < 32; ++i) {
                if (scene.Grabs[i]->Rope() != nullptr) {
                    result_.HooksThatHeld |= 1u << i;
                }
            }
            const int before = result_.ForecastStars;
            Forecast(tick);
            if (options_.TraceEvery > 0 && result_.ForecastStars != before) {
                std::printf("t%d star taken\n", tick);
            }
            if (options_.TraceEvery > 0 && tick % options_.TraceEvery == 0) {
                Trace(tick);
            }
            // A report counts as a win and is tested first, so it takes precedence over a losing
            // state seen on the same tick.
            if (!replay_.Reports().empty()) {
                result_.Replay.Outcome = GameMain::ReplayOutcome::Won;
            } else if (scene.FlowState.Outcome == GameMain::LevelOutcome::Losing ||
                       scene.FlowState.Outcome == GameMain::LevelOutcome::Restarting) {
                result_.Replay.Outcome = GameMain::ReplayOutcome::Lost;
            }
            if (result_.Replay.Outcome != GameMain::ReplayOutcome::None && options_.StopAtOutcome && pending_.empty() &&
                nextMove >= moves.size()) {
                break;
            }
            if (result_.Replay.Outcome != GameMain::ReplayOutcome::None && options_.StopAtOutcome) {
                break;
            }
        }
        if (options_.TraceEvery > 0) {
            Trace(result_.Replay.Ticks - 1);
        }
        // A win takes stars and score from the first report. Otherwise there may be no report to
        // read, so the stars come from the scene and the score keeps its default.
        if (result_.Replay.Outcome == GameMain::ReplayOutcome::Won) {
            result_.Replay.Stars = replay_.Reports().front().Stars;
            result_.Replay.Score = replay_.Reports().front().Score;
        } else {
            result_.Replay.Stars = scene.StarsCollected;
        }
        return result_;
    }

private:
    // Returns null both for an index outside the hooks and for a hook without a rope. The scene
    // owns the rope, so the pointer should not be kept across ticks.
    const GameMain::Bungee* RopeOf(const Move& move) const {
        const GameScene& scene = replay_.Scene();
        if (move.Kind == MoveKind::CutConnector) {
            return scene.ConnectorRope.get();
        }
        if (move.Index < 0 || move.Index >= static_cast<int>(scene.Grabs.size())) {
            return nullptr;
        }
        return scene.Grabs[static_cast<std::size_t>(move.Index)]->Rope();
    }

    // Converts with the current camera, so all events of a move use the view at the moment it is
    // expanded. Appending breaks the queue's order, which Run restores before taking events from
    // it.
    void Push(int tick, ReplayTouch touch, const Vector& world, int slot) {
        const Vector screen = ScreenOf(replay_.Scene(), world);
        ReplayEvent event;
        event.Tick = tick;
        event.Touch = touch;
        // Whole tenths keep the script short and exact to read back.
        event.X = std::round(screen.x * 10.0f) / 10.0f;
        event.Y = std::round(screen.y * 10.0f) / 10.0f;
        event.Slot = slot;
        pending_.push_back({tick, event});
    }

    // The pointer events of a move, from where things are now; false when there is nothing to act on.
    bool Expand(const Move& move, int tick, int order) {
        const int slot = order % SlotCount;
        GameScene& scene = replay_.Scene();
        switch (move.Kind) {
        case MoveKind::CutRope:
        case MoveKind::CutConnector: {
            const GameMain::Bungee* rope = RopeOf(move);
            // Unlike the other kinds of move, a cut that cannot be made leaves a fault in the
            // result, unless an earlier one is already there.
            if (rope == nullptr || rope->IsCut()) {
                if (!result_.Fault.has_value()) {
                    result_.Fault =
                        "no rope to cut at tick " + std::to_string(tick) + " (rope " + std::to_string(move.Index) + ")";
                }
                return false;
            }
            // Only a hook's rope can have an exclusion zone; the connector passes no hook.
            const GameMain::Grab* grab =
                move.Kind == MoveKind::CutRope ? scene.Grabs[static_cast<std::size_t>(move.Index)].get() : nullptr;
            const auto line = CutLine(scene, *rope, grab);
            if (!line.has_value()) {
                if (!result_.Fault.has_value()) {
                    result_.Fault =
                        "no clear swipe across rope " + std::to_string(move.Index) + " at tick " + std::to_string(tick);
                }
                return false;
            }
            Push(tick, ReplayTouch::Down, line->first, slot);
            Push(tick, ReplayTouch::Move, line->second, slot);
            // Down and move land on the same tick, so the whole swipe is in place before the
            // update. The release waits one tick.
            Push(tick + 1, ReplayTouch::Up, line->second, slot);
            return true;
        }
        case MoveKind::TapPoint:
        case MoveKind::TapCandy: {
            Vector at = frame_.Design(move.From);
            if (move.Kind == MoveKind::TapCandy) {
                if (move.Index < 0 || move.Index >= static_cast<int>(scene.Candies.size())) {
                    return false;
                }
                // A candy with no whole body cannot be tapped; the move is dropped without a
                // fault.
                GameMain::CandyBody* body = scene.Candies[static_cast<std::size_t>(move.Index)]->WholeBody();
                if (body == nullptr) {
                    return false;
                }
                at = body->Point->pos;
            }
            Push(tick, ReplayTouch::Down, at, slot);
            // At least one update runs between press and release, even when HoldTicks is 0 or
            // negative.
            Push(tick + std::max(1, move.HoldTicks), ReplayTouch::Up, at, slot);
            return true;
        }
        case MoveKind::Swipe:
        case MoveKind::Hold: {
            const Vector from = frame_.Design(move.From);
            // A hold is a swipe that ends where it began, so it repeats the same point on each
            // tick.
            const Vector to = frame_.Design(move.Kind == MoveKind::Swipe ? move.To : move.From);
            const int steps = std::max(1, move.HoldTicks);
            Push(tick, ReplayTouch::Down, from, slot);
            // The first step shares the tick of the press. With 4 steps from tick 10, moves at 10
            // to 13 cover a quarter, half, three quarters and all of the way, and the release
            // follows at 14.
            for (int i = 1; i <= steps; ++i) {
                const float f = static_cast<float>(i) / static_cast<float>(steps);
                Push(tick + i - 1, ReplayTouch::Move,
                     Vector(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f), slot);
            }
            Push(tick + steps, ReplayTouch::Up, to, slot);
            return true;
        }
        case MoveKind::Wind: {
            if (move.Index < 0 || move.Index >= static_cast<int>(scene.Grabs.size())) {
                return false;
            }
            const Vector centre = scene.Grabs[static_cast<std::size_t>(move.Index)]->Position();
            constexpr float Radius = 80.0f;
            constexpr float StepDegrees = 24.0f;
            // One full turn is 360 / 24 = 15 steps. Fractions are cut off, so half a turn makes 7
            // steps, or 168 degrees, and less than 24 degrees makes no move events at all.
            const int steps = static_cast<int>(std::abs(move.Turns) * 360.0f / StepDegrees);
            const float sign = move.Turns >= 0 ? 1.0f : -1.0f;
            // Points on a circle around the hook's position at the start of the move. A negative
            // Turns reverses the direction.
            const auto at = [&](int i) {
                const float angle = sign * static_cast<float>(i) * StepDegrees * std::numbers::pi_v<float> / 180.0f;
                return Vector(centre.x + Radius * std::cos(angle), centre.y + Radius * std::sin(angle));
            };
            Push(tick, ReplayTouch::Down, at(0), slot);
            for (int i = 1; i <= steps; ++i) {
                Push(tick + i - 1, ReplayTouch::Move, at(i), slot);
            }
            Push(tick + steps, ReplayTouch::Up, at(steps), slot);
            return true;
        }
        }
        return false;
    }

    // Expanded and scripted events both pass through here, already in screen units.
    void Apply(const ReplayEvent& event) {
        GameScene& scene = replay_.Scene();
        switch (event.Touch) {
        case ReplayTouch::Down:
            scene.TouchDownXYIndex(event.X, event.Y, event.Slot);
            break;
        case ReplayTouch::Move:
            scene.TouchMoveXYIndex(event.X, event.Y, event.Slot);
            break;
        case ReplayTouch::Up:
            scene.TouchUpXYIndex(event.X, event.Y, event.Slot);
            break;
        }
    }

    // Works out star pickups from box overlap, apart from the scene's own count. It must run after
    // the update, as it uses the candies' new positions; hence tick + 1 for the elapsed time.
    void Forecast(int tick) {
        const GameScene& scene = replay_.Scene();
        const float time = static_cast<float>(tick + 1) * GameScene::Step;
        for (const GameMain::CandyBody* body : scene.ActiveCandyBodies()) {
            // The cast gives null when the visual is missing or not a GameObject, and then there
            // is no box to test.
            const auto* visual = dynamic_cast<const Framework::Helpers::GameObject*>(body->Visual);
            if (visual == nullptr || body->Owner == nullptr || !body->Owner->Capabilities.CanCollectStars) {
                continue;
            }
            const Framework::Core::Rectangle box = visual->WorldBox();
            // At most one star a tick, as the scene collects them.
            for (StarForecast& star : result_.Stars) {
                if (star.Taken || (star.Timeout > 0.0f && time >= star.Timeout)) {
                    continue;
                }
                constexpr float Half = 41.0f;
                // Strict comparisons mean that boxes which only touch do not count. A star at x
                // 200 spans 159 to 241, so a candy box ending at 160 overlaps it and one ending at
                // 159 does not.
                if (box.x < star.Position.x + Half && star.Position.x - Half < box.x + box.width &&
                    box.y < star.Position.y + Half && star.Position.y - Half < box.y + box.height) {
                    star.Taken = true;
                    star.TakenAt = tick;
                    ++result_.ForecastStars;
                    return;
                }
            }
        }
    }

    // Prints one line per call, with candies and hooks in level units so they can be compared with
    // the level file.
    void Trace(int tick) const {
        const GameScene& scene = replay_.Scene();
        std::ostringstream line;
        line << "t" << tick;
        for (const GameMain::CandyBody* body : scene.ActiveCandyBodies()) {
            std::size_t i = 0;
            // Finds the candy's index by its owner. If none matches, the number printed equals the
            // count of candies.
            while (i < scene.Candies.size() && scene.Candies[i].get() != body->Owner) {
                ++i;
            }
            {
                const Vector p = frame_.Level(body->Point->pos);
                const Vector v(body->Point->pos.x - body->Point->prevPos.x,
                               body->Point->pos.y - body->Point->prevPos.y);
                char text[96];
                // Speed is the last displacement divided by 3 for level units and by 0.016 for
                // seconds: 4.8 design units print as 100.
                std::snprintf(text, sizeof text, " c%zu(%.0f,%.0f v%.0f,%.0f)", i, p.x, p.y, v.x / 3 / 0.016f,
                              v.y / 3 / 0.016f);
                line << text;
            }
        }
        for (std::size_t i = 0; i < scene.Grabs.size(); ++i) {
            const GameMain::Bungee* rope = scene.Grabs[i]->Rope();
            const Vector p = frame_.Level(scene.Grabs[i]->Position());
            char text[64];
            // The mark after each hook is - for no rope, x for a cut one and = for an intact one.
            std::snprintf(text, sizeof text, " h%zu(%.0f,%.0f)%s", i, p.x, p.y,
                          rope == nullptr ? "-"
                          : rope->IsCut() ? "x"
                                          : "=");
            line << text;
        }
        line << " outcome=" << static_cast<int>(scene.FlowState.Outcome);
        if (scene.CameraPanActive) {
            line << " panning";
        }
        char camera[64];
        std::snprintf(camera, sizeof camera, " camera(%.0f,%.0f x%.2f)", scene.Camera->offset.x, scene.Camera->offset.y,
                      scene.Camera->zoom);
        line << camera;
        std::puts(line.str().c_str());
    }

    PlayOptions options_;
    // Declared before replay_, so it is built first and destroyed after it.
    Benchmarking::CountingRenderBackend backend_;
    GameMain::SceneReplay replay_;
    pugi::xml_document document_;
    LevelFrame frame_;
    // Events waiting for their tick, in order only after the sort in Run.
    std::vector<Scheduled> pending_;
    PlayResult result_;
};

} // namespace

PlayResult Play(const std::string& levelPath, std::vector<Move> moves, const PlayOptions& options) {
    Player player(levelPath, options);
    return player.Run(std::move(moves), {});
}

// A script's own until line replaces the tick limit, on a copy so the caller's options stay
// unchanged. The events already hold screen positions and are applied without conversion.
PlayResult PlayScript(const std::string& levelPath, const GameMain::ReplayScript& script, const PlayOptions& options) {
    PlayOptions bounded = options;
    if (script.Until.has_value()) {
        bounded.MaxTicks = script.Until->MaxTicks;
    }
    Player player(levelPath, bounded);
    return player.Run({}, script.Events);
}

// Writes the played events as a script, with # before each comment line. The star count is the
// caller's, not the one in the result, and the last line says won whatever the outcome: 600 ticks
// and 3 stars end in "until won 660 stars 3".
std::string ScriptText(const PlayResult& result, const std::string& comment, int stars) {
    std::ostringstream text;
    std::istringstream lines(comment);
    for (std::string line; std::getline(lines, line);) {
        text << "# " << line << "\n";
    }
    for (const ReplayEvent& event : result.Events) {
        // Indexed by the enum's value, so the words must stay in the order of ReplayTouch.
        static constexpr const char* Touches[] = {"down", "move", "up"};
        char line[96];
        // Six significant digits from %g are enough for the whole tenths made by Push up to
        // 99999.9.
        std::snprintf(line, sizeof line, "%d %s %g %g %d\n", event.Tick, Touches[static_cast<int>(event.Touch)],
                      static_cast<double>(event.X), static_cast<double>(event.Y), event.Slot);
        text << line;
    }
    // Room after the win for a slower machine is not needed (the play is exact), but a little for
    // the report that follows the last candy by two seconds is.
    text << "until won " << result.Replay.Ticks + 60 << " stars " << stars << "\n";
    return text.str();
}

} // namespace Vinesnap::LevelLab
