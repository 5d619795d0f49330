/*
 * Gives game tests made-up art and a sound log through two objects that hook themselves in when
 * built and unhook when destroyed. Textures are kept in a map by name, and the lookup installed as
 * the image code's texture source reads that map. Going the other way, a recorded draw's texture
 * coordinates lead back to an index in its texture's quads. The sound recorder numbers looped and
 * tracked plays from one shared counter, so a handle belongs to one play only.
 */
#include "core/game/game_test_support.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/image.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vinesnap::Testing {

using Framework::Core::Preferences;
using Framework::Visual::Image;
using Framework::Visual::Texture2D;
namespace Keys = Framework::Core::PreferenceKeys;

GameTextures::GameTextures() {
    // The lambda holds this object's address, so the destructor has to clear the source before the
    // map goes away.
    Image::SetTextureSource([this](std::string_view name) { return Get(std::string(name)); });
}

GameTextures::~GameTextures() {
    // The source is cleared, not put back to an earlier one, so keep one instance alive at a time.
    Image::SetTextureSource(nullptr);
}

Texture2D* GameTextures::Add(const std::string& name, int quads, int width, int height) {
    std::vector<FakeQuad> atlas;
    for (int i = 0; i < quads; ++i) {
        FakeQuad quad;
        // Quad i starts at x = i * width: at width 32, quad 2 covers 64 to 96.
        quad.rect = {static_cast<float>(i * width), 0.0f, static_cast<float>(width), static_cast<float>(height)};
        atlas.push_back(quad);
    }
    const std::string path = "images/" + name;
    // With no quads the image is still one cell wide, but its atlas is empty.
    assets_.AddImage(path, std::max(1, quads) * width, height, atlas);
    // Adding a name again destroys the texture stored under it, so pointers handed out for it
    // earlier dangle.
    textures_[name] = assets_.LoadTexture(path);
    return textures_[name].get();
}

Texture2D* GameTextures::Add(const std::string& name, std::vector<FakeQuad> quads,
                             std::optional<Framework::Core::Vector> preCutSize) {
    // The image grows to the furthest right and bottom quad edges, rounded up (40.5 gives 41), and
    // is never smaller than 1 x 1.
    float width = 1.0f;
    float height = 1.0f;
    for (const FakeQuad& quad : quads) {
        width = std::max(width, quad.rect.x + quad.rect.width);
        height = std::max(height, quad.rect.y + quad.rect.height);
    }
    const std::string path = "images/" + name;
    assets_.AddImage(path, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)), std::move(quads),
                     preCutSize);
    textures_[name] = assets_.LoadTexture(path);
    return textures_[name].get();
}

Texture2D* GameTextures::Get(const std::string& name) const {
    const auto found = textures_.find(name);
    return found != textures_.end() ? found->second.get() : nullptr;
}

// The smallest u and v are the draw's top left corner whatever the vertex order, so a mirrored
// draw matches too. Size is not compared: the first quad with that corner wins.
int DrawnQuad(const RecordedDraw& draw) {
    if (draw.texture == nullptr || draw.vertices.empty()) {
        return -1;
    }
    float u = draw.vertices[0].u;
    float v = draw.vertices[0].v;
    for (const RecordedVertex& vertex : draw.vertices) {
        u = std::min(u, vertex.u);
        v = std::min(v, vertex.v);
    }
    const auto& quads = draw.texture->quads;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const float left = std::min(quads[i].tlX, quads[i].blX);
        const float top = std::min(quads[i].tlY, quads[i].trY);
        if (std::fabs(left - u) < 1e-5f && std::fabs(top - v) < 1e-5f) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<int> DrawnQuads(const std::vector<RecordedDraw>& draws) {
    std::vector<int> quads;
    quads.reserve(draws.size());
    for (const RecordedDraw& draw : draws) {
        quads.push_back(DrawnQuad(draw));
    }
    return quads;
}

// The old services and the old sound preference are both read before they are replaced, because
// the destructor puts them back.
RecordingObjectServices::RecordingObjectServices() : previous_(GameMain::ObjectServices::Installed()) {
    soundWasOn_ = Preferences::GetBooleanForKey(Keys::SOUND_ON);
    SetSoundOn(true);
    GameMain::ObjectServices::Install(this);
}

RecordingObjectServices::~RecordingObjectServices() {
    GameMain::ObjectServices::Install(previous_);
    SetSoundOn(soundWasOn_);
}

void RecordingObjectServices::SetSoundOn(bool on) {
    Preferences::SetBooleanForKey(on, Keys::SOUND_ON, false);
}

std::vector<std::string> RecordingObjectServices::SoundsStartingWith(std::string_view prefix) const {
    std::vector<std::string> heard;
    std::copy_if(sounds.begin(), sounds.end(), std::back_inserter(heard),
                 [prefix](const std::string& sound) { return sound.starts_with(prefix); });
    return heard;
}

std::uint64_t RecordingObjectServices::PlaySoundLooped(std::string_view name) {
    sounds.emplace_back(name);
    loops.push_back(nextLoop_);
    return nextLoop_++;
}

void RecordingObjectServices::StopLoopedSound(std::uint64_t handle) {
    loops.erase(std::remove(loops.begin(), loops.end(), handle), loops.end());
}

std::uint64_t RecordingObjectServices::PlaySoundTracked(std::string_view name) {
    sounds.emplace_back(name);
    tracked.emplace_back(name);
    trackedHandles_.emplace_back(nextLoop_, std::string(name));
    return nextLoop_++;
}

void RecordingObjectServices::StopTrackedSound(std::uint64_t handle) {
    const auto found = std::find_if(trackedHandles_.begin(), trackedHandles_.end(),
                                    [handle](const auto& entry) { return entry.first == handle; });
    if (found == trackedHandles_.end()) {
        return;
    }
    // Equal names may be playing twice; removing the first one still leaves the right number of
    // them.
    const auto name = std::find(tracked.begin(), tracked.end(), found->second);
    if (name != tracked.end()) {
        tracked.erase(name);
    }
    trackedHandles_.erase(found);
}

} // namespace Vinesnap::Testing
