/*
 * Times the parsing of locale JSON from memory, and string lookups against tables read from a real
 * folder. The lookup benchmarks share process-wide state: LocaleFolder writes the files, installs
 * its store in PlatformServices and clears the cached tables at both ends of its life. It must
 * therefore exist before the first GetString and outlive the last one.
 */
#include "core/common/localization_manager.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::Helpers::LocalizationManager;
using Vinesnap::Helpers::StringTable;

namespace {

// A locale file of the size the game ships: a few hundred strings, most of them in groups.
std::string LocaleText(std::string_view language, int strings) {
    std::string json = "{\n  \"TITLE\": \"Vinesnap\",\n  \"menu\": {\n";
    for (int i = 0; i < strings; ++i) {
        json += "    \"STRING_" + std::to_string(i) + "\": \"" + std::string(language) + " text number " +
                std::to_string(i) + " with \\\"quotes\\\" and \\u00e9\"";
        json += i + 1 < strings ? ",\n" : "\n";
    }
    json += "  }\n}\n";
    return json;
}

// A content folder with an English and a German table, the German one missing half the strings.
class LocaleFolder {
public:
    // The process id in the name keeps two runs at the same time out of each other's folder.
    LocaleFolder() : root_(std::filesystem::temp_directory_path() / ("vinesnap-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(root_ / "locales");
        std::ofstream(root_ / "locales" / "en.json") << LocaleText("English", 400);
        // German stops at STRING_199: STRING_150 is in both tables, STRING_350 in the English one
        // only.
        std::ofstream(root_ / "locales" / "de.json") << LocaleText("Deutsch", 200);
        store_ = std::make_unique<FileContentStore>(root_);
        // PlatformServices gets a plain pointer while store_ keeps ownership, so the destructor
        // has to take it back before store_ is destroyed.
        PlatformServices::set_ContentStore(store_.get());
        LocalizationManager::ClearCache();
    }
    ~LocaleFolder() {
        LocalizationManager::ClearCache();
        PlatformServices::set_ContentStore(nullptr);
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<FileContentStore> store_;
};

void BM_ReadLocaleFile(benchmark::State& state) {
    const std::string text = LocaleText("English", 400);
    for (auto _ : state) {
        StringTable table;
        benchmark::DoNotOptimize(LocalizationManager::ReadLocaleJson(text, table));
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLocaleFile);

void BM_GetStringHit(benchmark::State& state) {
    const LocaleFolder folder;
    // One lookup ahead of the loop, so that whatever the first use has to load is not timed.
    LocalizationManager::GetString("STRING_1", "de");
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalizationManager::GetString("STRING_150", "de"));
    }
}
BENCHMARK(BM_GetStringHit);

// Missing in German: answered from the English table.
void BM_GetStringFallback(benchmark::State& state) {
    const LocaleFolder folder;
    LocalizationManager::GetString("STRING_1", "de");
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalizationManager::GetString("STRING_350", "de"));
    }
}
BENCHMARK(BM_GetStringFallback);

} // namespace
