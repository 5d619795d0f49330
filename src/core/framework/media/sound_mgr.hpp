#pragma once

#include "core/framework/framework_types.hpp"
#include "core/framework/media/audio_backend.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {
class MawbitSkinDefinition; // the mascot's skin; passed through untouched
}

namespace Vinesnap::Framework::Media {

// Everything audible except the soundtrack of movies: one-shot effects, looped effects, voice-over
// lines and the music. Loaded effects are cached by resource name; every playing instance is
// tracked so that it can be stopped, paused and cleaned up; nested pauses restore exactly what
// they paused; the player's sound, music and voice preferences are honoured.
//
// One manager exists (Application::SharedSoundMgr); the static operations use it. Without an audio
// back-end every operation is silent and harmless, and no operation throws: failures of the
// back-end are logged and answered with none. Game thread only.
class SoundMgr : public FrameworkTypes {
public:
    // A tracked instance: the effect it was made from and the instance itself, which the list owns.
    struct ActiveSound {
        ISoundEffect* Owner = nullptr;
        std::unique_ptr<ISoundInstance> Instance;
        // Numbers the instances in the order they started, from 1. Unlike an instance's address,
        // which a later instance may take over once this one is released, a serial is never
        // given twice.
        std::uint64_t Serial = 0;

        // "ActiveSound { Owner = <effect>, Instance = <instance> }".
        std::string ToString() const;
    };

    // The two lists of tracked instances.
    enum class SoundList {
        OneShots, // one-shot effects and voice lines
        Loops,    // looped effects
    };

    // The mascot sound of a generic name for a skin (none: the classic mascot): the skin's own name,
    // the generic one, or none when nothing is to play. Installed by the game.
    using MawbitSoundResolver =
        std::function<std::optional<std::string>(const GameMain::MawbitSkinDefinition* skin, std::string_view name)>;

    SoundMgr();
    ~SoundMgr() override;
    using FrameworkTypes::Dispose;

    // The device, installed by the bootstrap (none: silent). The host keeps it alive. Another
    // device than the installed one first unloads every effect of the old one.
    static IAudioBackend* get_AudioBackend();
    static void set_AudioBackend(IAudioBackend* backend);
    // While off, PlaySoundLooped plays nothing. A level turns it on at its start and off when won.
    static bool get_LoopedSoundsEnabled();
    static void set_LoopedSoundsEnabled(bool enabled);
    // None: the generic name plays.
    static void set_MawbitSoundResolver(MawbitSoundResolver resolver);

    static void PlaySound(std::string_view name);
    // The tracked instance, or none (sound off, a blank name, a sound that cannot be had). The
    // pointer stays valid until the instance is released (the next one-shot releases finished ones).
    static ISoundInstance* PlaySoundTracked(std::string_view name);
    // A looped instance; the caller keeps it and stops it with StopTrackedSound(Loops, instance).
    static ISoundInstance* PlaySoundLooped(std::string_view name);
    static void PlayRandomSound(std::span<const std::string_view> names);
    static void PlayRandomSound(std::span<const std::string> names);
    static void PlayMawbitSound(std::string_view name, const GameMain::MawbitSkinDefinition* skin);
    static void PlayRandomMawbitSound(const GameMain::MawbitSkinDefinition* skin,
                                      std::span<const std::string_view> names);
    // A new line never interrupts one that still plays.
    static void PlayVoice(std::string_view name);
    static void StopVoice();
    static void PlayMusic(std::string_view name);
    static void PlayRandomMusic(std::span<const std::string_view> names);
    static void StopMusic();
    // Stops and forgets one tracked instance. An instance the list does not hold (already released)
    // is only compared, never touched.
    static void StopTrackedSound(SoundList list, const ISoundInstance* instance);
    // The same for the instance of that serial; nothing once it was released.
    static void StopTrackedSound(SoundList list, std::uint64_t serial);
    // The serial of a tracked instance, 0 for none or an instance the list does not hold.
    static std::uint64_t SerialOf(SoundList list, const ISoundInstance* instance);
    static void StopAllSounds();
    // Stops and forgets every looped instance; one-shots play on.
    static void StopLoopedSounds();
    static void PauseCore();
    static void UnpauseCore();
    static void SuspendSoundEffectsCore();
    static void RestoreSoundEffectsCore();
    // The cached or newly loaded effect, or none (a blank or music name, no back-end, a failed load).
    static ISoundEffect* GetSound(std::string_view name);
    static void FreeSound(std::string_view name);

    // What the manager holds, for tests and diagnostics.
    static std::size_t TrackedCount(SoundList list);
    static bool IsCached(std::string_view name);
    static int PauseDepth();

    // Back to the start-of-program statics (no back-end, switch off, no resolver, no last music).
    static void ResetStaticsForTesting();

protected:
    void Dispose(bool disposing) override;

private:
    static SoundMgr& Shared();
    std::vector<ActiveSound>& ListOf(SoundList list);
    ISoundEffect* LoadOrGet(std::string_view name);
    ISoundInstance* TryPlay(std::string_view name, bool looped, std::vector<ActiveSound>& list);
    void ClearStopped(std::vector<ActiveSound>& list);
    void StopList(std::vector<ActiveSound>& list);
    void StopAndRemoveByOwner(std::vector<ActiveSound>& list, const ISoundEffect* effect);
    void Release(std::unique_ptr<ISoundInstance> instance);
    // action 0 resumes, 1 pauses every instance of the list in state `from`.
    void ChangeListState(std::vector<ActiveSound>& list, AudioPlaybackState from, int action,
                         std::string_view operation);
    void PlayMusicCore(std::string_view name);
    // Stops and forgets every tracked instance and every pause level; effects stay cached.
    void StopTracked();
    void StopEverything();

    std::map<std::string, std::unique_ptr<ISoundEffect>, std::less<>> sounds_;
    std::vector<ActiveSound> oneShots_;
    std::vector<ActiveSound> loops_;
    std::vector<bool> pauseStack_;
    std::set<std::string, std::less<>> failedLoads_;
    int pauseDepth_ = 0;
    bool effectsSuspended_ = false;
    std::uint64_t nextSerial_ = 1;
};

} // namespace Vinesnap::Framework::Media
