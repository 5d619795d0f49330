/*
 * Plays effects, voice lines and music through the installed back-end, subject to the player's
 * preferences. A request for an effect goes from the static operations to the shared manager,
 * which translates the name, finds or loads the effect, starts an instance and appends it to the
 * one-shots or the loops. Instances leave those lists through Release, usually when the next sound
 * of the same list starts or when something is stopped. The back-end, the switches and the current
 * voice live in process-wide statics, while the cache, the lists and the pause levels belong to
 * the manager. Instances are released before the effect that made them.
 */
#include "core/framework/media/sound_mgr.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/resources.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace Vinesnap::Framework::Media {

using Core::MathHelper;
using Core::Preferences;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
namespace Keys = Core::PreferenceKeys;

namespace {

struct SoundMgrLog {
    static constexpr LogMessage<std::string_view> LoadFailed{"LoadFailed", 1, LogLevel::Warning,
                                                             "Could not load sound '{ResourceName}'"};
    static constexpr LogMessage<std::string_view> MusicFailed{"MusicFailed", 2, LogLevel::Warning,
                                                              "Could not play music '{MusicPath}'"};
    static constexpr LogMessage<std::string_view> PlayFailed{"PlayFailed", 3, LogLevel::Debug,
                                                             "Could not play sound '{ResourceName}'"};
    // The placeholder takes a verb phrase that completes the sentence, such as "release" or "stop
    // music".
    static constexpr LogMessage<std::string_view> BackendCallFailed{"BackendCallFailed", 4, LogLevel::Debug,
                                                                    "Audio backend refused to {Operation}"};
};

Diagnostics::Logger SoundLogger() {
    return Log::For("Media.Sound");
}

// State kept apart from the manager, so the back-end, the switch and the resolver can be set while
// no manager exists.
struct SoundStatics {
    IAudioBackend* backend = nullptr;
    // Owned by the one-shot list, not from here. Release clears this pointer before the instance
    // is destroyed; an instance dropped by any other route would leave it dangling.
    const ISoundInstance* currentVoice = nullptr;
    std::string lastRandomMusic;
    bool loopedSoundsEnabled = false;
    SoundMgr::MawbitSoundResolver mawbitResolver;
};

SoundStatics& Statics() {
    static SoundStatics statics;
    return statics;
}

bool IsSoundOn() {
    return Preferences::GetBooleanForKey(Keys::SOUND_ON);
}

std::string Localized(std::string_view name) {
    return Core::ResourceMgr::HandleLocalizedResource(name);
}

// The buffer holds "0x", two hexadecimal digits for each byte of a pointer and the terminator: 2 +
// 16 + 1 = 19 characters with 8-byte pointers.
std::string Address(const void* p) {
    char text[2 + 2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// Blank names are removed before the draw, so they never use up a turn: of "a", "" and "b" two
// stay usable, and the draw is between index 0 and 1. The views point into the caller's strings,
// which must live until the call returns.
template <class Names> void PlayRandomOf(const Names& names) {
    std::vector<std::string_view> usable;
    for (const auto& name : names) {
        if (!Framework::Helpers::IsBlank(name)) {
            usable.emplace_back(name);
        }
    }
    if (usable.empty()) {
        return;
    }
    const int pick = MathHelper::RND_RANGE(0, static_cast<int>(usable.size()) - 1);
    SoundMgr::PlaySoundTracked(usable[static_cast<std::size_t>(pick)]);
}

} // namespace

std::string SoundMgr::ActiveSound::ToString() const {
    return "ActiveSound { Owner = " + Address(Owner) + ", Instance = " + Address(Instance.get()) + " }";
}

SoundMgr::SoundMgr() = default;

SoundMgr::~SoundMgr() {
    StopEverything();
}

void SoundMgr::Dispose(bool disposing) {
    if (disposing) {
        StopEverything();
    }
    FrameworkTypes::Dispose(disposing);
}

// Releases every instance and effect; the manager is empty afterwards.
void SoundMgr::StopEverything() {
    // Instances go first, while their effects still exist. An effect that refuses to be released
    // is logged and the loop goes on to the next. The music is not touched here.
    StopTracked();
    for (auto& [name, effect] : sounds_) {
        try {
            effect->Dispose();
        } catch (const std::exception& error) {
            SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "release");
        }
    }
    sounds_.clear();
}

SoundMgr& SoundMgr::Shared() {
    return Core::Application::SharedSoundMgr();
}

IAudioBackend* SoundMgr::get_AudioBackend() {
    return Statics().backend;
}

// Setting the installed back-end again keeps the cache. For a different one the old effects are
// unloaded before the pointer changes, and ExistingSoundMgr may answer null, in which case there
// is nothing to unload.
void SoundMgr::set_AudioBackend(IAudioBackend* backend) {
    SoundStatics& statics = Statics();
    if (statics.backend == backend) {
        return;
    }
    // Effects and their instances belong to the back-end that made them: a new one starts empty.
    if (SoundMgr* mgr = Core::Application::ExistingSoundMgr()) {
        mgr->StopEverything();
    }
    statics.backend = backend;
}

bool SoundMgr::get_LoopedSoundsEnabled() {
    return Statics().loopedSoundsEnabled;
}

void SoundMgr::set_LoopedSoundsEnabled(bool enabled) {
    Statics().loopedSoundsEnabled = enabled;
}

void SoundMgr::set_MawbitSoundResolver(MawbitSoundResolver resolver) {
    Statics().mawbitResolver = std::move(resolver);
}

// Replaces only the statics; the manager's cached effects and tracked instances stay as they are,
// unlike after set_AudioBackend.
void SoundMgr::ResetStaticsForTesting() {
    Statics() = SoundStatics{};
}

std::vector<SoundMgr::ActiveSound>& SoundMgr::ListOf(SoundList list) {
    return list == SoundList::Loops ? loops_ : oneShots_;
}

ISoundEffect* SoundMgr::GetSound(std::string_view name) {
    return Shared().LoadOrGet(name);
}

// The cache key is the localized name, so FreeSound and IsCached have to translate a name in the
// same way to find the entry. The cache is consulted before the back-end, and the returned pointer
// stays owned by the cache: it is good until FreeSound or StopEverything removes the effect.
ISoundEffect* SoundMgr::LoadOrGet(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    const std::string localized = Localized(name);
    if (localized.empty() || GameMain::Resources::IsMusic(localized)) {
        return nullptr;
    }
    if (const auto cached = sounds_.find(localized); cached != sounds_.end()) {
        return cached->second.get();
    }
    IAudioBackend* backend = Statics().backend;
    if (backend == nullptr) {
        return nullptr;
    }
    try {
        std::unique_ptr<ISoundEffect> effect =
            backend->LoadSound(Vinesnap::Helpers::ContentPaths::GetSoundEffectPath(localized));
        if (!effect) {
            return nullptr;
        }
        // Taken before the move below, which leaves the unique_ptr empty.
        ISoundEffect* loaded = effect.get();
        sounds_[localized] = std::move(effect);
        return loaded;
    } catch (const std::exception& error) {
        // insert reports true only for a name not yet in the set, so repeated failures of one
        // sound log a single warning. The failure itself is not cached: each later request tries
        // the device again.
        if (failedLoads_.insert(localized).second) {
            SoundLogger().Write(SoundMgrLog::LoadFailed, error, localized);
        }
        return nullptr;
    }
}

// Starts one instance and tracks it in the given list, or answers null and tracks nothing. The
// looping flag has to be set before Play. The callers clear finished instances from the list
// beforehand, so that their mixer tracks are free when the new one asks for its own.
ISoundInstance* SoundMgr::TryPlay(std::string_view name, bool looped, std::vector<ActiveSound>& list) {
    ISoundEffect* effect = LoadOrGet(name);
    if (effect == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ISoundInstance> instance;
    try {
        instance = effect->CreateInstance();
        if (!instance) {
            return nullptr;
        }
        instance->set_IsLooped(looped);
        instance->Play();
    } catch (const std::exception& error) {
        SoundLogger().Write(SoundMgrLog::PlayFailed, error, name);
        Release(std::move(instance)); // an instance that would not start still holds its mixer track
        return nullptr;
    }
    // The list may move its entries when it grows, but the instance stays where it is on the heap,
    // so this pointer remains valid. A serial is used up only by an instance that really started.
    ISoundInstance* playing = instance.get();
    list.push_back(ActiveSound{effect, std::move(instance), nextSerial_++});
    return playing;
}

void SoundMgr::PlaySound(std::string_view name) {
    PlaySoundTracked(name);
}

ISoundInstance* SoundMgr::PlaySoundTracked(std::string_view name) {
    if (Framework::Helpers::IsBlank(name) || !IsSoundOn()) {
        return nullptr;
    }
    SoundMgr& mgr = Shared();
    mgr.ClearStopped(mgr.oneShots_);
    return mgr.TryPlay(name, false, mgr.oneShots_);
}

ISoundInstance* SoundMgr::PlaySoundLooped(std::string_view name) {
    if (!Statics().loopedSoundsEnabled || !IsSoundOn()) {
        return nullptr;
    }
    SoundMgr& mgr = Shared();
    mgr.ClearStopped(mgr.loops_);
    return mgr.TryPlay(name, true, mgr.loops_);
}

void SoundMgr::PlayRandomSound(std::span<const std::string_view> names) {
    PlayRandomOf(names);
}

void SoundMgr::PlayRandomSound(std::span<const std::string> names) {
    PlayRandomOf(names);
}

namespace {

// With a resolver installed its answer is final: an empty optional means silence and does not fall
// back to the generic name.
std::optional<std::string> ResolveMawbit(const GameMain::MawbitSkinDefinition* skin, std::string_view name) {
    const auto& resolver = Statics().mawbitResolver;
    if (!resolver) {
        return std::string(name);
    }
    return resolver(skin, name);
}

} // namespace

// The draw looks at the generic name before the skin is resolved, so the two monster sounds are
// thinned out for every skin alike.
void SoundMgr::PlayMawbitSound(std::string_view name, const GameMain::MawbitSkinDefinition* skin) {
    if (name == GameMain::Resources::Snd::MonsterExcited || name == GameMain::Resources::Snd::MonsterGreeting) {
        // Half the time only.
        if (MathHelper::RND_RANGE(0, 1) != 1) {
            return;
        }
    }
    const std::optional<std::string> resolved = ResolveMawbit(skin, name);
    if (resolved && !resolved->empty()) {
        PlaySoundTracked(*resolved);
    }
}

// Resolves all the names first and draws afterwards, so a name the skin leaves silent does not
// take part: with three names of which one resolves to none, the choice is between the other two.
// If none is left, nothing plays.
void SoundMgr::PlayRandomMawbitSound(const GameMain::MawbitSkinDefinition* skin,
                                     std::span<const std::string_view> names) {
    std::vector<std::string> resolved;
    for (std::string_view name : names) {
        if (std::optional<std::string> sound = ResolveMawbit(skin, name); sound && !sound->empty()) {
            resolved.push_back(std::move(*sound));
        }
    }
    PlayRandomSound(std::span<const std::string>(resolved));
}

// Voice lines obey their own preference and can be heard with sound effects switched off. Only a
// line in state Playing blocks a new one; a finished line is released by ClearStopped, which also
// resets currentVoice through Release.
void SoundMgr::PlayVoice(std::string_view name) {
    if (Framework::Helpers::IsBlank(name) || !Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON)) {
        return;
    }
    SoundMgr& mgr = Shared();
    SoundStatics& statics = Statics();
    if (statics.currentVoice != nullptr) {
        // The voice is always one of the tracked one-shots: a released one is forgotten at release.
        if (statics.currentVoice->get_State() == AudioPlaybackState::Playing) {
            return;
        }
    }
    mgr.ClearStopped(mgr.oneShots_);
    // Null when the line could not start, which leaves the way open for the next one.
    statics.currentVoice = mgr.TryPlay(name, false, mgr.oneShots_);
}

void SoundMgr::StopVoice() {
    SoundStatics& statics = Statics();
    if (statics.currentVoice != nullptr) {
        StopTrackedSound(SoundList::OneShots, statics.currentVoice);
        statics.currentVoice = nullptr;
    }
}

void SoundMgr::PlayMusic(std::string_view name) {
    if (!Preferences::GetBooleanForKey(Keys::MUSIC_ON) || Framework::Helpers::IsBlank(name)) {
        return;
    }
    Shared().PlayMusicCore(name);
}

void SoundMgr::PlayMusicCore(std::string_view name) {
    IAudioBackend* backend = Statics().backend;
    if (backend == nullptr) {
        return;
    }
    const std::string localized = Localized(name);
    if (localized.empty()) {
        return;
    }
    // The old music ends before the new one is loaded, so a failed load is followed by silence and
    // not by the previous tune.
    StopMusic();
    const std::string path = "sounds/" + localized;
    try {
        IMusicTrack& track = backend->LoadMusic(path);
        backend->PlayMusic(track, true);
    } catch (const std::exception& error) {
        SoundLogger().Write(SoundMgrLog::MusicFailed, error, path);
    }
}

// Avoids playing the same music twice in a row by drawing again up to four times. It is not a
// guarantee: with two names and even odds all five draws hit the last one in 1 of 32 cases. The
// limit also ends the loop when every name in the list is the same.
void SoundMgr::PlayRandomMusic(std::span<const std::string_view> names) {
    if (names.empty()) {
        return;
    }
    const int last = static_cast<int>(names.size()) - 1;
    SoundStatics& statics = Statics();
    int pick = MathHelper::RND_RANGE(0, last);
    for (int retry = 0;
         retry < 4 && names.size() > 1 && names[static_cast<std::size_t>(pick)] == statics.lastRandomMusic; ++retry) {
        pick = MathHelper::RND_RANGE(0, last);
    }
    // Remembered before PlayMusic checks the preference, so a pick counts as the last one even
    // when music is switched off.
    statics.lastRandomMusic = std::string(names[static_cast<std::size_t>(pick)]);
    PlayMusic(statics.lastRandomMusic);
}

void SoundMgr::StopMusic() {
    IAudioBackend* backend = Statics().backend;
    if (backend == nullptr) {
        return;
    }
    try {
        backend->StopMusic();
    } catch (const std::exception& error) {
        SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "stop music");
    }
}

// The common end of a tracked instance; it takes ownership, and null is ignored. The current voice
// is forgotten first, so no later call can reach the instance through it. Back-end failures are
// logged and not passed on, which lets callers release many instances in a row.
void SoundMgr::Release(std::unique_ptr<ISoundInstance> instance) {
    if (!instance) {
        return;
    }
    if (Statics().currentVoice == instance.get()) {
        Statics().currentVoice = nullptr;
    }
    try {
        if (instance->get_State() != AudioPlaybackState::Stopped) {
            instance->Stop();
        }
        instance->Dispose();
    } catch (const std::exception& error) {
        SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "release");
    }
}

// Finished instances are moved aside and released only after the list has been compacted, so no
// back-end call that ends a sound runs while entries are being shifted. An instance whose state
// cannot be read counts as stopped and is released too, as is an entry without an instance.
void SoundMgr::ClearStopped(std::vector<ActiveSound>& list) {
    std::vector<std::unique_ptr<ISoundInstance>> finished;
    std::erase_if(list, [&](ActiveSound& sound) {
        bool stopped = true;
        if (sound.Instance) {
            try {
                stopped = sound.Instance->get_State() == AudioPlaybackState::Stopped;
            } catch (const std::exception& error) {
                SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "release");
            }
        }
        if (stopped) {
            finished.push_back(std::move(sound.Instance));
        }
        return stopped;
    });
    for (auto& instance : finished) {
        Release(std::move(instance));
    }
}

void SoundMgr::StopTrackedSound(SoundList which, const ISoundInstance* instance) {
    if (instance == nullptr) {
        return;
    }
    std::vector<ActiveSound>& list = Shared().ListOf(which);
    std::vector<std::unique_ptr<ISoundInstance>> removed;
    std::erase_if(list, [&](ActiveSound& sound) {
        if (sound.Instance.get() != instance) {
            return false;
        }
        removed.push_back(std::move(sound.Instance));
        return true;
    });
    for (auto& found : removed) {
        Shared().Release(std::move(found));
    }
}

// The return right after the stop is required: removing the entry invalidates the iterators of
// this loop.
void SoundMgr::StopTrackedSound(SoundList which, std::uint64_t serial) {
    if (serial == 0) {
        return;
    }
    for (const ActiveSound& sound : Shared().ListOf(which)) {
        if (sound.Serial == serial) {
            StopTrackedSound(which, sound.Instance.get());
            return;
        }
    }
}

// Zero can mean "not tracked" because numbering starts at 1. A caller that wants to stop a sound
// much later can take the serial while the instance is still tracked and pass that on.
std::uint64_t SoundMgr::SerialOf(SoundList which, const ISoundInstance* instance) {
    if (instance == nullptr) {
        return 0;
    }
    for (const ActiveSound& sound : Shared().ListOf(which)) {
        if (sound.Instance.get() == instance) {
            return sound.Serial;
        }
    }
    return 0;
}

// Removes every instance made from one effect, so that FreeSound can release the effect with
// nothing tracked still playing from it.
void SoundMgr::StopAndRemoveByOwner(std::vector<ActiveSound>& list, const ISoundEffect* effect) {
    std::vector<std::unique_ptr<ISoundInstance>> removed;
    std::erase_if(list, [&](ActiveSound& sound) {
        if (sound.Owner != effect) {
            return false;
        }
        removed.push_back(std::move(sound.Instance));
        return true;
    });
    for (auto& instance : removed) {
        Release(std::move(instance));
    }
}

// Leaves entries with an empty Instance behind; the caller has to clear the list straight
// afterwards.
void SoundMgr::StopList(std::vector<ActiveSound>& list) {
    for (ActiveSound& sound : list) {
        Release(std::move(sound.Instance));
    }
}

// The effect leaves the cache first but is kept alive by the local pointer while its instances are
// released from both lists; only then is it disposed. The next request for the name loads it
// again.
void SoundMgr::FreeSound(std::string_view name) {
    SoundMgr& mgr = Shared();
    const std::string localized = Localized(name);
    const auto cached = mgr.sounds_.find(localized);
    if (cached == mgr.sounds_.end()) {
        return;
    }
    std::unique_ptr<ISoundEffect> effect = std::move(cached->second);
    mgr.sounds_.erase(cached);
    mgr.StopAndRemoveByOwner(mgr.oneShots_, effect.get());
    mgr.StopAndRemoveByOwner(mgr.loops_, effect.get());
    try {
        effect->Dispose();
    } catch (const std::exception& error) {
        SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "release");
    }
}

// Touches only instances in the state given by from, so resuming does not start a loop that has
// already been stopped.
void SoundMgr::ChangeListState(std::vector<ActiveSound>& list, AudioPlaybackState from, int action,
                               std::string_view operation) {
    try {
        for (ActiveSound& sound : list) {
            if (!sound.Instance || sound.Instance->get_State() != from) {
                continue;
            }
            if (action == 0) {
                sound.Instance->Resume();
            } else {
                sound.Instance->Pause();
            }
        }
    } catch (const std::exception& error) {
        SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, operation);
    }
}

// Opens one pause level. Loops are paused by the outermost level only, while each level checks the
// music and records whether it was the one to pause it. With music playing, a first call pushes
// true and a second pushes false, because the music is paused by then. One-shots play on.
void SoundMgr::PauseCore() {
    SoundMgr& mgr = Shared();
    if (mgr.pauseDepth_ == 0) {
        mgr.ChangeListState(mgr.loops_, AudioPlaybackState::Playing, 1, "pause");
    }
    bool musicWasPlaying = false;
    if (IAudioBackend* backend = Statics().backend) {
        try {
            musicWasPlaying = backend->get_MusicState() == AudioPlaybackState::Playing;
            if (musicWasPlaying) {
                backend->PauseMusic();
            }
        } catch (const std::exception& error) {
            SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "pause");
        }
    }
    // Pushed without a back-end or after a failure as well, so that the stack keeps one entry for
    // each level.
    mgr.pauseStack_.push_back(musicWasPlaying);
    ++mgr.pauseDepth_;
}

// Closes the innermost level; a call without a matching pause does nothing. After the two pauses
// that pushed true and false, the first call pops false and leaves the music paused, and the
// second pops true and resumes it.
void SoundMgr::UnpauseCore() {
    SoundMgr& mgr = Shared();
    if (mgr.pauseDepth_ == 0) {
        return;
    }
    --mgr.pauseDepth_;
    bool pausedMusic = false;
    if (!mgr.pauseStack_.empty()) {
        pausedMusic = mgr.pauseStack_.back();
        mgr.pauseStack_.pop_back();
    }
    // Loops wait for both conditions: the last pause level closed and no suspension in force.
    // Whichever of UnpauseCore and RestoreSoundEffectsCore comes last resumes them.
    if (mgr.pauseDepth_ == 0 && !mgr.effectsSuspended_) {
        mgr.ChangeListState(mgr.loops_, AudioPlaybackState::Paused, 0, "resume");
    }
    if (IAudioBackend* backend = Statics().backend; backend != nullptr && pausedMusic) {
        try {
            // Music that was stopped or replaced during the pause is no longer in state Paused and
            // is left alone.
            if (backend->get_MusicState() == AudioPlaybackState::Paused) {
                backend->ResumeMusic();
            }
        } catch (const std::exception& error) {
            SoundLogger().Write(SoundMgrLog::BackendCallFailed, error, "resume");
        }
    }
}

// A flag and not a counter: one restore ends the suspension however many times it was requested.
// Music and one-shots are not affected.
void SoundMgr::SuspendSoundEffectsCore() {
    SoundMgr& mgr = Shared();
    mgr.effectsSuspended_ = true;
    mgr.ChangeListState(mgr.loops_, AudioPlaybackState::Playing, 1, "suspend effects");
}

void SoundMgr::RestoreSoundEffectsCore() {
    SoundMgr& mgr = Shared();
    mgr.effectsSuspended_ = false;
    if (mgr.pauseDepth_ <= 0) {
        mgr.ChangeListState(mgr.loops_, AudioPlaybackState::Paused, 0, "resume effects");
    }
}

void SoundMgr::StopAllSounds() {
    Shared().StopTracked();
}

void SoundMgr::StopLoopedSounds() {
    SoundMgr& mgr = Shared();
    mgr.StopList(mgr.loops_);
    mgr.loops_.clear();
}

// The lists are emptied together with the pause levels and the suspension, so loops started
// afterwards are not held to an earlier pause, and an UnpauseCore still to come finds depth zero
// and returns.
void SoundMgr::StopTracked() {
    StopList(oneShots_);
    oneShots_.clear();
    StopList(loops_);
    loops_.clear();
    pauseDepth_ = 0;
    pauseStack_.clear();
    effectsSuspended_ = false;
}

std::size_t SoundMgr::TrackedCount(SoundList list) {
    return Shared().ListOf(list).size();
}

// Looks only at the cache and never loads the sound.
bool SoundMgr::IsCached(std::string_view name) {
    return Shared().sounds_.contains(Localized(name));
}

int SoundMgr::PauseDepth() {
    return Shared().pauseDepth_;
}

} // namespace Vinesnap::Framework::Media
