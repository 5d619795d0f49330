#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Vinesnap::GameMain {

// What level objects need of the application around them that is not built yet: sound effects
// and the seasonal calendar. The application installs an implementation; until then every sound
// is silent and it is never Christmas, so the objects run the same headless.
class IObjectServices {
public:
    virtual ~IObjectServices() = default;

    virtual void PlaySound(std::string_view name) = 0;
    // A looped effect; the answer is a handle for StopLoopedSound, 0 when nothing plays.
    virtual std::uint64_t PlaySoundLooped(std::string_view name) = 0;
    virtual void StopLoopedSound(std::uint64_t handle) = 0;
    // A one-shot effect that may be cut short; the answer is a handle for StopTrackedSound, 0 when
    // nothing plays. Services that cannot stop a one-shot just play it.
    virtual std::uint64_t PlaySoundTracked(std::string_view name) {
        PlaySound(name);
        return 0;
    }
    virtual void StopTrackedSound(std::uint64_t handle) { (void)handle; }
    // The Christmas season of the calendar.
    virtual bool IsXmas() const = 0;
};

// A looped sound that stops when its owner lets it go: the object that starts a loop keeps one of
// these, so destroying the object silences it.
class LoopedSound {
public:
    LoopedSound() = default;
    LoopedSound(IObjectServices* services, std::uint64_t handle) : services_(services), handle_(handle) {}
    ~LoopedSound() { Stop(); }
    LoopedSound(LoopedSound&& other) noexcept : services_(other.services_), handle_(other.handle_) {
        other.handle_ = 0;
    }
    LoopedSound& operator=(LoopedSound&& other) noexcept;
    LoopedSound(const LoopedSound&) = delete;
    LoopedSound& operator=(const LoopedSound&) = delete;

    bool IsPlaying() const { return handle_ != 0; }
    void Stop();

private:
    // The services that started the loop stop it.
    IObjectServices* services_ = nullptr;
    std::uint64_t handle_ = 0;
};

// A one-shot sound that its owner may cut short. Unlike a loop it is left to finish when the owner
// lets it go without stopping it.
class TrackedSound {
public:
    TrackedSound() = default;
    TrackedSound(IObjectServices* services, std::uint64_t handle) : services_(services), handle_(handle) {}
    TrackedSound(TrackedSound&& other) noexcept : services_(other.services_), handle_(other.handle_) {
        other.handle_ = 0;
    }
    TrackedSound& operator=(TrackedSound&& other) noexcept;
    TrackedSound(const TrackedSound&) = delete;
    TrackedSound& operator=(const TrackedSound&) = delete;

    bool IsTracked() const { return handle_ != 0; }
    // Stops the sound if it still plays and forgets it.
    void Stop();

private:
    IObjectServices* services_ = nullptr;
    std::uint64_t handle_ = 0;
};

// The installed services, with the rules every level object follows: a sound plays only while the
// "SOUND_ON" preference is true and its name is not blank; the rope and candy skins are the
// "PREFS_SELECTED_ROPE" and "PREFS_SELECTED_CANDY" preferences, read at every use.
class ObjectServices {
public:
    ObjectServices() = delete;

    // None puts the silent defaults back. The caller keeps the object alive while it is installed.
    static void Install(IObjectServices* services);
    static IObjectServices* Installed();

    static bool IsSoundOn();
    static void PlaySound(std::string_view name);
    // One of the names, picked by the shared random generator. The pick is drawn even while sound
    // is off, so that the game's random sequence (and with it a replay) does not depend on it.
    static void PlayRandomSound(std::initializer_list<std::string_view> names);
    static LoopedSound PlaySoundLooped(std::string_view name);
    static TrackedSound PlaySoundTracked(std::string_view name);
    static int SelectedRopeSkin();
    static int SelectedCandySkin();
    static bool IsXmas();
};

} // namespace Vinesnap::GameMain
