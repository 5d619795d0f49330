#pragma once

#include "core/framework/core/lab_color.hpp"
#include "core/framework/core/rgba_color.hpp"

namespace Vinesnap::Framework::Core {

// Perceptual colour distance: sRGB to CIE Lab and the CIEDE2000 difference (kL = kC = kH = 1).
class PerceptualColor {
public:
    PerceptualColor() = delete;

    // Alpha is ignored.
    static LabColor ToCieLab(const RGBAColor& color);
    static double DeltaE2000(const LabColor& lab1, const LabColor& lab2);

    // sRGB channel (clamped to 0..1) to linear light.
    static double Linearize(double channel);
    static double LabCurve(double t);
    // Degrees in 0..360; 0 when both parts are 0.
    static double HueAngle(double b, double aPrime);
    // h2 - h1 folded into -180..180; 0 when the chroma product is 0.
    static double HueDifference(double chromaProduct, double h1, double h2);
    // Mean hue in degrees; the plain sum h1 + h2 when the chroma product is 0.
    static double MeanHueAngle(double chromaProduct, double h1, double h2);
};

} // namespace Vinesnap::Framework::Core
