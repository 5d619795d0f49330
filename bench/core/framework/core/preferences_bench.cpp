// What a preferences save costs the game thread: the JSON text of the tables alone, and a whole
// save (text, temporary file, fsync, rename over the old file) of the global file and its slots.
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Vinesnap::Framework::Core::Preferences;

// A player well into the game: every level of eight packs of 25 played in each slot, and the
// usual settings and statistics in the global table.
void FillProgress(int slots) {
    for (int slot = 0; slot < slots; ++slot) {
        for (int pack = 0; pack < 8; ++pack) {
            for (int level = 0; level < 25; ++level) {
                namespace Keys = Vinesnap::Framework::Core::PreferenceKeys;
                Preferences::SetBoxIntForKey(slot, Preferences::GetPackLevelKey(Keys::SCORE_, pack, level), 4750);
                Preferences::SetBoxIntForKey(slot, Preferences::GetPackLevelKey(Keys::STARS_, pack, level), 3);
                Preferences::SetBoxBoolForKey(slot, Preferences::GetPackLevelKey(Keys::UNLOCKED_, pack, level), true);
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        Preferences::SetIntForKey(i * 7, "PREFS_SETTING_" + std::to_string(i), false);
    }
    Preferences::SetStringForKey("fr", "PREFS_LOCALE", false);
}

using SaveFolder = Vinesnap::Benchmarking::TemporaryFolder;

void BM_PreferencesSerializeSlot(benchmark::State& state) {
    Preferences::ResetState();
    FillProgress(1);
    const auto& table = *Preferences::EnsureBoxData(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Preferences::SerializeToJson(table));
    }
    state.SetLabel(std::to_string(table.size()) + " keys");
    Preferences::ResetState();
}
BENCHMARK(BM_PreferencesSerializeSlot);

// One save after progress changed in `slots` slots and in the global table.
void BM_PreferencesSave(benchmark::State& state) {
    const SaveFolder folder;
    if (folder.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Preferences::ResetState();
    Preferences::SetSaveDirectory(folder.Path());
    const int slots = static_cast<int>(state.range(0));
    FillProgress(slots);
    for (auto _ : state) {
        Preferences::MarkAllDirty();
        Preferences::RequestSave();
        Preferences::Update(true);
        if (Preferences::get_GameSaveRequested()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetLabel(std::to_string(slots + 1) + " files");
    Preferences::ResetState();
}
BENCHMARK(BM_PreferencesSave)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
