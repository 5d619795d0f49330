/*
 * Turns a kind number into a newly made trail, which the caller owns.
 */
#include "core/game/finger_traces/finger_trace_factory.hpp"

#include "core/game/finger_traces/finger_trace_kinds.hpp"
#include "core/game/finger_traces/lightning_finger_trace.hpp"

namespace Vinesnap::GameMain {

std::unique_ptr<FingerTrace> FingerTraceFactory::Create(int kind) {
    // A new kind needs its own case here; until it has one, its number gives the classic ribbon.
    switch (kind) {
    case 1:
        return std::make_unique<BubbleFingerTrace>();
    case 2:
        return std::make_unique<LightningFingerTrace>();
    case 3:
        return std::make_unique<StarFingerTrace>();
    case 4:
        return std::make_unique<WinterFingerTrace>();
    case 5:
        return std::make_unique<RedFingerTrace>();
    case 6:
        return std::make_unique<EasterFingerTrace>();
    case 7:
        return std::make_unique<MawbitBirthdayFingerTrace>();
    case 8:
        return std::make_unique<BackToSchoolFingerTrace>();
    case 9:
        return std::make_unique<AlphabetFingerTrace>();
    case 10:
        return std::make_unique<Easter2016FingerTrace>();
    // Takes 0, negative numbers and those above 10, so the result is never null, whatever number
    // was stored.
    default:
        return std::make_unique<ClassicFingerTrace>();
    }
}

} // namespace Vinesnap::GameMain
