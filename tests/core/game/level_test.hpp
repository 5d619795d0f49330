#pragma once

#include "core/game/objects/level_context.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::Testing {

// Starts and ends every game test as a fresh level load would: classic physics, no published
// gravity, the link length taken from the model, fresh rope drawing state.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { GameMain::LevelContext::Reset(); }
    void TearDown() override { GameMain::LevelContext::Reset(); }
};

} // namespace Vinesnap::Testing
