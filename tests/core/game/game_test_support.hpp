#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/object_services.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vinesnap::Testing {

// Atlas textures the game's pictures are made from, found by resource name while this lives.
class GameTextures {
public:
    GameTextures();
    ~GameTextures();
    GameTextures(const GameTextures&) = delete;
    GameTextures& operator=(const GameTextures&) = delete;

    // An atlas of `quads` quads of width x height laid out in a row.
    Framework::Visual::Texture2D* Add(const std::string& name, int quads, int width = 32, int height = 32);
    // An atlas whose quads have their own rectangles, trim offsets and untrimmed sizes, with the
    // atlas-wide untrimmed size some objects read.
    Framework::Visual::Texture2D* Add(const std::string& name, std::vector<FakeQuad> quads,
                                      std::optional<Framework::Core::Vector> preCutSize = {});
    Framework::Visual::Texture2D* Get(const std::string& name) const;

private:
    FakeAssetPlatform assets_;
    std::map<std::string, std::unique_ptr<Framework::Visual::Texture2D>, std::less<>> textures_;
};

// A vector at (x, y): equal as floats (within four units in the last place), or within the
// tolerance when one is given.
inline ::testing::Matcher<const Framework::Core::Vector&> VectorAt(float x, float y, float tolerance = -1.0f) {
    using ::testing::Field;
    if (tolerance < 0.0f) {
        return ::testing::AllOf(Field("x", &Framework::Core::Vector::x, ::testing::FloatEq(x)),
                                Field("y", &Framework::Core::Vector::y, ::testing::FloatEq(y)));
    }
    return ::testing::AllOf(Field("x", &Framework::Core::Vector::x, ::testing::FloatNear(x, tolerance)),
                            Field("y", &Framework::Core::Vector::y, ::testing::FloatNear(y, tolerance)));
}

// The atlas quad a textured draw showed, found by its texture coordinates; -1 for an untextured
// draw or one that shows no whole quad of its texture.
int DrawnQuad(const RecordedDraw& draw);

// The atlas quads of the textured draws in order (untextured draws give -1).
std::vector<int> DrawnQuads(const std::vector<RecordedDraw>& draws);

// Object services that record what the objects asked for; installed while it lives (the services
// it replaced come back after). Sound is on (the "SOUND_ON" preference) unless a test turns it off.
class RecordingObjectServices : public GameMain::IObjectServices {
public:
    RecordingObjectServices();
    ~RecordingObjectServices() override;

    void SetSoundOn(bool on);

    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    std::uint64_t PlaySoundLooped(std::string_view name) override;
    void StopLoopedSound(std::uint64_t handle) override;
    std::uint64_t PlaySoundTracked(std::string_view name) override;
    void StopTrackedSound(std::uint64_t handle) override;
    bool IsXmas() const override { return xmas; }

    // The one-shots played so far whose names start with the prefix, in order.
    std::vector<std::string> SoundsStartingWith(std::string_view prefix) const;

    std::vector<std::string> sounds;
    // Handles of the loops that play now.
    std::vector<std::uint64_t> loops;
    // Names of the tracked one-shots that still play (not stopped).
    std::vector<std::string> tracked;
    bool xmas = false;

private:
    std::uint64_t nextLoop_ = 1;
    std::vector<std::pair<std::uint64_t, std::string>> trackedHandles_;
    GameMain::IObjectServices* previous_ = nullptr;
    bool soundWasOn_ = false;
};

} // namespace Vinesnap::Testing
