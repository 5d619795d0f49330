#pragma once

namespace Vinesnap::GameMain {

// Turns the positions of an idle timeline, read at its key frames, into whole seconds of real
// time: the idle ticks of a skin whose stage has no idle timeline of its own. The timeline may
// wrap (it replays) and may run slowed down.
class FlashXmlIdleCadenceClock {
public:
    // The whole seconds gained since the last call: the timeline moved from the last position to
    // `position` (seconds of a timeline of `duration`, wrapping at its end), at `rate` times real
    // time. The first call counts from the start.
    int Advance(float position, float duration, float rate);
    void Reset();

    float Accumulated() const { return accumulated_; }
    bool Started() const { return started_; }

private:
    float accumulated_ = 0;
    float lastPosition_ = 0;
    bool started_ = false;
};

} // namespace Vinesnap::GameMain
