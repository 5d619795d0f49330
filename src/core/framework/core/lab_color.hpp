#pragma once

namespace Vinesnap::Framework::Core {

// CIE Lab colour (D65 white).
struct LabColor {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;

    constexpr LabColor() = default;
    constexpr LabColor(double lightness, double aValue, double bValue) : L(lightness), a(aValue), b(bValue) {}
};

} // namespace Vinesnap::Framework::Core
