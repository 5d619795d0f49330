#pragma once

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/rectangle.hpp"

#include <string_view>

namespace Vinesnap::Framework {

// The common base of framework and game classes. It derives from the maths toolbox, so that every
// such class calls Vect, RND_RANGE, FmSin and the rest without qualification.
//
// Disposal is explicit: an owner calls Dispose() when it retires an object, and a derived class
// releases what it owns in Dispose(true), then calls its base. Dispose may be called more than
// once; the second call finds nothing left to release. A class that overrides Dispose(bool) adds
// `using FrameworkTypes::Dispose;` so that Dispose() stays callable through it.
class FrameworkTypes : public Core::MathHelper {
public:
    FrameworkTypes() = default;
    FrameworkTypes(const FrameworkTypes&) = delete;
    FrameworkTypes& operator=(const FrameworkTypes&) = delete;
    virtual ~FrameworkTypes() = default;

    void Dispose() { Dispose(true); }

    // The visible rectangle of the current viewport layout, in design units.
    static Core::Rectangle get_VisibleBounds();
    // True when the surface is wider or taller than 500 pixels.
    static bool get_IS_WVGA();
    // Display-density conversions: the value unchanged (the game never turns density scaling on).
    static float RTD(float x) { return x; }
    static float RTPD(float x) { return x; }
    // Asks the host to open the address; nothing without a host.
    static void OpenUrl(std::string_view url);

protected:
    virtual void Dispose(bool disposing) { (void)disposing; }
};

} // namespace Vinesnap::Framework
