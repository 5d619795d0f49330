#pragma once

#include "core/framework/visual/animation.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/mascot/char_animation_layer.hpp"
#include "core/game/mascot/char_animations.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Vinesnap::Testing {

// The classic mascot's sheets with the quad counts of the shipped art.
inline constexpr std::array<std::pair<const char*, int>, 8> ClassicSheets = {{
    {"char_animations", 84},
    {"char_animations2", 77},
    {"char_animations3", 13},
    {"char_animations_sleeping", 7},
    {"char_greeting_xmas", 34},
    {"char_idle_xmas", 62},
    {"char_animations_tovrik", 40},
    {"char_animations_fizzwork", 54},
}};

// The classic sheets as atlases (one 40 x 48 cell per quad), and "fx_sleep" for the Zzz overlays.
class ClassicMascotFixture : public ::testing::Test {
protected:
    static constexpr const auto& Sheets = ClassicSheets;

    ClassicMascotFixture() {
        for (const auto& [name, quads] : Sheets) {
            textures.Add(name, quads, 40, 48);
        }
        textures.Add("fx_sleep", 1, 30, 30);
    }

    // The sheet that shows and its quad: the base when it is opaque, else the visible layer.
    static std::pair<std::string, int> Shown(const GameMain::OriginalTargetAnimationBackend& backend) {
        const GameMain::CharAnimations& sheets = backend.Sheets();
        if (sheets.color.a > 0) {
            return {"char_animations", sheets.drawQuad};
        }
        for (const auto& [name, quads] : Sheets) {
            const Framework::Visual::Animation* sheet = sheets.GetAnimation(name);
            if (sheet != nullptr && sheet != &sheets && sheet->visible) {
                return {name, sheet->drawQuad};
            }
        }
        return {"nothing", -1};
    }

    // What shows after each update of `dt` for `seconds`, consecutive repeats left out.
    static std::vector<std::pair<std::string, int>> Run(GameMain::OriginalTargetAnimationBackend& backend,
                                                        float seconds, float dt = 0.01f) {
        std::vector<std::pair<std::string, int>> shown{Shown(backend)};
        for (float t = 0; t < seconds - dt / 2; t += dt) {
            backend.RootElement()->Update(dt);
            backend.UpdateAdditionalOverlays(dt);
            const auto now = Shown(backend);
            if (now != shown.back()) {
                shown.push_back(now);
            }
        }
        return shown;
    }

    static std::vector<std::pair<std::string, int>> Quads(const std::string& sheet, int first, int last) {
        std::vector<std::pair<std::string, int>> quads;
        for (int q = first; q <= last; ++q) {
            quads.emplace_back(sheet, q);
        }
        return quads;
    }

    GameTextures textures;
};

} // namespace Vinesnap::Testing
