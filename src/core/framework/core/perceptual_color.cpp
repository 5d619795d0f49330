/*
 * Converts sRGB colours to CIE Lab and measures how different two Lab colours look. ToCieLab sends
 * each channel through Linearize, mixes the results into XYZ and bends those with LabCurve.
 * DeltaE2000 then compares two such results, leaving the wrap-around of hue angles to its three
 * hue helpers. Nothing is stored between calls.
 */
#include "core/framework/core/perceptual_color.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Core {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Pow25To7 = 6103515625.0;

double Radians(double degrees) {
    return degrees * Pi / 180.0;
}
double Degrees(double radians) {
    return radians * 180.0 / Pi;
}

} // namespace

double PerceptualColor::Linearize(double channel) {
    const double c = std::clamp(channel, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double PerceptualColor::LabCurve(double t) {
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

LabColor PerceptualColor::ToCieLab(const RGBAColor& color) {
    const double r = Linearize(color.r);
    const double g = Linearize(color.g);
    const double b = Linearize(color.b);
    // Dividing by the white point brings x, y and z to about 1 for white, which gives L = 100 with
    // a and b near 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = LabCurve(x);
    const double fy = LabCurve(y);
    const double fz = LabCurve(z);
    return LabColor(116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz));
}

double PerceptualColor::HueAngle(double b, double aPrime) {
    if (b == 0.0 && aPrime == 0.0) {
        return 0.0;
    }
    // atan2 answers -180 to 180, so negative angles are moved up a full turn: -90 becomes 270.
    const double h = Degrees(std::atan2(b, aPrime));
    return h < 0.0 ? h + 360.0 : h;
}

double PerceptualColor::HueDifference(double chromaProduct, double h1, double h2) {
    if (chromaProduct == 0.0) {
        return 0.0;
    }
    const double d = h2 - h1;
    // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
    // becomes 20.
    if (d > 180.0) {
        return d - 360.0;
    }
    if (d < -180.0) {
        return d + 360.0;
    }
    return d;
}

double PerceptualColor::MeanHueAngle(double chromaProduct, double h1, double h2) {
    const double sum = h1 + h2;
    if (chromaProduct == 0.0) {
        return sum;
    }
    if (std::abs(h1 - h2) <= 180.0) {
        return sum / 2.0;
    }
    // Hues more than half a turn apart average across the 0/360 seam: 200 and 10 give (210 + 360)
    // / 2 = 285, and 350 and 10 give 0.
    return sum < 360.0 ? (sum + 360.0) / 2.0 : (sum - 360.0) / 2.0;
}

double PerceptualColor::DeltaE2000(const LabColor& lab1, const LabColor& lab2) {
    const double c1 = std::sqrt(lab1.a * lab1.a + lab1.b * lab1.b);
    const double c2 = std::sqrt(lab2.a * lab2.a + lab2.b * lab2.b);
    const double meanC = (c1 + c2) / 2.0;
    const double meanC7 = std::pow(meanC, 7.0);
    // Near grey, g approaches 0.5 and stretches a by up to half; at a mean chroma of 25 it is
    // about 0.146, and it fades to 0 for vivid colours.
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + Pow25To7)));

    const double a1 = (1.0 + g) * lab1.a;
    const double a2 = (1.0 + g) * lab2.a;
    const double c1p = std::sqrt(a1 * a1 + lab1.b * lab1.b);
    const double c2p = std::sqrt(a2 * a2 + lab2.b * lab2.b);
    const double h1p = HueAngle(lab1.b, a1);
    const double h2p = HueAngle(lab2.b, a2);
    const double chromaProduct = c1p * c2p;

    const double deltaL = lab2.L - lab1.L;
    const double deltaC = c2p - c1p;
    const double deltaHueDegrees = HueDifference(chromaProduct, h1p, h2p);
    // Turns the hue angle into a length comparable with the other differences: a chroma product of
    // 400 and 60 degrees give 2 x 20 x 0.5 = 20.
    const double deltaH = 2.0 * std::sqrt(chromaProduct) * std::sin(Radians(deltaHueDegrees / 2.0));

    const double meanL = (lab1.L + lab2.L) / 2.0;
    const double meanCp = (c1p + c2p) / 2.0;
    const double meanH = MeanHueAngle(chromaProduct, h1p, h2p);

    const double t = 1.0 - 0.17 * std::cos(Radians(meanH - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanH)) +
                     0.32 * std::cos(Radians(3.0 * meanH + 6.0)) - 0.20 * std::cos(Radians(4.0 * meanH - 63.0));
    // A bump centred on hue 275 that peaks at 30 and has dropped to about 11 at hues 250 and 300.
    const double deltaTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rc = 2.0 * std::sqrt(meanCp7 / (meanCp7 + Pow25To7));
    const double meanL50 = (meanL - 50.0) * (meanL - 50.0);
    const double sl = 1.0 + (0.015 * meanL50) / std::sqrt(20.0 + meanL50);
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2.0 * deltaTheta)) * rc;

    const double termL = deltaL / sl;
    const double termC = deltaC / sc;
    const double termH = deltaH / sh;
    // rt is zero or negative, so the cross term shortens the distance when the chroma and hue
    // differences share a sign.
    return std::sqrt(termL * termL + termC * termC + termH * termH + rt * termC * termH);
}

} // namespace Vinesnap::Framework::Core
