#pragma once

#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_content_folder.hpp"

namespace Vinesnap::Testing {

// A started game runtime with what tutorial prompts use: English and German strings of the test
// keys, the sign atlas "tutorial_signs" (11 quads of 40 x 30 in a row, quad n drawn n units right
// and 2n down in its untrimmed frame), "hud_ui" for the headless font's glyphs, the fake asset
// platform behind Application's textures and "small_font", and a recording render back-end.
class TutorialRuntime {
public:
    static constexpr int SignQuads = 11;
    static constexpr float SignWidth = 40.0f;
    static constexpr float SignHeight = 30.0f;

    TutorialRuntime();
    ~TutorialRuntime();
    TutorialRuntime(const TutorialRuntime&) = delete;
    TutorialRuntime& operator=(const TutorialRuntime&) = delete;

    // "tutorial_signs" as the game loads it.
    Framework::Visual::Texture2D& Signs() const;

    RuntimeSandbox sandbox;
    TemporaryContentFolder content;
    FakeAssetPlatform assets;
    RecordingRenderBackend backend;
};

} // namespace Vinesnap::Testing
