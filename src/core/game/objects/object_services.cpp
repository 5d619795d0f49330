/*
 * Stands between the level objects and the one installed services pointer, which every sound call
 * and the season test go through. A sound request first passes a shared test for services, name
 * and preference, and only then reaches the implementation. Looped and tracked sounds come back as
 * move-only handles that remember which services started them, so a later Install does not
 * redirect their Stop. A handle of 0 means nothing to stop.
 */
#include "core/game/objects/object_services.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"

#include <algorithm>
#include <cctype>

namespace Vinesnap::GameMain {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Borrowed, not owned; null means the silent defaults.
IObjectServices* installed = nullptr;

bool IsBlank(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The null test comes first, so without services neither the name nor the preference is looked at.
bool MayPlay(std::string_view name) {
    return installed != nullptr && !IsBlank(name) && ObjectServices::IsSoundOn();
}

} // namespace

LoopedSound& LoopedSound::operator=(LoopedSound&& other) noexcept {
    if (this != &other) {
        // The loop held so far is stopped before its handle is overwritten; otherwise nothing
        // could stop it any more.
        Stop();
        services_ = other.services_;
        handle_ = other.handle_;
        // Emptied so that the destructor of the moved-from object does not stop the loop that now
        // belongs here.
        other.handle_ = 0;
    }
    return *this;
}

void LoopedSound::Stop() {
    if (handle_ != 0 && services_ != nullptr) {
        services_->StopLoopedSound(handle_);
    }
    handle_ = 0;
}

TrackedSound& TrackedSound::operator=(TrackedSound&& other) noexcept {
    // Unlike LoopedSound, the sound tracked before is not stopped; it plays on to its end
    // untracked.
    if (this != &other) {
        services_ = other.services_;
        handle_ = other.handle_;
        other.handle_ = 0;
    }
    return *this;
}

void TrackedSound::Stop() {
    if (handle_ != 0 && services_ != nullptr) {
        services_->StopTrackedSound(handle_);
    }
    handle_ = 0;
}

void ObjectServices::Install(IObjectServices* services) {
    installed = services;
}

IObjectServices* ObjectServices::Installed() {
    return installed;
}

bool ObjectServices::IsSoundOn() {
    return Preferences::GetBooleanForKey(Keys::SOUND_ON);
}

void ObjectServices::PlaySound(std::string_view name) {
    if (MayPlay(name)) {
        installed->PlaySound(name);
    }
}

void ObjectServices::PlayRandomSound(std::initializer_list<std::string_view> names) {
    if (names.size() == 0) {
        return;
    }
    // The last index is size - 1, so three names draw from 0 to 2. PlaySound makes its checks
    // after the draw.
    const int pick = Framework::Core::MathHelper::RND_RANGE(0, static_cast<int>(names.size()) - 1);
    PlaySound(*(names.begin() + pick));
}

LoopedSound ObjectServices::PlaySoundLooped(std::string_view name) {
    if (!MayPlay(name)) {
        return LoopedSound();
    }
    return LoopedSound(installed, installed->PlaySoundLooped(name));
}

TrackedSound ObjectServices::PlaySoundTracked(std::string_view name) {
    if (!MayPlay(name)) {
        return TrackedSound();
    }
    return TrackedSound(installed, installed->PlaySoundTracked(name));
}

int ObjectServices::SelectedRopeSkin() {
    return Preferences::GetIntForKey(Keys::PREFS_SELECTED_ROPE);
}

int ObjectServices::SelectedCandySkin() {
    return Preferences::GetIntForKey(Keys::PREFS_SELECTED_CANDY);
}

bool ObjectServices::IsXmas() {
    return installed != nullptr && installed->IsXmas();
}

} // namespace Vinesnap::GameMain
