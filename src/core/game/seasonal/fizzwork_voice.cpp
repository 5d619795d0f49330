/*
 * Turns level events into randomly chosen voice lines for the sound manager. The level events
 * speak only in the Fizzwork theme, while the toggle works in either.
 */
#include "core/game/seasonal/fizzwork_voice.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/game/menus/menu_theme.hpp"

#include <algorithm>
#include <span>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Preferences;
using Framework::Media::SoundMgr;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

constexpr std::string_view NoStarLines[] = {"voice_star_00a", "voice_star_00b"};
constexpr std::string_view OneStarLines[] = {"voice_star_01a", "voice_star_01b"};
constexpr std::string_view TwoStarLines[] = {"voice_star_02a", "voice_star_02b", "voice_star_02c"};
constexpr std::string_view ThreeStarLines[] = {"voice_star_03a", "voice_star_03b", "voice_star_03c",
                                               "voice_star_03d", "voice_star_03e", "voice_star_03f"};
// The index is the star count, so the order of the lists matters.
constexpr std::span<const std::string_view> WinLines[] = {NoStarLines, OneStarLines, TwoStarLines, ThreeStarLines};

bool Speaks() {
    return MenuTheme::get_Active() == MenuStyle::Fizzwork;
}

void PlayOneOf(std::span<const std::string_view> lines) {
    // Both ends of the random range can come up, hence size - 1. The list must not be empty.
    SoundMgr::PlayVoice(lines[static_cast<std::size_t>(MathHelper::RND_RANGE(0, static_cast<int>(lines.size()) - 1))]);
}

} // namespace

void FizzworkVoice::Toggle() {
    const bool wasOn = Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON);
    // Stored before any line is played, because the voice stays silent while the preference is off
    // and the confirming line would be lost.
    Preferences::SetBooleanForKey(!wasOn, Keys::PREFS_FZW_VOICE_ON, true);
    if (wasOn) {
        SoundMgr::StopVoice();
    } else {
        SoundMgr::PlayVoice(StartLines[2]);
    }
}

void FizzworkVoice::LevelStarted() {
    if (Speaks()) {
        PlayOneOf(StartLines);
    }
}

void FizzworkVoice::LevelWon(int stars) {
    // The theme is tested first, so the classic theme takes no number from the shared generator.
    if (!Speaks() || MathHelper::RND_RANGE(0, 1) == 1) {
        return;
    }
    PlayOneOf(WinLines[static_cast<std::size_t>(std::clamp(stars, 0, 3))]);
}

void FizzworkVoice::LevelRestarting() {
    // 4 chances in 11.
    if (Speaks() && MathHelper::RND_RANGE(0, 10) < 4) {
        PlayOneOf(FailLines);
    }
}

} // namespace Vinesnap::GameMain
