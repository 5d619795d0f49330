#pragma once

#include "core/game/finger_traces/finger_trace.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The trail of a kind number ("PREFS_SELECTED_TRACE"): 1 bubbles, 2 lightning, 3 stars, 4 winter,
// 5 red, 6 Easter, 7 birthday, 8 back to school, 9 alphabet, 10 Easter 2016; 0 and every other
// value the classic white ribbon. Never fails.
class FingerTraceFactory {
public:
    FingerTraceFactory() = delete;

    static std::unique_ptr<FingerTrace> Create(int kind);
};

} // namespace Vinesnap::GameMain
