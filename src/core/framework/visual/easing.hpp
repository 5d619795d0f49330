#pragma once

namespace Vinesnap::Framework::Visual {

// Penner easing curves of time t, begin value b, change c and duration d; the back curves take an
// overshoot s.
class Easing {
public:
    static float OutExpo(float t, float b, float c, float d);
    static float InOutExpo(float t, float b, float c, float d);
    static float OutBack(float t, float b, float c, float d, float s);
    static float InOutBack(float t, float b, float c, float d, float s);
};

} // namespace Vinesnap::Framework::Visual
