#pragma once

// The work the CPU canvas is measured on against cairo (pixman): the same images, the same quads and
// the same pixel counts for both, drawn from one description.

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vinesnap::Benchmarking::PeerScenes {

// A textured quad: the source rectangle of an image (texels) onto a rotated, scaled rectangle of
// the frame centred on (cx, cy).
struct Sprite {
    float srcX, srcY, srcW, srcH;
    float cx, cy, dstW, dstH;
    float angle; // radians
    std::uint8_t alpha = 255;

    // Corners in the order top-left, top-right, bottom-left, bottom-right.
    void Corners(float (&x)[4], float (&y)[4]) const {
        const float c = std::cos(angle), s = std::sin(angle);
        const float hx[4] = {-dstW / 2, dstW / 2, -dstW / 2, dstW / 2};
        const float hy[4] = {-dstH / 2, -dstH / 2, dstH / 2, dstH / 2};
        for (int i = 0; i < 4; ++i) {
            x[i] = cx + hx[i] * c - hy[i] * s;
            y[i] = cy + hx[i] * s + hy[i] * c;
        }
    }
    double Area() const { return static_cast<double>(dstW) * static_cast<double>(dstH); }
};

// A deterministic stream of numbers in [0, 1).
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state_;
};

// Premultiplied RGBA texels of a side x side image: soft blobs of colour with transparent gaps and
// a grid of opaque lines, so that sampling meets every kind of texel.
inline std::vector<std::uint8_t> ArtPixels(int side, std::uint32_t seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    Random random(seed);
    const float fx = random.Between(3, 9), fy = random.Between(3, 9);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / side, v = static_cast<float>(y) / side;
            float a = 0.5f + 0.5f * std::sin(u * fx * 6.283f) * std::cos(v * fy * 6.283f);
            if ((x % 64) < 3 || (y % 64) < 3) {
                a = 1.0f;
            }
            const auto alpha = static_cast<unsigned>(a * 255.0f + 0.5f);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
            const unsigned r = (x * 255) / side, g = (y * 255) / side, b = ((x ^ y) & 0xFF);
            p[0] = static_cast<std::uint8_t>((r * alpha + 127) / 255);
            p[1] = static_cast<std::uint8_t>((g * alpha + 127) / 255);
            p[2] = static_cast<std::uint8_t>((b * alpha + 127) / 255);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return px;
}

// (b): 2,000 quads of 64 to 256 pixels from a 2048 x 2048 atlas, rotated and scaled, over a
// 2560 x 1440 frame.
inline std::vector<Sprite> AtlasQuads() {
    std::vector<Sprite> sprites;
    Random random(2025);
    for (int i = 0; i < 2000; ++i) {
        Sprite s{};
        s.srcW = random.Between(48, 320);
        s.srcH = random.Between(48, 320);
        s.srcX = random.Between(0, 2048 - s.srcW);
        s.srcY = random.Between(0, 2048 - s.srcH);
        s.dstW = random.Between(64, 256);
        s.dstH = random.Between(64, 256);
        s.cx = random.Between(0, 2560);
        s.cy = random.Between(0, 1440);
        s.angle = random.Between(-3.14159f, 3.14159f);
        sprites.push_back(s);
    }
    return sprites;
}

// (c): a typical frame's ~300 sprites over 1920 x 1080 from a 1024 x 1024 atlas: most upright at
// their own size, some scaled, a quarter turning.
inline std::vector<Sprite> FrameSprites() {
    std::vector<Sprite> sprites;
    Random random(77);
    for (int i = 0; i < 300; ++i) {
        Sprite s{};
        s.srcW = random.Between(24, 200);
        s.srcH = random.Between(24, 200);
        s.srcX = std::floor(random.Between(0, 1024 - s.srcW));
        s.srcY = std::floor(random.Between(0, 1024 - s.srcH));
        const float kind = random.Next();
        const float scale = kind < 0.5f ? 1.0f : random.Between(0.6f, 1.4f);
        s.dstW = std::round(s.srcW) * scale;
        s.dstH = std::round(s.srcH) * scale;
        s.srcW = std::round(s.srcW);
        s.srcH = std::round(s.srcH);
        s.cx = std::floor(random.Between(0, 1920)) + (kind < 0.5f ? 0.0f : 0.37f);
        s.cy = std::floor(random.Between(0, 1080));
        if (kind < 0.5f) {
            // Upright sprites start on whole pixels.
            s.cx += std::fmod(s.dstW, 2.0f) / 2;
            s.cy += std::fmod(s.dstH, 2.0f) / 2;
        }
        s.angle = kind > 0.75f ? random.Between(-1.0f, 1.0f) : 0.0f;
        s.alpha = kind > 0.9f ? 160 : 255;
        sprites.push_back(s);
    }
    return sprites;
}

// The ropes of (c): polylines through sagging curves, drawn as strips 10 units wide.
struct RopeLine {
    std::vector<float> x, y;
};

inline std::vector<RopeLine> FrameRopes() {
    std::vector<RopeLine> ropes;
    Random random(5);
    for (int r = 0; r < 6; ++r) {
        RopeLine rope;
        const float x0 = random.Between(200, 1700), y0 = random.Between(40, 200);
        const float x1 = random.Between(300, 1600), y1 = random.Between(500, 900);
        for (int i = 0; i <= 60; ++i) {
            const float t = static_cast<float>(i) / 60.0f;
            rope.x.push_back(x0 + (x1 - x0) * t);
            rope.y.push_back(y0 + (y1 - y0) * t + 120.0f * std::sin(t * 3.14159f));
        }
        ropes.push_back(std::move(rope));
    }
    return ropes;
}

} // namespace Vinesnap::Benchmarking::PeerScenes
