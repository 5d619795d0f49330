#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace Vinesnap::Benchmarking {

// Whether a windowed benchmark can run: false (and the benchmark marked) without a display. Vulkan
// runs on Mesa's lavapipe unless the caller chose a driver.
inline bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    constexpr const char* lavapipe = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
    if (std::filesystem::exists(lavapipe)) {
        setenv("VK_ICD_FILENAMES", lavapipe, 0);
        setenv("VK_DRIVER_FILES", lavapipe, 0);
    }
    return true;
}

} // namespace Vinesnap::Benchmarking
