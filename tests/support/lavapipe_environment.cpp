/*
 * Points the Vulkan loader of this process at lavapipe and the validation layer by setting
 * environment variables, then reads back what the layer logs. Ensure does the setup once and keeps
 * its outcome in a shared state; TakeValidationErrors reads the log from where the last call
 * stopped. The state also owns the temporary folder and removes it when the process exits
 * normally.
 */
#include "support/lavapipe_environment.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include <unistd.h>

namespace Vinesnap::Testing {

namespace {

namespace fs = std::filesystem;

struct State {
    bool ready = false;
    std::string error;
    fs::path folder;
    fs::path log;
    std::streamoff taken = 0;

    ~State() {
        std::error_code ignored;
        if (!folder.empty()) {
            fs::remove_all(folder, ignored);
        }
    }
};

State& Shared() {
    static State state;
    return state;
}

void Prepare(State& state) {
    std::error_code error;
    if (!fs::exists(LavapipeEnvironment::DriverManifest, error)) {
        state.error = std::string("lavapipe is not installed (no ") + LavapipeEnvironment::DriverManifest + ")";
        return;
    }
    if (!fs::exists(LavapipeEnvironment::LayerManifest, error)) {
        state.error = std::string("the Khronos validation layer is not installed (no ") +
                      LavapipeEnvironment::LayerManifest + ")";
        return;
    }
    // The process id keeps test processes that run side by side out of each other's folders.
    state.folder = fs::temp_directory_path() / ("vinesnap-vulkan-" + std::to_string(getpid()));
    fs::create_directories(state.folder, error);
    if (error) {
        state.error = "could not make " + state.folder.string() + ": " + error.message();
        return;
    }
    state.log = state.folder / "validation.log";
    // Creates an empty log, so that it can be read even if the layer never writes.
    std::ofstream(state.log).flush();
    // Errors only, appended to the log; the layer reads this once, when the first instance is made.
    std::ofstream settings(state.folder / "vk_layer_settings.txt");
    settings << "khronos_validation.report_flags = error\n"
             << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
             << "khronos_validation.log_filename = " << state.log.string() << "\n";
    // Closing first flushes the text, so the check below also sees a failed write.
    settings.close();
    if (!settings) {
        state.error = "could not write the layer settings in " + state.folder.string();
        return;
    }
    // Newer loaders read VK_DRIVER_FILES and older ones VK_ICD_FILENAMES, so both are set.
    setenv("VK_ICD_FILENAMES", LavapipeEnvironment::DriverManifest, 1);
    setenv("VK_DRIVER_FILES", LavapipeEnvironment::DriverManifest, 1);
    setenv("VK_INSTANCE_LAYERS", LavapipeEnvironment::ValidationLayer, 1);
    setenv("VK_LAYER_SETTINGS_PATH", (state.folder / "vk_layer_settings.txt").c_str(), 1);
    state.ready = true;
}

} // namespace

bool LavapipeEnvironment::Ensure(std::string& error) {
    static std::once_flag once;
    State& state = Shared();
    // A failed setup is not tried again: later calls return the same error.
    std::call_once(once, [&state] { Prepare(state); });
    error = state.error;
    return state.ready;
}

std::string LavapipeEnvironment::TakeValidationErrors() {
    State& state = Shared();
    if (!state.ready) {
        return "";
    }
    std::ifstream log(state.log);
    log.seekg(state.taken);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // If the first call reads 120 bytes, the next one starts at offset 120 and returns only newer
    // text.
    state.taken += static_cast<std::streamoff>(text.size());
    return text;
}

} // namespace Vinesnap::Testing
