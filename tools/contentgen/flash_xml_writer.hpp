// Writing Flash-XML animations: parts with per-timeline tracks, root timelines, and checks that
// every quad a part draws exists in the catalogue (a wrong quad is a mistake here, so it throws).
#pragma once

#include "atlas.hpp"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vinesnap::ContentGen {

// Part pixels are drawn at 1/1.56 in stage units.
inline constexpr double kPartScale = 1.56;

// A number as the files write it: at most three decimals, never an exponent (a "+" inside a token
// would split it).
std::string Num(double v);

// One track string: tokens "value(transition)@delay" joined by "+"; every delay counts from the
// previous keyframe of the same track.
class Track {
public:
    Track& Key(std::initializer_list<double> values, double delay, int transition = 0);
    Track& Key(const std::vector<double>& values, double delay, int transition = 0);
    Track& Act(const std::string& command, const std::string& target, int p1, int p2, double delay);
    bool Empty() const { return text_.empty(); }
    const std::string& Text() const { return text_; }

private:
    void Add(const std::string& value, int transition, double delay);
    std::string text_;
};

struct PartTimeline {
    int id = 0;
    Track pos, scale, rot, color, action;
};

struct Part {
    std::string name;
    std::string src;
    int quad = 0;
    double anchorX = 0, anchorY = 0;
    double rotationCenterX = 0, rotationCenterY = 0;
    std::vector<PartTimeline> timelines;
    PartTimeline& Timeline(int id);
};

class Animation {
public:
    Animation(const Catalogue& catalogue, std::string src, double w, double h);

    // A part anchored at its centre.
    Part& AddPart(const std::string& name, const std::string& src, int quad);
    // A part whose position names the point (x, y) of its quad, in stage units from the quad's
    // top-left corner; it turns and scales about that point too.
    Part& AddPivotedPart(const std::string& name, const std::string& src, int quad, double x, double y);

    void Root(int id, double duration) { roots_[id] = duration; }

    // The part switches to another quad of its own atlas after the delay.
    void DrawQuad(const Part& part, PartTimeline& timeline, int quad, double delay) const;
    // Checks that a quad exists and answers its pixel size.
    std::pair<double, double> QuadSize(const std::string& src, int quad) const;

    std::string Xml() const;

private:
    const Catalogue& catalogue_;
    std::string src_;
    double w_, h_;
    std::vector<Part> parts_;
    std::map<int, double> roots_;
};

} // namespace Vinesnap::ContentGen
