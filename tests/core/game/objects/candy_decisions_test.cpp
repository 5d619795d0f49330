/*
 * Checks two decisions made over lists of small value views, whether the mouth opens and whether
 * the level is won, and the capability presets such views can carry. The functions get all they
 * need as arguments, so no level, textures or fixture is set up.
 */
#include "core/game/objects/candy_decisions.hpp"

#include <gtest/gtest.h>

#include <vector>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::CandyCapabilities;
using Vinesnap::GameMain::CandyDecisions;
using Vinesnap::GameMain::CandyOutcomeView;
using Vinesnap::GameMain::CandyPresence;
using Vinesnap::GameMain::CandyRemovalReason;
using Vinesnap::GameMain::CandyView;

namespace {

// Fills in the fields that matter to the win check; no case here has a failed split half.
CandyOutcomeView Outcome(CandyPresence presence, std::optional<CandyRemovalReason> reason, bool edible) {
    return CandyOutcomeView{presence, reason, edible, false};
}

TEST(CandyDecisionsTest, MouthOpensForACandyStrictlyWithinTheDistance) {
    const Vector mouth(1000.0f, 1000.0f);
    // A view without capabilities counts as one that can open the mouth. At exactly 200 units the
    // mouth stays shut; at 199 it opens.
    const std::vector<CandyView> atDistance{{std::nullopt, Vector(1200.0f, 1000.0f)}};
    EXPECT_FALSE(CandyDecisions::ShouldOpenMouth(mouth, atDistance, 200.0f));
    const std::vector<CandyView> inside{{std::nullopt, Vector(1199.0f, 1000.0f)}};
    EXPECT_TRUE(CandyDecisions::ShouldOpenMouth(mouth, inside, 200.0f));
    // A bomb right at the mouth does not open it.
    const std::vector<CandyView> hazard{{CandyCapabilities::HazardBody(), mouth}};
    EXPECT_FALSE(CandyDecisions::ShouldOpenMouth(mouth, hazard, 200.0f));
    EXPECT_FALSE(CandyDecisions::ShouldOpenMouth(mouth, {}, 200.0f));
}

TEST(CandyDecisionsTest, LevelIsWonWhenEveryEdibleCandyWasEaten) {
    const auto eaten = Outcome(CandyPresence::Removed, CandyRemovalReason::Eaten, true);
    const auto lost = Outcome(CandyPresence::Removed, CandyRemovalReason::OffScreen, true);
    const auto bulb = Outcome(CandyPresence::Present, std::nullopt, false);
    const auto present = Outcome(CandyPresence::Present, std::nullopt, true);
    // One lost edible candy is enough to deny the win, even though another was eaten.
    EXPECT_FALSE(CandyDecisions::AllEaten(std::vector<CandyOutcomeView>{eaten, lost}));
    EXPECT_TRUE(CandyDecisions::AllEaten(std::vector<CandyOutcomeView>{eaten, bulb}));
    EXPECT_FALSE(CandyDecisions::AllEaten(std::vector<CandyOutcomeView>{eaten, present}));
    // Inedible bodies are skipped, so a list of only a bulb counts as won, but an empty list does
    // not. A plain all-of test would return true for both.
    EXPECT_TRUE(CandyDecisions::AllEaten(std::vector<CandyOutcomeView>{bulb}));
    EXPECT_FALSE(CandyDecisions::AllEaten(std::vector<CandyOutcomeView>{}));
}

TEST(CandyCapabilitiesTest, PresetsCompareByValue) {
    EXPECT_EQ(CandyCapabilities::Candy(), CandyCapabilities::Candy());
    EXPECT_NE(CandyCapabilities::Candy(), CandyCapabilities::LightBulb());
    // A copy that differs in a single flag, so equality has to take that flag into account.
    CandyCapabilities almost = CandyCapabilities::Candy();
    almost.CanRotateWithRopes = false;
    EXPECT_NE(almost, CandyCapabilities::Candy());
    EXPECT_FALSE(CandyCapabilities::LightBulb().CanBeEaten);
    EXPECT_TRUE(CandyCapabilities::HazardBody().CanRotateWithRopes);
    EXPECT_FALSE(CandyCapabilities::HazardBody().CanOpenMouth);
}

} // namespace
