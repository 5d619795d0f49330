#pragma once

#include "core/framework/core/math_helper.hpp"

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

protected:
    virtual void Dispose(bool disposing) { (void)disposing; }
};

} // namespace Vinesnap::Framework
