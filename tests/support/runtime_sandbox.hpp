#pragma once

// A clean game runtime for one test: the save folder is a temporary folder, and every static the
// runtime touches (preferences, timers, layout, service slots, the application's managers, the
// sound statics, the language, the root factory) starts from nothing and is put back afterwards.
//
//   RuntimeSandbox sandbox;                  // before anything else of the test
//   GameBootstrap::Initialize(&assets, &audio, 2560, 1440, Language::LANGEN, 1.0f);
//
// Declare it before the fakes it should outlive: it disposes the runtime first.

#include "support/temporary_folder.hpp"

namespace Vinesnap::Testing {

class RuntimeSandbox {
public:
    RuntimeSandbox();
    ~RuntimeSandbox();
    RuntimeSandbox(const RuntimeSandbox&) = delete;
    RuntimeSandbox& operator=(const RuntimeSandbox&) = delete;

    const TemporaryFolder& SaveFolder() const { return saveFolder_; }
    // Disposes the runtime now (the destructor does it too); for tests that dispose the fakes early.
    static void DisposeRuntime();

private:
    static void ResetStatics();

    TemporaryFolder saveFolder_;
};

} // namespace Vinesnap::Testing
