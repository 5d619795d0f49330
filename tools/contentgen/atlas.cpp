/*
 * Turns declared frame lists into packed texture images. A spec collects frames, Pack gives them
 * non-overlapping rectangles, RenderAtlas draws them there and pads their edges, and EdgeCoverage
 * reads the finished pixels back through the same rectangles. The position of a frame in its spec
 * is the key that ties these steps together: rects[i] belongs to frames[i]. Frames must therefore
 * not be added or reordered between packing and rendering.
 */
#include "atlas.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Vinesnap::ContentGen {

namespace {

constexpr int kMaxAtlasSide = 4096;
constexpr int kGap = 2; // between pieces: one extruded pixel of each neighbour
constexpr unsigned kFrameThreads = 4;

} // namespace

// On an atlas with a shared canvas the piece sits at the canvas origin, so it must still fit
// inside that canvas.
int AtlasSpec::Add(std::string frameName, int w, int h, DrawFn draw) {
    return Place(std::move(frameName), 0, 0, w, h, std::move(draw));
}

int AtlasSpec::Place(std::string frameName, int x, int y, int w, int h, DrawFn draw) {
    return PlaceOn(std::move(frameName), canvasW, canvasH, x, y, w, h, std::move(draw));
}

int AtlasSpec::PlaceOn(std::string frameName, int cw, int ch, int x, int y, int w, int h, DrawFn draw) {
    if (w < 1 || h < 1) {
        throw std::invalid_argument("atlas " + name + ": frame " + frameName + " has no area");
    }
    // The right and bottom edges may touch the canvas border: on a canvas 100 wide, x = 90 with w
    // = 10 passes and x = 91 throws. A canvas width of 0 skips the test.
    if (cw > 0 && (x < 0 || y < 0 || x + w > cw || y + h > ch)) {
        throw std::invalid_argument("atlas " + name + ": frame " + frameName + " leaves its canvas");
    }
    frames.push_back(Frame{std::move(frameName), w, h, x, y, cw, ch, std::move(draw)});
    return static_cast<int>(frames.size()) - 1;
}

// One frame with its own canvas is enough, so the answer can be true although the shared canvas is
// 0 by 0.
bool AtlasSpec::HasCanvas() const {
    for (const Frame& frame : frames) {
        if (frame.OnCanvas()) {
            return true;
        }
    }
    return false;
}

// The null draw function becomes an empty DrawFn, which RenderAtlas tests before calling. The
// marker still takes up room in the packing.
int AtlasSpec::Marker(std::string frameName, int x, int y, int w, int h) {
    return Place(std::move(frameName), x, y, w, h, nullptr);
}

AtlasSpec& Catalogue::NewAtlas(std::string name, int canvasW, int canvasH) {
    if (Find(name) != nullptr) {
        throw std::invalid_argument("atlas declared twice: " + name);
    }
    // Growing a deque at its end leaves references to its elements valid, so callers may keep the
    // returned atlas while declaring more.
    AtlasSpec& atlas = atlases_.emplace_back();
    atlas.name = std::move(name);
    atlas.canvasW = canvasW;
    atlas.canvasH = canvasH;
    return atlas;
}

void Catalogue::AddPicture(Picture picture) {
    pictures_.push_back(std::move(picture));
}

const AtlasSpec* Catalogue::Find(const std::string& name) const {
    for (const AtlasSpec& atlas : atlases_) {
        if (atlas.name == name) {
            return &atlas;
        }
    }
    return nullptr;
}

namespace {

// Shelves of the given width; answers the used height, or -1 when a piece does not fit.
int PackShelves(const AtlasSpec& atlas, const std::vector<size_t>& order, int width, std::vector<Rect>& rects,
                int& usedWidth) {
    // Starting at 1 leaves the outermost row and column free for the extruded pixels that Extrude
    // writes outside a rectangle.
    int x = 1;
    int y = 1;
    int shelfHeight = 0;
    usedWidth = 0;
    for (size_t index : order) {
        const Frame& frame = atlas.frames[index];
        if (frame.w + 2 > width) {
            return -1;
        }
        // In a width of 20, an 8 px piece at x = 1 moves x to 11; a second one ends at 11 + 8 + 1
        // = 20 and fits, while a 9 px piece would need 21 and opens a new shelf.
        if (x + frame.w + 1 > width) {
            x = 1;
            y += shelfHeight + kGap;
            shelfHeight = 0;
        }
        // Stored under the declaration index, not the sorted position, so the packing order stays
        // invisible to callers.
        rects[index] = Rect{x, y, frame.w, frame.h};
        usedWidth = std::max(usedWidth, x + frame.w + 1);
        x += frame.w + kGap;
        shelfHeight = std::max(shelfHeight, frame.h);
    }
    return y + shelfHeight + 1;
}

} // namespace

PackedAtlas Pack(const AtlasSpec& atlas) {
    if (atlas.frames.empty()) {
        throw std::invalid_argument("atlas " + atlas.name + " has no frames");
    }
    std::vector<size_t> order(atlas.frames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first keeps pieces of similar height on one shelf and wastes less space. Equal sizes
    // keep their declaration order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Frame& fa = atlas.frames[a];
        const Frame& fb = atlas.frames[b];
        if (fa.h != fb.h) {
            return fa.h > fb.h;
        }
        return fa.w > fb.w;
    });

    double area = 0;
    int widest = 0;
    for (const Frame& frame : atlas.frames) {
        area += double(frame.w + kGap) * double(frame.h + kGap);
        widest = std::max(widest, frame.w + 2);
    }
    // The first guess is a square with 15% spare for shelf waste. Ten 30x30 frames give 10 * 32 *
    // 32 = 10240, times 1.15 is 11776, whose root rounds up to 109; the next line makes that 112,
    // a multiple of 4.
    int width = std::max(widest, int(std::ceil(std::sqrt(area * 1.15))));
    width = std::min(kMaxAtlasSide, (width + 3) / 4 * 4);

    PackedAtlas packed;
    packed.rects.resize(atlas.frames.size());
    // A failed try is repeated about a quarter wider, for example 112, then 144, and overwrites
    // the rectangles of the last try. The width grows until it reaches the limit, so the loop ends
    // in a result or an exception.
    for (;;) {
        int usedWidth = 0;
        int height = PackShelves(atlas, order, width, packed.rects, usedWidth);
        if (height > 0 && height <= kMaxAtlasSide) {
            // The width really used is kept, not the width tried, so it need not be a multiple of
            // 4.
            packed.width = usedWidth;
            packed.height = height;
            return packed;
        }
        if (width >= kMaxAtlasSide) {
            throw std::runtime_error("atlas " + atlas.name + " does not fit in 4096x4096");
        }
        width = std::min(kMaxAtlasSide, width + width / 4 + 4);
    }
}

namespace {

// Copies the border pixels one step outwards, so that filtered sampling at the edge of a quad does
// not blend in empty space. The columns go first because the row pass starts at r.x - 1 and takes
// the corners from them.
void Extrude(uint32_t* pixels, int stride, const Rect& r) {
    auto at = [&](int x, int y) -> uint32_t& { return pixels[size_t(y) * size_t(stride) + size_t(x)]; };
    for (int y = r.y; y < r.y + r.h; ++y) {
        at(r.x - 1, y) = at(r.x, y);
        at(r.x + r.w, y) = at(r.x + r.w - 1, y);
    }
    for (int x = r.x - 1; x <= r.x + r.w; ++x) {
        at(x, r.y - 1) = at(x, r.y);
        at(x, r.y + r.h) = at(x, r.y + r.h - 1);
    }
}

} // namespace

// The caller owns the returned surface and must destroy it.
cairo_surface_t* RenderAtlas(const AtlasSpec& atlas, const PackedAtlas& packed) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.width, packed.height);
    cairo_t* cr = cairo_create(surface);
    // Atlases of many large frames (the mascot's sheets) would keep one thread busy long after
    // the rest are done: their frames are drawn by a few threads of their own, each into its own
    // surface, and copied into place in frame order, so the result does not depend on timing.
    double area = 0;
    for (const Rect& r : packed.rects) {
        area += double(r.w) * r.h;
    }
    // With helpers, draw functions of one atlas run at the same time, so any state they share must
    // tolerate that.
    const unsigned helpers = area > 4e6 && atlas.frames.size() >= 8 ? kFrameThreads : 1;
    // Workers write to separate slots, so the vector needs no lock; the joins below come before
    // the slots are read.
    std::vector<cairo_surface_t*> drawn(atlas.frames.size(), nullptr);
    auto drawFrame = [&](size_t i) {
        const Frame& frame = atlas.frames[i];
        const Rect& r = packed.rects[i];
        cairo_surface_t* piece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.w, r.h);
        cairo_t* pc = cairo_create(piece);
        frame.draw(pc, r.w, r.h);
        cairo_destroy(pc);
        drawn[i] = piece;
    };
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker.
        for (size_t i = next++; i < atlas.frames.size(); i = next++) {
            if (atlas.frames[i].draw) {
                drawFrame(i);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < helpers; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        if (drawn[i] == nullptr) {
            continue;
        }
        const Rect& r = packed.rects[i];
        cairo_set_source_surface(cr, drawn[i], r.x, r.y);
        // SOURCE replaces the target pixels, alpha included, instead of blending over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_fill(cr);
        cairo_surface_destroy(drawn[i]);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards.
    // The stride is in bytes, hence the division by 4 for 32-bit pixels.
    cairo_surface_flush(surface);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (const Rect& r : packed.rects) {
        Extrude(pixels, stride, r);
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::vector<std::pair<int, double>> EdgeCoverage(cairo_surface_t* surface, const PackedAtlas& packed) {
    std::vector<std::pair<int, double>> result;
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (size_t i = 0; i < packed.rects.size(); ++i) {
        const Rect& r = packed.rects[i];
        int opaque = 0, total = 0;
        auto test = [&](int x, int y) {
            ++total;
            // The top byte of an ARGB32 word is alpha. Corners are tested twice, so a 10x10 piece
            // counts 40 tests.
            if ((pixels[size_t(y) * size_t(stride) + size_t(x)] >> 24) > 128) {
                ++opaque;
            }
        };
        for (int x = r.x; x < r.x + r.w; ++x) {
            test(x, r.y);
            test(x, r.y + r.h - 1);
        }
        for (int y = r.y; y < r.y + r.h; ++y) {
            test(r.x, y);
            test(r.x + r.w - 1, y);
        }
        // Pieces with no opaque border pixel, markers among them, are left out of the list.
        if (total > 0 && opaque > 0) {
            result.emplace_back(int(i), double(opaque) / total);
        }
    }
    return result;
}

} // namespace Vinesnap::ContentGen
