/*
 * Decides which sound resource, if any, is played for a generic mascot sound. ResolveSoundResource
 * settles blank names, silence and the generic fallback, and calls ThemedName when the skin lists
 * the sound as unique. An empty optional means silence, which is different from a blank name
 * handed back.
 */
#include "core/game/mascot/mawbit_sound_resolver.hpp"

#include "core/common/resources.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/mascot/mawbit_skin_definition.hpp"

#include <array>
#include <utility>

namespace Vinesnap::GameMain {
namespace {

using Snd = Resources::Snd;

// Pairs each generic sound with the tail of its themed identifier. A skin named "Foo" turns
// Snd::MonsterOpen into "CHFooMouthOpen". A sound without a row here keeps its generic name even
// if the skin lists it as unique.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kThemedSuffixes = {{
    {Snd::MonsterChewing, "Chewing"},
    {Snd::MonsterClose, "MouthClose"},
    {Snd::MonsterOpen, "MouthOpen"},
    {Snd::MonsterSad, "Sad"},
    {Snd::MonsterExcited, "Excited"},
    {Snd::MonsterGreeting, "Greeting"},
    {Snd::MonsterSleep1, "Sleep01"},
    {Snd::MonsterSleep2, "Sleep02"},
    {Snd::MonsterSleep3, "Sleep03"},
}};

} // namespace

std::optional<std::string> MawbitSoundResolver::ResolveSoundResource(const MawbitSkinDefinition* skin,
                                                                     std::string_view sound) {
    if (Framework::Helpers::IsBlank(sound)) {
        return std::string(sound);
    }
    const bool excitedOrGreeting = sound == Snd::MonsterExcited || sound == Snd::MonsterGreeting;
    if (skin == nullptr) {
        return excitedOrGreeting ? std::nullopt : std::optional<std::string>(sound);
    }
    // Tested before the silent pair, so a skin that lists the excited or greeting sound is heard
    // even when ThemedName falls back to the generic name.
    if (skin->HasUniqueSound(sound)) {
        return ThemedName(*skin, sound);
    }
    return excitedOrGreeting ? std::nullopt : std::optional<std::string>(sound);
}

std::string MawbitSoundResolver::ThemedName(const MawbitSkinDefinition& skin, std::string_view sound) {
    if (!skin.Name || Framework::Helpers::IsBlank(*skin.Name)) {
        return std::string(sound);
    }
    for (const auto& [generic, suffix] : kThemedSuffixes) {
        if (generic != sound) {
            continue;
        }
        std::string themed;
        if (Resources::TryResolveSoundIdentifier("CH" + *skin.Name + std::string(suffix), themed)) {
            return themed;
        }
        // No other row can match this sound, so a failed catalogue lookup goes straight to the
        // generic name.
        break;
    }
    return std::string(sound);
}

} // namespace Vinesnap::GameMain
