// One texture atlas as the generator declares it: an ordered list of frames. The frame order is
// the quad index the game uses, so each atlas is declared exactly once and every file about it
// (PNG, TexturePacker JSON, size-manifest entry, index entry, contact sheet) comes from here.
#pragma once

#include <cairo.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen {

// Draws one piece; the origin is the piece's top-left corner, w and h its size in pixels.
using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;

struct Frame {
    std::string name;
    int w = 0;
    int h = 0;
    // Where the piece sits on the atlas's shared canvas (layout atlases only).
    int x = 0;
    int y = 0;
    // The untrimmed canvas of this frame (both 0: an untrimmed frame, no sourceSize written).
    int canvasW = 0;
    int canvasH = 0;
    DrawFn draw; // empty: a transparent marker
    bool OnCanvas() const { return canvasW > 0 && canvasH > 0; }
};

struct AtlasSpec {
    std::string name; // resource name, "candies/..." names live in images/candies/
    // A shared canvas (both above 0) makes every frame carry spriteSourceSize and sourceSize.
    int canvasW = 0;
    int canvasH = 0;
    std::vector<Frame> frames;

    // Appends a frame and answers its quad index.
    int Add(std::string frameName, int w, int h, DrawFn draw);
    // Appends a frame placed at (x, y) on the shared canvas.
    int Place(std::string frameName, int x, int y, int w, int h, DrawFn draw);
    // Appends a frame placed at (x, y) on a canvas of its own size.
    int PlaceOn(std::string frameName, int canvasW, int canvasH, int x, int y, int w, int h, DrawFn draw);
    // A position-only frame: a small transparent piece whose canvas offset (and size) is read.
    int Marker(std::string frameName, int x, int y, int w = 2, int h = 2);
    bool HasCanvas() const;
};

// A plain picture without an atlas file (backgrounds, cursors).
struct Picture {
    std::string path;        // relative to the content folder, without ".png"
    std::string manifestKey; // key in images/image_dimensions.json, empty for none
    int w = 0;
    int h = 0;
    DrawFn draw;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct PackedAtlas {
    int width = 0;
    int height = 0;
    std::vector<Rect> rects; // in frame order
};

// Everything the generator writes, declared up front so the text outputs need no drawing.
class Catalogue {
public:
    AtlasSpec& NewAtlas(std::string name, int canvasW = 0, int canvasH = 0);
    void AddPicture(Picture picture);
    const AtlasSpec* Find(const std::string& name) const;

    const std::deque<AtlasSpec>& Atlases() const { return atlases_; }
    const std::deque<Picture>& Pictures() const { return pictures_; }

private:
    std::deque<AtlasSpec> atlases_;
    std::deque<Picture> pictures_;
};

// Shelf packing without rotation, 2 px apart; deterministic for a given declaration.
PackedAtlas Pack(const AtlasSpec& atlas);

// Draws every frame at its packed place and pads each piece with a copy of its edge pixels.
cairo_surface_t* RenderAtlas(const AtlasSpec& atlas, const PackedAtlas& packed);

// Quads whose art reaches the edge of their piece (often art cut off by a too-small piece):
// the fraction of opaque pixels along the border, for a review list.
std::vector<std::pair<int, double>> EdgeCoverage(cairo_surface_t* surface, const PackedAtlas& packed);

} // namespace Vinesnap::ContentGen
