#pragma once

#include <chrono>
#include <functional>

namespace Vinesnap::Testing {

// Polls the condition until it holds or the time is up, so that work stuck on a pool thread fails
// the test instead of stalling the run; whether it held.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

} // namespace Vinesnap::Testing
