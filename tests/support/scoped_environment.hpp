#pragma once

// Sets environment variables for one test and puts the old values back afterwards, for libraries
// that read their configuration from the environment (SDL's audio driver):
//
//   ScopedEnvironment audio{{"SDL_AUDIODRIVER", "dummy"}};
//   auto backend = SdlAudioBackend::TryOpen(root);

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vinesnap::Testing {

class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<std::string, std::string>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace Vinesnap::Testing
