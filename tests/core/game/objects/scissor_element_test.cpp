/*
 * Draws an element that clips its children and reads the order of the recorded backend calls to
 * show that the child is drawn between setting and ending the scissor.
 */
#include "core/game/objects/scissor_element.hpp"

#include "core/framework/visual/color_rect.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::ColorRect;
using Vinesnap::GameMain::ScissorElement;
using Vinesnap::Testing::RecordingRenderBackend;

TEST(ScissorElementTest, ChildrenDrawInsideTheScissorOfItsBox) {
    RecordingRenderBackend backend;
    ScissorElement clip;
    clip.x = 10;
    clip.y = 20;
    clip.width = 300;
    clip.height = 200;
    // The child is far larger than the 300 by 200 box, so it would spill over without clipping.
    auto child = std::make_unique<ColorRect>();
    child->width = 1000;
    child->height = 1000;
    clip.AddChild(std::move(child));
    clip.Draw();
    const auto& calls = backend.calls;
    const auto scissor = std::find(calls.begin(), calls.end(), "SetScissor(10,20,300,200)");
    const auto drawn = std::find(calls.begin(), calls.end(), "DrawTriangleStrip(4)");
    const auto ended = std::find(calls.begin(), calls.end(), "EndScissor");
    // A call that was not found gives end(), which would make the order comparisons below
    // meaningless, so the test stops here first.
    ASSERT_NE(scissor, calls.end());
    ASSERT_NE(drawn, calls.end());
    ASSERT_NE(ended, calls.end());
    EXPECT_LT(scissor, drawn);
    EXPECT_LT(drawn, ended);
    EXPECT_FALSE(backend.ScissorActive());
}
