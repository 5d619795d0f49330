#pragma once

#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/object_services.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The atlas quad a textured draw showed, found by its texture coordinates; -1 for an untextured
// draw or one that shows no whole quad of its texture.
int DrawnQuad(const RecordedDraw& draw);

// The atlas quads of the textured draws in order (untextured draws give -1).
std::vector<int> DrawnQuads(const std::vector<RecordedDraw>& draws);

// Object services that record what the objects asked for; installed while it lives. Sound is on
// (the "SOUND_ON" preference) unless a test turns it off.
class RecordingObjectServices : public GameMain::IObjectServices {
public:
    RecordingObjectServices();
    ~RecordingObjectServices() override;

    void SetSoundOn(bool on);

    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    std::uint64_t PlaySoundLooped(std::string_view name) override;
    void StopLoopedSound(std::uint64_t handle) override;
    bool IsXmas() const override { return xmas; }

    std::vector<std::string> sounds;
    // Handles of the loops that play now.
    std::vector<std::uint64_t> loops;
    bool xmas = false;

private:
    std::uint64_t nextLoop_ = 1;
    bool soundWasOn_ = false;
};

} // namespace Vinesnap::Testing
