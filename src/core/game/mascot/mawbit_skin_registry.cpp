/*
 * Reads the skin manifest once, on first use, into a list that lives for the rest of the process,
 * and serves skins from it by index. Skins triggers the loading, and the count, the selected index
 * and the lookup all go through it. Odd entries are mostly skipped, but a value of the wrong type
 * where a number is expected ends the reading. Such a failure is logged, and the skins read before
 * it remain available. Indexes count from 1, with 0 meaning none of these skins.
 */
#include "core/game/mascot/mawbit_skin_registry.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/parsing_helpers.hpp"
#include "core/common/resources.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/mascot/mawbit_skin_registry_log.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace Vinesnap::GameMain {

using Framework::Core::InvalidDataError;
using Framework::Helpers::IsBlank;
using Framework::Helpers::TrimBlanks;
using Json = nlohmann::ordered_json; // members in file order: a later duplicate key replaces an earlier one

namespace {

// Flag and list belong together: a once_flag cannot be set back, so starting over means replacing
// the whole state.
struct RegistryState {
    std::once_flag loaded;
    std::vector<MawbitSkinDefinition> skins;
};

std::unique_ptr<RegistryState>& State() {
    static std::unique_ptr<RegistryState> state = std::make_unique<RegistryState>();
    return state;
}

// The value as a 32-bit integer; none for a number that is not one (2.5, 1e10), which the reader
// skips. Anything that is not a number stops the reading.
std::optional<int> ReadInteger(const Json& value, std::string_view key, std::string_view skinId) {
    // The unsigned case comes first because the library also reports unsigned numbers as integers,
    // and one above the signed 64-bit range would turn negative if read as signed.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    // What is left here is a floating-point number. Even 2.0 is skipped, since it is the notation
    // that counts and not the value.
    if (value.is_number()) {
        return std::nullopt;
    }
    // Only a plain value is written out: a nested one may be deep enough to take the whole stack.
    const std::string shown = value.is_structured() ? std::string(value.type_name()) : value.dump();
    throw InvalidDataError("The Mawbit skin '" + std::string(skinId) + "' has a value of '" + std::string(key) +
                           "' that is not a number: " + shown + ".");
}

// A trimmed string member that is neither missing nor blank.
std::optional<std::string> RequiredText(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
        return std::nullopt;
    }
    const std::string_view text = TrimBlanks(found->get_ref<const std::string&>());
    if (text.empty()) {
        return std::nullopt;
    }
    return std::string(text);
}

// A missing key or a value that is not an array gives an empty list. Numbers that do not fit are
// left out, so [1, 2.5, 3] becomes 1 and 3.
std::vector<int> ReadIntegerArray(const Json& entry, const char* key, std::string_view skinId) {
    std::vector<int> ids;
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_array()) {
        return ids;
    }
    for (const Json& element : *found) {
        if (const std::optional<int> id = ReadInteger(element, key, skinId)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

void ReadTimelines(const Json& entry, MawbitSkinDefinition& skin) {
    const auto found = entry.find("timelines");
    if (found == entry.end() || !found->is_object()) {
        return;
    }
    for (const auto& [key, value] : found->items()) {
        // A key may be a state's name or its number. If both forms name the same state, the later
        // one in the file wins.
        std::optional<TargetAnimationState> state = TargetAnimationStateFromName(key);
        if (!state) {
            int number = 0;
            if (Vinesnap::Helpers::ParsingHelpers::TryParseInt(key, number)) {
                state = TargetAnimationStateFromNumber(number);
            }
        }
        // Unknown keys are skipped before their value is read, so a wrong value under one of them
        // does not stop the reading.
        if (!state) {
            continue;
        }
        // A number that does not fit leaves the slot as it was, which is -1 unless an earlier key
        // filled it.
        if (const std::optional<int> id = ReadInteger(value, "timelines", skin.Id)) {
            skin.Timelines[static_cast<std::size_t>(*state)] = *id;
        }
    }
}

void ReadFollowups(const Json& entry, MawbitSkinDefinition& skin) {
    const auto found = entry.find("followups");
    if (found == entry.end() || !found->is_object()) {
        return;
    }
    for (const auto& [key, value] : found->items()) {
        int from = 0;
        if (!Vinesnap::Helpers::ParsingHelpers::TryParseInt(key, from)) {
            continue;
        }
        if (const std::optional<int> to = ReadInteger(value, "followups", skin.Id)) {
            skin.Followups[from] = *to;
        }
    }
}

// Names are stored in the form the resource lookup returns, because HasUniqueSound compares
// exactly. Names it cannot resolve are left out.
void ReadUniqueSounds(const Json& entry, MawbitSkinDefinition& skin) {
    const auto found = entry.find("uniqueSounds");
    if (found == entry.end() || !found->is_array()) {
        return;
    }
    for (const Json& element : *found) {
        if (!element.is_string()) {
            continue;
        }
        std::string name;
        if (Resources::TryResolveSoundIdentifier(TrimBlanks(element.get_ref<const std::string&>()), name)) {
            skin.UniqueSounds.push_back(std::move(name));
        }
    }
}

// Nothing derived from std::exception leaves this function, so the load counts as done even after
// a failure and is not tried again on the next call.
void LoadManifest(std::vector<MawbitSkinDefinition>& skins) {
    try {
        MawbitSkinRegistry::ReadManifest(Vinesnap::Helpers::ContentPaths::OpenStream(MawbitSkinRegistry::ManifestPath),
                                         skins);
    } catch (const std::exception& failure) {
        Framework::Diagnostics::Log::For(MawbitSkinRegistryLog::Category)
            .Write(MawbitSkinRegistryLog::ManifestUnavailable, failure);
    }
}

} // namespace

// Appends to the list as it goes, which is why skins read before an exception are kept. A document
// that is not an array adds nothing and is not an error.
void MawbitSkinRegistry::ReadManifest(std::string_view json, std::vector<MawbitSkinDefinition>& skins) {
    const Json document = Json::parse(json.begin(), json.end());
    if (!document.is_array()) {
        return;
    }
    for (const Json& entry : document) {
        if (!entry.is_object()) {
            continue;
        }
        std::optional<std::string> id = RequiredText(entry, "id");
        std::optional<std::string> animationXml = RequiredText(entry, "animationXml");
        // A skipped entry takes no index, so the skins after it move up by one.
        if (!id || !animationXml) {
            continue;
        }
        MawbitSkinDefinition skin;
        // Set before the other members are read, because their error messages name the skin by
        // this id.
        skin.Id = std::move(*id);
        if (const auto name = entry.find("name"); name != entry.end() && name->is_string()) {
            skin.Name = std::string(TrimBlanks(name->get_ref<const std::string&>()));
        }
        skin.AnimationPath = AnimationFilePath(*animationXml);
        ReadTimelines(entry, skin);
        ReadFollowups(entry, skin);
        skin.IdleVariants = ReadIntegerArray(entry, "idleVariants", skin.Id);
        if (const auto trim = entry.find("idleToSleepTrimFrames"); trim != entry.end()) {
            if (const std::optional<int> frames = ReadInteger(*trim, "idleToSleepTrimFrames", skin.Id)) {
                // Negative counts become 0, so a trim can only cut from the start.
                skin.IdleToSleepTrimFrames = *frames < 1 ? 0 : *frames;
            }
        }
        skin.SlowTimelines = ReadIntegerArray(entry, "slowTimelines", skin.Id);
        if (const auto greeting = entry.find("startWithGreeting"); greeting != entry.end()) {
            // Anything but a JSON true counts as false, without an error.
            skin.StartWithGreeting = greeting->is_boolean() && greeting->get<bool>();
        }
        ReadUniqueSounds(entry, skin);
        skins.push_back(std::move(skin));
    }
}

const std::vector<MawbitSkinDefinition>& MawbitSkinRegistry::Skins() {
    RegistryState& state = *State();
    // Threads that arrive during the first load wait here until the list is complete. After that
    // it is only read.
    std::call_once(state.loaded, [&state] { LoadManifest(state.skins); });
    return state.skins;
}

int MawbitSkinRegistry::Count() {
    return static_cast<int>(Skins().size());
}

// A stored choice may no longer fit the manifest: with 5 skins a stored 7 gives 0, and with an
// empty list every choice does.
int MawbitSkinRegistry::GetSelectedSkinIndex() {
    const int selected =
        Framework::Core::Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT);
    return selected < 0 || selected > Count() ? 0 : selected;
}

// Index 1 is the first element of the list. 0 is a valid selection but has no definition here and
// throws, so callers must handle it first.
const MawbitSkinDefinition& MawbitSkinRegistry::GetXmlSkinDefinition(int skinIndex) {
    const std::vector<MawbitSkinDefinition>& skins = Skins();
    const int count = static_cast<int>(skins.size());
    if (skinIndex < 1 || skinIndex > count) {
        throw Framework::Core::ArgumentError("Skin index " + std::to_string(skinIndex) +
                                                 " is out of range. Valid range: 1-" + std::to_string(count) + ".",
                                             "skinIndex");
    }
    return skins[static_cast<std::size_t>(skinIndex - 1)];
}

// Builds the path with forward slashes on every platform.
std::string MawbitSkinRegistry::AnimationFilePath(std::string_view fileName) {
    return (Vinesnap::Helpers::ContentPaths::GetContentRootAbsolute() / "images" / "animations" / fileName)
        .generic_string();
}

// Destroys the old list, so references obtained from Skins or GetXmlSkinDefinition must not be
// used afterwards. The next access reads the manifest again.
void MawbitSkinRegistry::ResetForTesting() {
    State() = std::make_unique<RegistryState>();
}

} // namespace Vinesnap::GameMain
