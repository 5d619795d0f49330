#include "core/game/objects/object_services.hpp"

#include "core/game/objects/candy_flight.hpp"
#include "core/game/game_test_support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Vinesnap::GameMain::CandyFlight;
using Vinesnap::GameMain::LoopedSound;
using Vinesnap::GameMain::ObjectServices;
using Vinesnap::Testing::RecordingObjectServices;

namespace {

TEST(ObjectServicesTest, SoundsPlayOnlyWhileSoundIsOnAndNamed) {
    RecordingObjectServices services;
    ObjectServices::PlaySound("rope_get");
    ObjectServices::PlaySound("");
    ObjectServices::PlaySound("  ");
    services.SetSoundOn(false);
    ObjectServices::PlaySound("buzz");
    EXPECT_FALSE(ObjectServices::PlaySoundLooped("wings").IsPlaying());
    EXPECT_EQ(services.sounds, std::vector<std::string>{"rope_get"});
}

TEST(ObjectServicesTest, WithoutServicesEverythingIsSilent) {
    ObjectServices::PlaySound("rope_get");
    EXPECT_FALSE(ObjectServices::PlaySoundLooped("wings").IsPlaying());
    EXPECT_FALSE(ObjectServices::IsXmas());
}

TEST(ObjectServicesTest, LoopStopsWithTheObjectThatOwnsIt) {
    RecordingObjectServices services;
    {
        auto flight = std::make_unique<CandyFlight>();
        flight->wingSound = ObjectServices::PlaySoundLooped("wings");
        ASSERT_EQ(services.loops.size(), 1u);
        // Moving the loop to another owner keeps it playing once.
        LoopedSound moved = std::move(flight->wingSound);
        EXPECT_FALSE(flight->wingSound.IsPlaying());
        flight->wingSound = std::move(moved);
        EXPECT_EQ(services.loops.size(), 1u);
    }
    EXPECT_TRUE(services.loops.empty());
}

TEST(CandyFlightTest, BreakingTheWingsEndsTheFlightOnce) {
    CandyFlight flight;
    EXPECT_FALSE(flight.TryBreak());
    flight.IsFlying = true;
    flight.hovering = true;
    EXPECT_TRUE(flight.TryBreak());
    EXPECT_FALSE(flight.IsFlying);
    EXPECT_FALSE(flight.hovering);
    EXPECT_FALSE(flight.TryBreak());
}

} // namespace
