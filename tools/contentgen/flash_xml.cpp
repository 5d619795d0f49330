// The fixed Flash-XML effect files. Every part names an atlas quad that this generator declares;
// a quad out of range is a mistake here, so it stops the generation.
#include "declarations.hpp"
#include "flash_xml_writer.hpp"
#include "output.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen {

namespace {

// Builds the effect animations as Flash-XML text and writes one file per effect. The builders
// share a pattern: create an Animation for a stage size, add parts that point at an atlas quad by
// number, key position, scale, rotation and colour on a part's timeline, close with Root for the
// total length and return the text. The second argument of Key is the time since the previous key
// of the same track, so repeating a value holds it, and a key at 0 sets the start. Tracks of a
// part run side by side, so their times must be added up separately.
const char* kSplash = "korvath_logo_anim";

std::string Splash(const Catalogue& c) {
    // About 3.2 s: the emblem pops in, bubbles rise from it, the name and a sparkle follow.
    Animation a(c, kSplash, 1200, 800);
    // Both the scale and the colour track add up to the 3.2 s given to Root: 0.45 + 0.15 + 2.2 +
    // 0.4 and 0.3 + 2.5 + 0.4. Lengthening one hold means changing the others with it.
    Part& emblem = a.AddPart("emblem", kSplash, 1);
    {
        PartTimeline& t = emblem.Timeline(0);
        t.pos.Key({600, 300}, 0);
        t.scale.Key({0, 0}, 0).Key({1.15, 1.15}, 0.45, 3).Key({1, 1}, 0.15, 4).Key({1, 1}, 2.2).Key({0.9, 0.9}, 0.4, 2);
        t.color.Key({1, 1, 1, 0}, 0).Key({1, 1, 1, 1}, 0.3).Key({1, 1, 1, 1}, 2.5).Key({1, 1, 1, 0}, 0.4);
    }
    const double bubbleStart[3] = {0.55, 0.8, 1.05};
    const double bubbleX[3] = {560, 640, 600};
    const int bubbleQuad[3] = {2, 3, 2};
    for (int i = 0; i < 3; ++i) {
        Part& b = a.AddPart("bubble" + std::to_string(i), kSplash, bubbleQuad[i]);
        PartTimeline& t = b.Timeline(0);
        // The bubble waits at its start, then rises 230 in 1.1 s. The sideways drift is -40, 0 and
        // 40, so bubble 0 goes from 560 to 520.
        t.pos.Key({bubbleX[i], 320}, 0)
            .Key({bubbleX[i], 320}, bubbleStart[i])
            .Key({bubbleX[i] + (i - 1) * 40, 90}, 1.1, 3);
        // Growth and fade also take 1.1 s after the wait (0.3 + 0.8 and 0.2 + 0.9), so the bubble
        // is gone just as the rise ends.
        t.scale.Key({0, 0}, 0).Key({0, 0}, bubbleStart[i]).Key({1, 1}, 0.3, 3).Key({1.2, 1.2}, 0.8);
        t.color.Key({1, 1, 1, 0}, 0).Key({1, 1, 1, 0}, bubbleStart[i]).Key({1, 1, 1, 1}, 0.2).Key({1, 1, 1, 0}, 0.9);
    }
    Part& word = a.AddPart("wordmark", kSplash, 4);
    {
        PartTimeline& t = word.Timeline(0);
        t.pos.Key({600, 560}, 0);
        // Only the width starts at 0, so the name unfolds sideways at full height; the 0.5 s wait
        // matches the one in the colour track.
        t.scale.Key({0, 1}, 0).Key({0, 1}, 0.5).Key({1.08, 1}, 0.35, 3).Key({1, 1}, 0.15).Key({1, 1}, 1.8);
        t.color.Key({1, 1, 1, 0}, 0)
            .Key({1, 1, 1, 0}, 0.5)
            .Key({1, 1, 1, 1}, 0.25)
            .Key({1, 1, 1, 1}, 2.05)
            .Key({1, 1, 1, 0}, 0.4);
    }
    Part& sub = a.AddPart("subtitle", kSplash, 6);
    {
        PartTimeline& t = sub.Timeline(0);
        t.pos.Key({600, 670}, 0);
        t.color.Key({1, 1, 1, 0}, 0)
            .Key({1, 1, 1, 0}, 1.0)
            .Key({1, 1, 1, 1}, 0.4)
            .Key({1, 1, 1, 1}, 1.4)
            .Key({1, 1, 1, 0}, 0.4);
    }
    Part& sparkle = a.AddPart("sparkle", kSplash, 5);
    {
        PartTimeline& t = sparkle.Timeline(0);
        t.pos.Key({735, 200}, 0);
        t.scale.Key({0, 0}, 0).Key({0, 0}, 1.3).Key({1.3, 1.3}, 0.25, 3).Key({0, 0}, 0.35, 2);
        // The quarter turn lasts 0.6 s, as long as the sparkle's growing and shrinking together
        // (0.25 + 0.35).
        t.rot.Key({0}, 0).Key({0}, 1.3).Key({90}, 0.6);
    }
    a.Root(0, 3.2);
    return a.Xml();
}

std::string Explosion(const Catalogue& c) {
    const char* src = "fx_explosion";
    Animation a(c, src, 400, 400);
    Part& flash = a.AddPart("flash", src, 0);
    {
        PartTimeline& t = flash.Timeline(0);
        t.pos.Key({200, 200}, 0);
        t.scale.Key({0.3, 0.3}, 0).Key({1.3, 1.3}, 0.22, 3).Key({1.5, 1.5}, 0.2);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 1}, 0.15).Key({1, 1, 1, 0}, 0.27);
    }
    Part& ring = a.AddPart("ring", src, 1);
    {
        PartTimeline& t = ring.Timeline(0);
        t.pos.Key({200, 200}, 0);
        t.scale.Key({0.2, 0.2}, 0).Key({1.6, 1.6}, 0.4, 3);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 0}, 0.4);
    }
    for (int i = 0; i < 6; ++i) {
        // Six directions 60 degrees apart, turned by 0.4 rad. Shard 0 ends near 357, 266.
        double ang = i * 3.14159265 / 3 + 0.4;
        // Six parts share three pictures: i % 3 gives quads 2, 3, 4, 2, 3, 4. Shards i and i + 3
        // fly in opposite directions with the same shape, but spin opposite ways because one index
        // is even and the other odd.
        Part& shard = a.AddPart("shard" + std::to_string(i), src, 2 + i % 3);
        PartTimeline& t = shard.Timeline(0);
        t.pos.Key({200, 200}, 0).Key({200 + 170 * std::cos(ang), 200 + 170 * std::sin(ang)}, 0.5, 3);
        t.rot.Key({0}, 0).Key({i % 2 ? 300.0 : -300.0}, 0.5);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 1}, 0.3).Key({1, 1, 1, 0}, 0.2);
    }
    for (int i = 0; i < 3; ++i) {
        double ang = i * 2.1 + 0.3;
        Part& smoke = a.AddPart("smoke" + std::to_string(i), src, 5 + i);
        PartTimeline& t = smoke.Timeline(0);
        // The clouds spread about 120 degrees apart round 200, 160, which is 40 above the blast,
        // so the smoke drifts upwards as it grows.
        t.pos.Key({200, 200}, 0).Key({200 + 70 * std::cos(ang), 190 + 70 * std::sin(ang) - 30}, 0.8, 3);
        t.scale.Key({0.3, 0.3}, 0).Key({0.3, 0.3}, 0.1).Key({1.2, 1.2}, 0.7, 3);
        // Smoke starts invisible and reaches 0.9 after 0.1 s, so the flash is seen first.
        t.color.Key({1, 1, 1, 0}, 0).Key({1, 1, 1, 0.9}, 0.1).Key({1, 1, 1, 0}, 0.7);
    }
    a.Root(0, 0.9);
    return a.Xml();
}

std::string CutChain(const Catalogue& c) {
    // Not centred on spawn: the stage anchor is the flash's first position.
    const char* src = "fx_cut_chain";
    Animation a(c, src, 300, 300);
    Part& flash = a.AddPart("flash", src, 0);
    {
        PartTimeline& t = flash.Timeline(0);
        t.pos.Key({150, 150}, 0);
        t.scale.Key({0.2, 0.2}, 0).Key({1, 1}, 0.12, 3).Key({0.6, 0.6}, 0.15);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 0}, 0.27);
    }
    for (int i = 0; i < 3; ++i) {
        // 2.094 rad is a third of a turn, which spreads the three sparks evenly.
        double ang = i * 2.094 + 0.5;
        Part& spark = a.AddPart("spark" + std::to_string(i), src, 1 + i);
        PartTimeline& t = spark.Timeline(0);
        t.pos.Key({150, 150}, 0).Key({150 + 110 * std::cos(ang), 150 + 110 * std::sin(ang)}, 0.35, 3);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 0}, 0.35);
    }
    for (int i = 0; i < 2; ++i) {
        Part& link = a.AddPart("link" + std::to_string(i), src, 4 + i);
        PartTimeline& t = link.Timeline(0);
        double dx = i ? 30 : -30;
        // The halves of the link hop up 30 and apart, then fall 180. Link 0 goes through 120, 120
        // to 90, 300, and link 1 mirrors it. The spin lasts the same 0.15 + 0.5 = 0.65 s.
        t.pos.Key({150, 150}, 0).Key({150 + dx, 120}, 0.15, 3).Key({150 + dx * 2, 300}, 0.5, 2);
        t.rot.Key({0}, 0).Key({i ? 240.0 : -240.0}, 0.65);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 1}, 0.45).Key({1, 1, 1, 0}, 0.2);
    }
    a.Root(0, 0.7);
    return a.Xml();
}

std::string PauseWave(const Catalogue& c) {
    const char* src = "fx_pause";
    Animation a(c, src, 420, 200);
    Part& wave = a.AddPart("wave", src, 0);
    PartTimeline& t = wave.Timeline(0);
    // Position, scale and colour all last 0.8 s, so the wave has faded out when it reaches the
    // top.
    t.pos.Key({210, 140}, 0).Key({210, 60}, 0.8, 3);
    t.scale.Key({0.6, 0.6}, 0).Key({1.1, 1.1}, 0.8);
    t.color.Key({1, 1, 1, 0}, 0).Key({1, 1, 1, 1}, 0.2).Key({1, 1, 1, 0}, 0.6);
    a.Root(0, 0.8);
    return a.Xml();
}

std::string PauseSwitch(const Catalogue& c) {
    // 0 freezes (the switch lights up, a frame rushes out), 1 unfreezes (the frame falls back).
    const char* src = "obj_pause";
    Animation a(c, src, 300, 300);
    Part& sw = a.AddPart("switch", src, 0);
    {
        PartTimeline& t = sw.Timeline(0);
        t.pos.Key({150, 150}, 0);
        t.scale.Key({1, 1}, 0).Key({0.85, 0.85}, 0.1).Key({1, 1}, 0.2, 3);
        // The picture changes at 0.1 s, when the switch is squeezed to 0.85, so the swap falls in
        // the middle of the press. Timeline 1 does the same in the other direction, to quad 0.
        a.DrawQuad(sw, t, 1, 0.1);
        PartTimeline& u = sw.Timeline(1);
        u.pos.Key({150, 150}, 0);
        u.scale.Key({1, 1}, 0).Key({0.85, 0.85}, 0.1).Key({1, 1}, 0.2, 3);
        a.DrawQuad(sw, u, 0, 0.1);
    }
    Part& frame = a.AddPart("frame", src, 2);
    {
        PartTimeline& t = frame.Timeline(0);
        t.pos.Key({150, 150}, 0);
        t.scale.Key({0.3, 0.3}, 0).Key({1.6, 1.6}, 0.5, 3);
        t.color.Key({1, 1, 1, 0.9}, 0).Key({1, 1, 1, 0}, 0.5);
        PartTimeline& u = frame.Timeline(1);
        u.pos.Key({150, 150}, 0);
        u.scale.Key({1.6, 1.6}, 0).Key({0.3, 0.3}, 0.5, 2);
        // The frame begins invisible at full size, shows most strongly at 0.3 s and is gone again
        // by 0.5 s, when it has shrunk onto the switch.
        u.color.Key({1, 1, 1, 0}, 0).Key({1, 1, 1, 0.9}, 0.3).Key({1, 1, 1, 0}, 0.2);
    }
    a.Root(0, 0.5);
    a.Root(1, 0.5);
    return a.Xml();
}

std::string Sleep(const Catalogue& c) {
    // A looping trail of z's; each part's timeline lasts exactly one 2.4 s cycle.
    const char* src = "fx_sleep";
    Animation a(c, src, 300, 300);
    const double cycle = 2.4;
    for (int i = 0; i < 3; ++i) {
        Part& z = a.AddPart("z" + std::to_string(i), src, i == 1 ? 2 : 1);
        PartTimeline& t = z.Timeline(0);
        // Starts are 0, 0.6 and 1.2 s. The last z has 2.4 - 1.2 - 1.2 = 0 left to wait, so a later
        // start or a longer rise would make that final hold negative.
        double start = i * 0.6;
        double rise = 1.2;
        // The stage is shown 1.73 times larger and centred on the mascot: the z's rise from just
        // above the right of its head.
        t.pos.Key({165, 112}, 0)
            .Key({165, 112}, start)
            .Key({238, 14}, rise, 0)
            .Key({165, 112}, 0)
            .Key({165, 112}, cycle - start - rise);
        t.scale.Key({0.4, 0.4}, 0)
            .Key({0.4, 0.4}, start)
            .Key({1, 1}, rise)
            .Key({0.4, 0.4}, 0)
            .Key({0.4, 0.4}, cycle - start - rise);
        t.rot.Key({-15}, 0).Key({-15}, start).Key({15}, rise).Key({-15}, 0).Key({-15}, cycle - start - rise);
        t.color.Key({1, 1, 1, 0}, 0)
            .Key({1, 1, 1, 0}, start)
            .Key({1, 1, 1, 1}, 0.4)
            .Key({1, 1, 1, 0}, rise - 0.4)
            .Key({1, 1, 1, 0}, cycle - start - rise);
    }
    a.Root(0, cycle);
    return a.Xml();
}

std::string Bubbles(const Catalogue& c) {
    // Bubbles rise from the pirate's mouth and pop.
    const char* src = "fx_bubbles";
    Animation a(c, src, 200, 300);
    for (int i = 0; i < 3; ++i) {
        Part& b = a.AddPart("bubble" + std::to_string(i), src, i == 1 ? 2 : 1);
        PartTimeline& t = b.Timeline(0);
        // Centred on the mascot and shown 1.73 times larger, the bubbles leave its mouth.
        double start = i * 0.25, x = 92 + i * 10;
        // The path sways 24 to the right and comes back to 6 while rising, 1.1 s in all after the
        // wait.
        t.pos.Key({x, 178}, 0).Key({x, 178}, start).Key({x + 24, 110}, 0.5).Key({x + 6, 30}, 0.6);
        t.scale.Key({0, 0}, 0).Key({0, 0}, start).Key({1, 1}, 0.3, 3);
        t.color.Key({1, 1, 1, 1}, 0).Key({1, 1, 1, 1}, start + 1.1).Key({1, 1, 1, 0}, 0.2);
        a.DrawQuad(b, t, i == 1 ? 2 : 1, 0);
        // Comes at the moment the rise ends and the fade begins: for bubble 1 that is 0.25 + 1.1 =
        // 1.35 s.
        a.DrawQuad(b, t, 3, start + 1.1); // the pop
    }
    a.Root(0, 1.6);
    return a.Xml();
}

} // namespace

// Each text is built in full before its file is written. If a builder throws, the files of the
// earlier calls are already on disk and the later ones are not written.
void WriteFlashXml(const Catalogue& catalogue, const std::filesystem::path& dir) {
    WriteText(dir / "korv_splash.xml", Splash(catalogue));
    WriteText(dir / "fx_explosion.xml", Explosion(catalogue));
    WriteText(dir / "fx_cut_chain.xml", CutChain(catalogue));
    WriteText(dir / "fx_pause.xml", PauseWave(catalogue));
    WriteText(dir / "obj_pause_ani.xml", PauseSwitch(catalogue));
    WriteText(dir / "fx_sleep.xml", Sleep(catalogue));
    WriteText(dir / "fx_bubbles.xml", Bubbles(catalogue));
}

} // namespace Vinesnap::ContentGen
