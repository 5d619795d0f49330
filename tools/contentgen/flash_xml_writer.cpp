/*
 * Builds the text of a Flash-XML animation from parts whose quads are checked against the atlas
 * catalogue as they are added. A caller makes an Animation, adds parts, opens timelines on them,
 * fills the tracks with keyframes and actions, sets root durations and calls Xml last. Tracks hold
 * finished token text rather than keyframes, so Xml just wraps that text in tags. An unknown atlas
 * or a quad outside it throws std::runtime_error. References to parts and timelines point into
 * vectors, so finish with one before adding the next beside it.
 */
#include "flash_xml_writer.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Vinesnap::ContentGen {

std::string Num(double v) {
    // Values that would round to zero become plain 0 here, so a tiny negative such as -0.0002 is
    // written "0" and not "-0.000".
    if (std::abs(v) < 0.0005) {
        v = 0;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    std::string s = buffer;
    // The loop stops at the decimal point, so zeros of the whole part survive: 1.500 becomes
    // "1.5", and 100.000 becomes "100." and then "100".
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

Track& Track::Key(std::initializer_list<double> values, double delay, int transition) {
    return Key(std::vector<double>(values), delay, transition);
}

Track& Track::Key(const std::vector<double>& values, double delay, int transition) {
    std::string v;
    for (double x : values) {
        v += (v.empty() ? "" : ",") + Num(x);
    }
    // Values 1 and 0.5 with delay 0.25 and transition 0 are stored as "1,0.5(0)@0.25".
    Add(v, transition, delay);
    return *this;
}

Track& Track::Act(const std::string& command, const std::string& target, int p1, int p2, double delay) {
    Add(command + "," + target + "," + std::to_string(p1) + "," + std::to_string(p2), 0, delay);
    return *this;
}

void Track::Add(const std::string& value, int transition, double delay) {
    if (!text_.empty()) {
        text_ += "+";
    }
    text_ += value + "(" + std::to_string(transition) + ")@" + Num(delay);
}

PartTimeline& Part::Timeline(int id) {
    // An id that is already present is not merged but gets a second timeline. Growing the vector
    // can move the earlier ones and invalidate references to them.
    timelines.push_back(PartTimeline{});
    timelines.back().id = id;
    return timelines.back();
}

Animation::Animation(const Catalogue& catalogue, std::string src, double w, double h)
    : catalogue_(catalogue), src_(std::move(src)), w_(w), h_(h) {
    // Throws at once when the atlas is unknown or has no frames. It reads src_ because src has
    // been moved from.
    QuadSize(src_, 0);
}

Part& Animation::AddPart(const std::string& name, const std::string& src, int quad) {
    auto [qw, qh] = QuadSize(src, quad);
    // A quad 100 pixels wide gives floor(64.1) / 2 = 32. The halving is done in floating point, so
    // 65 units give 32.5, where a pivoted part would halve to 32.
    parts_.push_back(Part{name, src, quad, std::floor(qw / kPartScale) / 2, std::floor(qh / kPartScale) / 2, 0, 0, {}});
    return parts_.back();
}

Part& Animation::AddPivotedPart(const std::string& name, const std::string& src, int quad, double x, double y) {
    auto [qw, qh] = QuadSize(src, quad);
    // The element turns and scales about its centre (its size in whole units, halved on whole
    // units) moved by the rotation centre: moved onto the anchor, it turns about the named point.
    const int w = int(qw / kPartScale), h = int(qh / kPartScale);
    // With w at 64 and x at 10 the rotation centre becomes 10 - 32 = -22, an offset from the
    // element's middle.
    parts_.push_back(Part{name, src, quad, x, y, x - double(w >> 1), y - double(h >> 1), {}});
    return parts_.back();
}

void Animation::DrawQuad(const Part& part, PartTimeline& timeline, int quad, double delay) const {
    QuadSize(part.src, quad);
    timeline.action.Act("AC_SDQ", "self", quad, 0, delay);
}

std::pair<double, double> Animation::QuadSize(const std::string& src, int quad) const {
    const AtlasSpec* atlas = catalogue_.Find(src);
    if (atlas == nullptr) {
        throw std::runtime_error("Flash-XML part uses unknown atlas " + src);
    }
    if (quad < 0 || quad >= int(atlas->frames.size())) {
        throw std::runtime_error("Flash-XML part uses quad " + std::to_string(quad) + " beyond " + src);
    }
    const Frame& f = atlas->frames[size_t(quad)];
    return {double(f.w), double(f.h)};
}

// Parts keep the order in which they were added, and roots come in ascending id. Names and sources
// are pasted in unescaped, so they must hold no XML special characters.
std::string Animation::Xml() const {
    std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    x += "<FlashAnimation width=\"" + Num(w_) + "\" height=\"" + Num(h_) + "\" src=\"" + src_ + "\">\n";
    for (const Part& part : parts_) {
        x += "  <Image name=\"" + part.name + "\" src=\"" + part.src + "\" quadToDraw=\"" + std::to_string(part.quad) +
             "\" anchorX=\"" + Num(part.anchorX) + "\" anchorY=\"" + Num(part.anchorY) + "\" rotationCenterX=\"" +
             Num(part.rotationCenterX) + "\" rotationCenterY=\"" + Num(part.rotationCenterY) + "\">\n";
        for (const PartTimeline& t : part.timelines) {
            x += "    <Timeline ID=\"" + std::to_string(t.id) + "\">\n";
            auto track = [&](const char* tag, const Track& tr) {
                if (!tr.Empty()) {
                    x += std::string("      <") + tag + ">" + tr.Text() + "</" + tag + ">\n";
                }
            };
            track("Pos", t.pos);
            track("Scale", t.scale);
            track("Rot", t.rot);
            track("Color", t.color);
            track("Action", t.action);
            x += "    </Timeline>\n";
        }
        x += "  </Image>\n";
    }
    // A root timeline's length is the sum of its action delays; the command itself only keeps
    // the invisible stage root visible.
    for (const auto& [id, duration] : roots_) {
        x += "  <Timeline ID=\"" + std::to_string(id) + "\"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@" +
             Num(duration) + "</Action></Timeline>\n";
    }
    x += "</FlashAnimation>\n";
    return x;
}

} // namespace Vinesnap::ContentGen
