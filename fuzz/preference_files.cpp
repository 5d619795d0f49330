// Feeds arbitrary text to the preference reader, both directly and as the global and slot files of
// a full load through an in-memory store. Nothing may crash or escape as an exception; what was
// read must write out and read back as the same tables; a loaded slot file name must round-trip.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/framework/core/preference_store.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/platform/platform_services.hpp"

namespace {

using Vinesnap::Framework::Core::IPreferenceStore;
using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Core::PreferenceTable;

class MemoryStore final : public IPreferenceStore {
public:
    void Write(const std::string& fileName, const std::string& text) override { files[fileName] = text; }
    std::optional<std::string> Read(const std::string& fileName) override {
        const auto it = files.find(fileName);
        return it == files.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<std::string> EnumerateBoxSlots() override {
        std::vector<std::string> names;
        for (const auto& [name, text] : files) {
            if (name.starts_with("vynsave_slot")) {
                names.push_back(name);
            }
        }
        return names;
    }
    std::string KeepCorruptFile(const std::string& fileName, const std::string& timeStamp) override {
        const std::string kept = fileName + ".corrupt-" + timeStamp;
        files[kept] = files[fileName];
        files.erase(fileName);
        return kept;
    }
    std::optional<std::string> KeepCopy(const std::string& fileName, const std::string& label) override {
        const auto it = files.find(fileName);
        if (it == files.end()) {
            return std::nullopt;
        }
        const std::string kept = fileName + "." + label;
        files[kept] = it->second;
        return kept;
    }
    void RetireFile(const std::string& fileName, const std::string&) override { files.erase(fileName); }

    std::map<std::string, std::string> files;
};

void CheckRoundTrip(std::string_view text) {
    PreferenceTable global;
    PreferenceTable slot;
    try {
        Preferences::DeserializeFromJsonRouted(text, global, slot);
    } catch (const nlohmann::json::exception&) {
        return;
    }
    for (const PreferenceTable* table : {&global, &slot}) {
        PreferenceTable global2;
        PreferenceTable slot2;
        Preferences::DeserializeFromJsonRouted(Preferences::SerializeToJson(*table), global2, slot2);
        global2.merge(slot2);
        if (global2 != *table) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(input);

    // The first line, as a file name, must parse to a slot whose canonical name parses back to it.
    const std::string_view firstLine = input.substr(0, input.find('\n'));
    int slot = 0;
    if (Preferences::TryParseBoxSlotFromFileName(firstLine, slot)) {
        int again = -1;
        if (!Preferences::TryParseBoxSlotFromFileName(Preferences::GetBoxSaveFileName(slot), again) || again != slot) {
            __builtin_trap();
        }
    }

    // The text as the global file and as two spellings of one slot file, loaded and saved.
    MemoryStore store;
    const std::size_t half = size / 2;
    store.files["vyn_preferences.json"] = std::string(input.substr(0, half));
    store.files["vynsave_slot01.json"] = std::string(input.substr(half));
    store.files["vynsave_slot1.json"] = std::string(input);
    Preferences::ResetState();
    Vinesnap::Framework::Platform::PlatformServices::set_PreferenceStore(&store);
    {
        const Preferences startUp;
        Preferences::Update(true);
    }
    Vinesnap::Framework::Platform::PlatformServices::set_PreferenceStore(nullptr);
    Preferences::ResetState();
    return 0;
}
