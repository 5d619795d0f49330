/*
 * Scales a decoded image to a cursor size with a Mitchell cubic filter and turns it into
 * straight-alpha BGRA bytes. AxisTaps works out the weights for the columns and the rows once;
 * ToStraightBgra then filters horizontally into a buffer of doubles and vertically from that
 * buffer. Colour stays premultiplied through both passes, so transparent pixels do not bleed into
 * the edges, and is divided by alpha only at the end.
 */
#include "desktop_platform/cursor_resampler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vinesnap::Desktop::Platform {

namespace {

// The taps of one output coordinate along one axis: where they start and their weights, which
// add up to 1.
struct Taps {
    // Index of the first source pixel; the weights belong to it and the pixels that follow.
    int first = 0;
    std::vector<double> weights;
};

// When shrinking, the filter widens by the scale so that every source pixel contributes.
std::vector<Taps> AxisTaps(int source, int target) {
    const double scale = static_cast<double>(source) / target;
    const double stretch = std::max(1.0, scale);
    const double support = 2.0 * stretch;
    std::vector<Taps> axis(static_cast<std::size_t>(target));
    for (int out = 0; out < target; ++out) {
        // Pixel centres lie at half steps. Shrinking 64 to 32 gives a scale of 2 and a support of
        // 4, so output 0 is centred on 0.5 and reaches from -3 to 4, cut to 0 to 4 by the image
        // edge.
        const double centre = (out + 0.5) * scale - 0.5;
        const int first = static_cast<int>(std::floor(centre - support)) + 1;
        const int last = static_cast<int>(std::ceil(centre + support)) - 1;
        Taps& taps = axis[static_cast<std::size_t>(out)];
        taps.first = std::max(0, first);
        double total = 0;
        for (int in = taps.first; in <= std::min(last, source - 1); ++in) {
            const double weight = CursorResampler::Mitchell((in - centre) / stretch);
            taps.weights.push_back(weight);
            total += weight;
        }
        // Without a tap the total would be 0 and the division below meaningless, so the nearest
        // pixel stands alone.
        if (taps.weights.empty()) {
            taps.first = std::clamp(static_cast<int>(std::lround(centre)), 0, source - 1);
            taps.weights.push_back(1.0);
            total = 1.0;
        }
        // Taps cut off at an edge, and the wider filter when shrinking, leave a total other than
        // 1; dividing by it keeps the brightness.
        for (double& weight : taps.weights) {
            weight /= total;
        }
    }
    return axis;
}

} // namespace

// A piecewise cubic, even in x: 8/9 at 0, 1/18 at 1 where both pieces meet, and 0 from 2 on.
// Between 1 and 2 it dips below zero, which sharpens but can overshoot.
double CursorResampler::Mitchell(double x) {
    constexpr double B = 1.0 / 3.0;
    constexpr double C = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0) {
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
    }
    if (x < 2.0) {
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
    }
    return 0.0;
}

std::vector<std::uint8_t> CursorResampler::ToStraightBgra(const Rendering::Canvas::DecodedImage& image, int width,
                                                          int height) {
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) {
        throw std::invalid_argument("A cursor needs a positive size.");
    }
    // Keeps the bytes of one output row, width * 4, within a 32-bit int.
    if (width > std::numeric_limits<std::int32_t>::max() / 4) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    const std::vector<Taps> columns = AxisTaps(image.width, width);
    const std::vector<Taps> rows = AxisTaps(image.height, height);

    // Horizontal pass into premultiplied floats, one row of the source at a time.
    std::vector<double> wide(static_cast<std::size_t>(width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* src = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
        double* dst = wide.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const Taps& taps = columns[static_cast<std::size_t>(x)];
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t t = 0; t < taps.weights.size(); ++t) {
                const std::uint8_t* px = src + (static_cast<std::size_t>(taps.first) + t) * 4;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += taps.weights[t] * px[c];
                }
            }
            std::copy(sum, sum + 4, dst + static_cast<std::size_t>(x) * 4);
        }
    }

    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t t = 0; t < taps.weights.size(); ++t) {
                // Steps down one column of the intermediate buffer, which has the output's width
                // but still the source's height.
                const double* px = wide.data() + ((static_cast<std::size_t>(taps.first) + t) * width + x) * 4;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += taps.weights[t] * px[c];
                }
            }
            // The cubic overshoots near hard edges: keep alpha in range and colour within alpha.
            const double alpha = std::clamp(sum[3], 0.0, 255.0);
            std::uint8_t* dst = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            dst[3] = static_cast<std::uint8_t>(std::lround(alpha));
            for (int c = 0; c < 3; ++c) {
                const double premultiplied = std::clamp(sum[c], 0.0, alpha);
                // Premultiplied 50 at alpha 100 becomes 127.5, stored as 128. An alpha that rounds
                // to 0 gives black, which also avoids dividing by zero.
                const double straight = dst[3] == 0 ? 0.0 : premultiplied * 255.0 / alpha;
                // Canvas order R, G, B into SDL's B, G, R.
                dst[2 - c] = static_cast<std::uint8_t>(std::clamp(std::lround(straight), 0L, 255L));
            }
        }
    }
    return out;
}

} // namespace Vinesnap::Desktop::Platform
