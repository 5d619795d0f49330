#pragma once

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/game/finger_traces/finger_trace.hpp"
#include "core/game/game_test_support.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// The two trace atlases with their real quad counts, a recording back-end and a seeded shared
// generator.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Framework::Core::MathHelper::SeedSharedRandom(2929);
        textures.Add(std::string(FingerTrace::TraceAtlas), 67, 32, 32);
        textures.Add(std::string(FingerTrace::GlowAtlas), 3, 64, 128);
        Framework::Core::Renderer::SetBlendFunc(1, 771);
        Framework::Core::Renderer::SetColor(Framework::Core::Renderer::OpaqueWhite);
        backend.ClearRecords();
    }

    // A stroke through the points, the first one starting it.
    static void Stroke(FingerTrace& trace, std::initializer_list<Framework::Core::Vector> points) {
        for (const Framework::Core::Vector& point : points) {
            trace.Append(point);
        }
    }

    // A straight stroke of `segments` segments of `step` units along +x from (x, y).
    static void StraightStroke(FingerTrace& trace, int segments, float step, float x = 100, float y = 500) {
        for (int i = 0; i <= segments; ++i) {
            trace.Append(Framework::Core::Vector(x + step * static_cast<float>(i), y));
        }
    }

    // The blend functions the back-end was given, as "source,destination".
    std::vector<std::string> BlendCalls() const {
        std::vector<std::string> out;
        for (const std::string& call : backend.calls) {
            if (call.rfind("SetBlendFunc", 0) == 0) {
                out.push_back(call.substr(13, call.size() - 14));
            }
        }
        return out;
    }

    Vinesnap::Testing::GameTextures textures;
    Vinesnap::Testing::RecordingRenderBackend backend;
};

} // namespace Vinesnap::GameMain
