// The skins: the mascot's pieces cut into "char_animations_smooth" (the prehistoric skin into its
// own atlas), one Flash-XML animation per skin whose timelines 0-15 move those pieces along the
// same pose curves as the classic sheets, and the skin manifest that lists them.
#include "declarations.hpp"
#include "flash_xml_writer.hpp"
#include "mascot_timelines.hpp"
#include "output.hpp"
#include "skin_costumes.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace Vinesnap::ContentGen {

namespace {

using namespace Mascot;

// Skin art is drawn at 1.56 pixels per part unit and the stage is shown 1.73 times larger, so a
// piece cut at this fraction of its cell size shows on screen as large as in the classic sheets.
constexpr double kStageScale = 1.73;
constexpr double kCutScale = kPartScale / kStageScale;
// The stage as large as the classic cell on screen, its centre the cell's centre.
constexpr int kStageW = 208;
constexpr int kStageH = 278;
constexpr double kSampleStep = 1.0 / 30;

// Timelines 0-15 of every skin, by the state that plays each one.
struct SkinTimeline {
    int id;
    const char* state;
    Motion motion;
    int followup; // -1: holds its last frame (or loops)
};

const std::vector<SkinTimeline>& SkinTimelines() {
    static const std::vector<SkinTimeline> timelines = {
        {0, "IdleLoop", Idle(), -1},
        {1, "IdleVariationOne", IdleLook(), 0},
        {2, "IdleVariationTwo", Repeat(Hop(), 2), 0},
        {3, "IdleVariationThree", Curious(), 0},
        {4, "Excited", Excited(), 0},
        {5, "MouthOpening", MouthOpening(), -1},
        {6, "MouthClosing", Sequence("mouth_closing", {MouthClosing(), AfterClosing()}), 0},
        {7, "Chewing", Sequence("chewing", {MouthClosing(), Repeat(Chew(), 3)}), 0},
        {8, "Sad", Sad(), -1},
        {9, "IdleToSleep", Yawn(), 10},
        {10, "Sleeping", Sleeping(), -1},
        {11, "Greeting", Greeting(GreetDirection::Front), 0},
        {12, "GreetLeft", Greeting(GreetDirection::Left), 0},
        {13, "GreetRight", Greeting(GreetDirection::Right), 0},
        {14, "GreetUp", Greeting(GreetDirection::Up), 0},
        {15, "GreetDown", Greeting(GreetDirection::Down), 0},
    };
    return timelines;
}

std::string CutKey(const Piece& piece) {
    return piece.cut.empty() ? piece.name : piece.cut;
}

// The pieces of one skin and where their cuts sit in its atlas.
struct SkinRig {
    const SkinLook* look;
    std::vector<Piece> pieces;
};

const std::vector<SkinRig>& SkinRigs() {
    static const std::vector<SkinRig> rigs = [] {
        std::vector<SkinRig> v;
        for (const SkinLook& look : SkinLooks()) {
            v.push_back(SkinRig{&look, BuildRig(look.costume)});
        }
        return v;
    }();
    return rigs;
}

// First quad of each cut, per atlas, filled by DeclareSkins.
std::map<std::string, std::map<std::string, int>>& CutQuads() {
    static std::map<std::string, std::map<std::string, int>> quads;
    return quads;
}

int CutWidth(const Piece& piece) {
    return int(std::ceil(piece.boxW * kCutScale)) + 2;
}
int CutHeight(const Piece& piece) {
    return int(std::ceil(piece.boxH * kCutScale)) + 2;
}

void DrawCut(cairo_t* cr, const Piece& piece, const Pose& pose) {
    cairo_translate(cr, 1, 1);
    cairo_scale(cr, kCutScale, kCutScale);
    cairo_translate(cr, -piece.boxX, -piece.boxY);
    piece.art(cr, pose);
}

// A cell position in stage units.
double StageX(double x) {
    return (x - kCellW / 2.0) / kStageScale + (kStageW >> 1);
}
double StageY(double y) {
    return (y - kCellH / 2.0) / kStageScale + (kStageH >> 1);
}

// Keeps the samples a straight line between kept ones cannot stand in for: from each kept sample
// the next kept one is the farthest that every sample in between stays within the tolerance of.
std::vector<size_t> Reduce(const std::vector<std::vector<double>>& values, double tolerance) {
    std::vector<size_t> kept = {0};
    const size_t n = values.size();
    size_t a = 0;
    while (a + 1 < n) {
        size_t b = a + 1;
        for (size_t c = a + 2; c < n; ++c) {
            bool fits = true;
            for (size_t i = a + 1; i < c && fits; ++i) {
                const double t = double(i - a) / double(c - a);
                for (size_t k = 0; k < values[i].size(); ++k) {
                    const double line = values[a][k] + (values[c][k] - values[a][k]) * t;
                    if (std::abs(values[i][k] - line) > tolerance) {
                        fits = false;
                        break;
                    }
                }
            }
            if (!fits) {
                break;
            }
            b = c;
        }
        kept.push_back(b);
        a = b;
    }
    return kept;
}

// Times as the file writes them: delays between rounded instants add up to the rounded end, so
// every track ends exactly where its root timeline does.
double Rounded(double t) {
    return std::round(t * 1000) / 1000;
}

// Writes one track from samples; a track that never changes is one key.
void WriteTrack(Track& track, const std::vector<double>& times, const std::vector<std::vector<double>>& values,
                double tolerance) {
    bool constant = true;
    for (const auto& v : values) {
        for (size_t k = 0; k < v.size(); ++k) {
            constant = constant && std::abs(v[k] - values[0][k]) <= tolerance * 0.25;
        }
    }
    if (constant) {
        track.Key(values[0], 0);
        return;
    }
    double previous = 0;
    for (size_t i : Reduce(values, tolerance)) {
        track.Key(values[i], Rounded(times[i]) - previous);
        previous = Rounded(times[i]);
    }
}

std::string SkinXml(const Catalogue& catalogue, const SkinRig& rig) {
    const std::string& atlas = rig.look->atlas;
    const auto& cuts = CutQuads().at(atlas);
    Animation animation(catalogue, "char_animations_smooth", kStageW, kStageH);
    for (const Piece& piece : rig.pieces) {
        const int first = cuts.at(CutKey(piece));
        // The pivot's place on the cut, in stage units.
        const double px = (1 - piece.boxX * kCutScale) / kPartScale, py = (1 - piece.boxY * kCutScale) / kPartScale;
        Part& part = animation.AddPivotedPart(piece.name, atlas, first, px, py);
        for (const SkinTimeline& timeline : SkinTimelines()) {
            const Motion& motion = timeline.motion;
            std::vector<double> times;
            for (int j = 0;; ++j) {
                const double t = std::min(j * kSampleStep, motion.duration);
                times.push_back(t);
                if (t >= motion.duration) {
                    break;
                }
            }
            std::vector<std::vector<double>> pos, scale, rot, color;
            std::vector<int> variants;
            bool shown = false;
            for (double t : times) {
                const Pose pose = motion.pose(t);
                const Placement at = Place(piece, pose);
                pos.push_back({StageX(at.x), StageY(at.y)});
                scale.push_back({at.sx, at.sy});
                rot.push_back({at.rot});
                color.push_back({1, 1, 1, std::clamp(at.alpha, 0.0, 1.0)});
                variants.push_back(VariantFor(piece, pose));
                shown = shown || at.alpha > 0.004;
            }
            if (!shown) {
                continue; // the part hides while this timeline plays
            }
            PartTimeline& tl = part.Timeline(timeline.id);
            WriteTrack(tl.pos, times, pos, 0.25);
            WriteTrack(tl.scale, times, scale, 0.004);
            WriteTrack(tl.rot, times, rot, 0.3);
            WriteTrack(tl.color, times, color, 0.012);
            if (!piece.variants.empty()) {
                double previous = 0;
                for (size_t i = 0; i < variants.size(); ++i) {
                    if (i == 0 || variants[i] != variants[i - 1]) {
                        animation.DrawQuad(part, tl, first + variants[i], Rounded(times[i]) - previous);
                        previous = Rounded(times[i]);
                    }
                }
            }
        }
    }
    for (const SkinTimeline& timeline : SkinTimelines()) {
        animation.Root(timeline.id, timeline.motion.duration);
    }
    return animation.Xml();
}

const char* const kMascotSounds[] = {"monster_open",    "monster_close",   "monster_chewing",
                                     "monster_sad",     "monster_excited", "monster_greeting",
                                     "monster_sleep01", "monster_sleep02", "monster_sleep03"};

nlohmann::ordered_json Manifest() {
    nlohmann::ordered_json skins = nlohmann::ordered_json::array();
    for (const SkinLook& look : SkinLooks()) {
        nlohmann::ordered_json skin;
        skin["id"] = look.id;
        if (!look.name.empty()) {
            skin["name"] = look.name;
        }
        skin["animationXml"] = look.file;
        nlohmann::ordered_json timelines = nlohmann::ordered_json::object();
        nlohmann::ordered_json followups = nlohmann::ordered_json::object();
        for (const SkinTimeline& t : SkinTimelines()) {
            timelines[t.state] = t.id;
            if (t.followup >= 0) {
                followups[std::to_string(t.id)] = t.followup;
            }
        }
        skin["timelines"] = timelines;
        skin["followups"] = followups;
        skin["idleVariants"] = {1, 2, 3};
        skin["idleToSleepTrimFrames"] = 0;
        skin["slowTimelines"] = look.slow;
        skin["startWithGreeting"] = false;
        skin["uniqueSounds"] = kMascotSounds;
        skins.push_back(std::move(skin));
    }
    return skins;
}

} // namespace

void DeclareSkins(Catalogue& catalogue) {
    std::map<std::string, AtlasSpec*> atlases;
    for (const SkinRig& rig : SkinRigs()) {
        const std::string& name = rig.look->atlas;
        if (atlases.count(name) == 0) {
            AtlasSpec& atlas = catalogue.NewAtlas(name);
            // Quad 0 is the stage root's own quad: the game draws it fully transparent.
            atlas.Add("stage", 2, 2, nullptr);
            atlases[name] = &atlas;
        }
        AtlasSpec& atlas = *atlases[name];
        auto& cuts = CutQuads()[name];
        auto owner = std::make_shared<const std::vector<Piece>>(rig.pieces);
        for (const Piece& piece : *owner) {
            const std::string key = CutKey(piece);
            if (cuts.count(key) != 0) {
                continue; // look-alike pieces share one cut
            }
            const Piece* p = &piece;
            const size_t count = std::max<size_t>(1, piece.variants.size());
            for (size_t v = 0; v < count; ++v) {
                const int quad = atlas.Add(key + (count > 1 ? std::to_string(v) : ""), CutWidth(piece),
                                           CutHeight(piece), [owner, p, v](cairo_t* cr, double, double) {
                                               DrawCut(cr, *p, p->variants.empty() ? Pose{} : p->variants[v]);
                                           });
                if (v == 0) {
                    cuts[key] = quad;
                }
            }
        }
    }
}

void WriteSkins(const Catalogue& catalogue, const fs::path& animationsDir) {
    std::set<std::string> files;
    for (const SkinRig& rig : SkinRigs()) {
        if (!files.insert(rig.look->file).second) {
            throw std::logic_error("two skins share " + rig.look->file);
        }
        WriteText(animationsDir / rig.look->file, SkinXml(catalogue, rig));
    }
    WriteText(animationsDir / "mawbit_skins.json", Manifest().dump(1) + "\n");
}

std::vector<std::function<void()>> SkinReviewJobs(const Catalogue&, const fs::path& dir) {
    std::vector<std::function<void()>> jobs;
    for (const SkinRig& rig : SkinRigs()) {
        jobs.push_back([&rig, dir] {
            // Every timeline of the skin at a third of its length, as its pieces show it.
            const int cw = kCellW / 2, ch = kCellH / 2, columns = 8;
            const int rows = int((SkinTimelines().size() + columns - 1) / columns);
            cairo_surface_t* sheet =
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cw, rows * (ch + 20) + 30);
            cairo_t* cr = cairo_create(sheet);
            cairo_set_source_rgb(cr, 0.86, 0.92, 0.97);
            cairo_paint(cr);
            PlainText(cr, rig.look->id + "  (" + rig.look->file + ")", 8, 22, 16, kInk);
            int i = 0;
            for (const SkinTimeline& t : SkinTimelines()) {
                const double x = (i % columns) * cw, y = 30 + (i / columns) * (ch + 20);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, 0.5, 0.5);
                DrawPose(cr, rig.pieces, t.motion.pose(t.motion.duration / 3), true);
                cairo_restore(cr);
                PlainText(cr, std::to_string(t.id) + " " + t.state, x + 4, y + ch + 14, 11, kInk);
                ++i;
            }
            cairo_destroy(cr);
            WritePng(sheet, dir / "skins" / (rig.look->id + ".png"));
            cairo_surface_destroy(sheet);
        });
    }
    return jobs;
}

} // namespace Vinesnap::ContentGen
