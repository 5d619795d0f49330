#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/visual/vector_path.hpp"

#include <array>
#include <vector>

namespace Vinesnap::GameMain {

// The giant face of the mascot easter egg: six filled vector layers, drawn in order, in art units
// with y downward (the face is 245.5 units wide and 244.8 high, from the origin). Layers 4 and 5
// are the pupils, which follow the animation's eye offset.
class EasterEggMawbitArt {
public:
    EasterEggMawbitArt() = delete;

    struct Layer {
        std::vector<Framework::Visual::VectorPathCommand> Commands;
        Framework::Core::RGBAColor Fill;

        bool operator==(const Layer& other) const;
    };

    static constexpr int LayerCount = 6;
    static constexpr float Width = 245.5f;
    static constexpr float Height = 244.8f;

    // 0 the body, 1 the lighter face, 2 the dark features (mouth, eye rims, brows, nostrils,
    // freckles), 3 the eye whites and teeth, 4 and 5 the pupils. Built once.
    static const std::array<Layer, LayerCount>& Layers();

    static constexpr Framework::Visual::VectorPathCommand M(float x, float y) {
        return {Framework::Visual::VectorPathCommand::MoveTo, x, y};
    }
    static constexpr Framework::Visual::VectorPathCommand L(float x, float y) {
        return {Framework::Visual::VectorPathCommand::LineTo, x, y};
    }
    static constexpr Framework::Visual::VectorPathCommand C(float x1, float y1, float x2, float y2, float x, float y) {
        return {Framework::Visual::VectorPathCommand::CubicTo, x1, y1, x2, y2, x, y};
    }
    static constexpr Framework::Visual::VectorPathCommand Z() {
        return {Framework::Visual::VectorPathCommand::Close, 0, 0};
    }
};

} // namespace Vinesnap::GameMain
