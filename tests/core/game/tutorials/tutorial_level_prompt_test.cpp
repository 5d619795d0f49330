/*
 * Loads a real level, keeps its text prompt elements and lets the loader add the English copy to a
 * director, which is then stepped 450 times by 0.016 s, about 7.2 s. After each update the
 * director draws into a recording backend, so both the prompt's own alpha and the alpha of the
 * vertices it produced are checked against elapsed time. Samples close to a phase change are left
 * unchecked, because whole steps and float time blur the exact moment.
 */
#include "core/game/tutorials/fake_tutorial_world.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_elements.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_runtime.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_text.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

constexpr float Step = 0.016f;

// The largest alpha byte of the drawn vertices; -1 when nothing was drawn.
int DrawnAlpha(const Testing::RecordingRenderBackend& backend) {
    int alpha = -1;
    for (const Testing::RecordedDraw& draw : backend.draws) {
        for (const Testing::RecordedVertex& vertex : draw.vertices) {
            // Alpha sits in the top byte of the packed colour, so the shift leaves just that byte.
            alpha = std::max(alpha, static_cast<int>(vertex.color >> 24));
        }
    }
    return alpha;
}

TEST(TutorialLevelPromptTest, TheFirstLevelShowsItsEnglishPromptFromHalfASecondForFourSeconds) {
    pugi::xml_document level;
    const std::string path = std::string(VINESNAP_TEST_DATA_DIR) + "/../../content-src/maps/1_1.xml";
    ASSERT_TRUE(level.load_file(path.c_str())) << path;
    // The level's text prompt; its signs are the business of the level's other tests.
    std::vector<pugi::xml_node> elements = Testing::CollectTutorialElements(level);
    std::erase_if(elements, [](const pugi::xml_node& e) { return std::string_view(e.name()) != "tutorialText"; });
    ASSERT_EQ(elements.size(), 12u) << "one copy per UI language";

    Testing::LogCapture logs;
    Testing::TutorialRuntime runtime;
    Testing::FakeTutorialWorld world;
    TutorialSignTints tints;
    TutorialDirector director(&world);
    TutorialVisualFactory factory(&tints);
    TutorialPromptLoader loader(&director, &factory, "1_1.xml", "en", false, 3.0f, 0.0f, 0.0f, 0, 0);

    const std::vector<TutorialPrompt*> added = loader.LoadAll(elements, true);

    EXPECT_EQ(logs.Count("InvalidPrompt"), 0u);
    ASSERT_EQ(added.size(), 1u) << "the other eleven copies are never built";
    ASSERT_EQ(director.Prompts().size(), 1u);
    const TutorialPrompt& prompt = *added[0];
    EXPECT_EQ(static_cast<const TutorialText&>(prompt.Visual()).text, U"Snip the rope");
    // No update has run yet: the load has started the prompt and it is waiting out its delay.
    EXPECT_EQ(prompt.State(), TutorialPromptState::Delaying);

    bool doneSeen = false;
    for (int update = 1; update <= 450; ++update) {
        director.Update(Step);
        // Drops the previous update's draws; DrawnAlpha takes a maximum, so an old opaque vertex
        // would hide the fade to 0.
        runtime.backend.ClearRecords();
        director.Draw(director.TextPrompts());
        director.Draw(director.SignPrompts());
        const float t = static_cast<float>(update) * Step;
        const float alpha = prompt.Visual().color.a;
        const int drawn = DrawnAlpha(runtime.backend);
        const std::string at = "at " + std::to_string(t) + " s";
        ASSERT_FALSE(runtime.backend.draws.empty()) << at << ": the prompt is drawn in every state";
        // Still delayed: update 31 (0.496 s) is the last one checked here, and update 32 (0.512 s)
        // is already fading in.
        if (t < 0.5f - 1e-4f) {
            EXPECT_EQ(alpha, 0.0f) << at;
            EXPECT_EQ(drawn, 0) << at;
        } else if (t > 1.5f + 1e-3f && t < 5.5f - 1e-3f) {
            // The fade-in runs from 0.5 to 1.5 s and the hold up to 5.5 s, which gives four
            // seconds at full alpha.
            EXPECT_EQ(alpha, 1.0f) << at;
            EXPECT_EQ(drawn, 255) << at;
            EXPECT_EQ(prompt.State(), TutorialPromptState::Playing) << at;
        } else if (t > 6.0f + Step + 1e-3f) {
            // The fade-out ends at 6.0 s, and one extra step is allowed before Done is required.
            EXPECT_EQ(prompt.State(), TutorialPromptState::Done) << at;
            EXPECT_EQ(alpha, 0.0f) << at;
            EXPECT_EQ(drawn, 0) << at;
        }
        if (t < 6.0f - 1e-3f) {
            EXPECT_NE(prompt.State(), TutorialPromptState::Done) << at;
        }
        doneSeen = doneSeen || prompt.State() == TutorialPromptState::Done;
    }
    EXPECT_TRUE(doneSeen);
    // The prompt starts with the load, so no trigger has to ask the world about bodies, rockets or
    // conditions.
    EXPECT_EQ(world.activeBodiesCalls + world.rocketsCalls + world.holdsCalls, 0);
}

} // namespace
} // namespace Vinesnap::GameMain
