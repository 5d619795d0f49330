#pragma once

// Vulkan for the tests of one test process: Mesa's lavapipe as the only driver, and the Khronos
// validation layer on every instance the process (and every program it starts) makes, writing
// each error it finds to a log of this process:
//
//   void SetUp() override { ASSERT_TRUE(LavapipeEnvironment::Ensure(error)) << error; }
//   void TearDown() override { EXPECT_EQ(LavapipeEnvironment::TakeValidationErrors(), ""); }
//
// The layer is switched on through the loader's environment, so the game itself never asks for
// it. A machine without lavapipe or without the layer fails the test: it is never skipped.

#include <string>

namespace Vinesnap::Testing {

class LavapipeEnvironment {
public:
    static constexpr const char* DriverManifest = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
    static constexpr const char* ValidationLayer = "VK_LAYER_KHRONOS_validation";
    static constexpr const char* LayerManifest = "/usr/share/vulkan/explicit_layer.d/VkLayer_khronos_validation.json";

    LavapipeEnvironment() = delete;

    // True once the environment names lavapipe and the layer; false with the reason otherwise. Must
    // run before the process makes its first Vulkan instance.
    static bool Ensure(std::string& error);

    // What the layer reported since the last call (empty when it found nothing).
    static std::string TakeValidationErrors();
};

} // namespace Vinesnap::Testing
