/*
 * Tests how game objects reach sound through the static ObjectServices calls, and the handles
 * those calls return. While a RecordingObjectServices exists it receives the calls and lists
 * one-shots, loops and tracked sounds; with none the calls do nothing. The two handles differ in
 * what happens when they are let go: a loop ends with its owner, a tracked one-shot plays on. A
 * last test covers how a winged candy's flight is broken off.
 */
#include "core/game/objects/object_services.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_flight.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using Vinesnap::GameMain::CandyFlight;
using Vinesnap::GameMain::LoopedSound;
using Vinesnap::GameMain::ObjectServices;
using Vinesnap::Testing::RecordingObjectServices;

namespace {

TEST(ObjectServicesTest, SoundsPlayOnlyWhileSoundIsOnAndNamed) {
    RecordingObjectServices services;
    ObjectServices::PlaySound("rope_get");
    // Empty and blank names are dropped without a record, so an object with no sound set can make
    // the call all the same.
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

// Choosing a sound draws from the shared random numbers. If that draw were skipped while sound is
// off, everything drawn later would differ with the player's sound setting.
TEST(ObjectServicesTest, RandomSoundDrawsTheSameWhetherSoundIsOnOrOff) {
    using Vinesnap::Framework::Core::MathHelper;
    RecordingObjectServices services;
    MathHelper::SeedSharedRandom(7);
    for (int i = 0; i < 20; ++i) {
        ObjectServices::PlayRandomSound({"pump_1", "pump_2", "pump_3", "pump_4"});
    }
    // The next number shows how far the sequence has moved; drawing the same one after the muted
    // round proves that both rounds drew equally often.
    const std::uint32_t afterPlaying = MathHelper::Arc4random();
    ASSERT_EQ(services.sounds.size(), 20u);
    EXPECT_GT(std::set<std::string>(services.sounds.begin(), services.sounds.end()).size(), 1u);

    services.SetSoundOn(false);
    MathHelper::SeedSharedRandom(7);
    for (int i = 0; i < 20; ++i) {
        ObjectServices::PlayRandomSound({"pump_1", "pump_2", "pump_3", "pump_4"});
    }
    EXPECT_EQ(MathHelper::Arc4random(), afterPlaying);
    EXPECT_EQ(services.sounds.size(), 20u);
}

TEST(ObjectServicesTest, LoopStopsWithTheObjectThatOwnsIt) {
    RecordingObjectServices services;
    {
        // The flight lives in a block of its own, so that its end destroys the handle and with it
        // the loop.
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

TEST(ObjectServicesTest, TrackedOneShotStopsOnlyWhenItsOwnerAsks) {
    RecordingObjectServices services;
    {
        Vinesnap::GameMain::TrackedSound start = ObjectServices::PlaySoundTracked("rocket_start");
        EXPECT_TRUE(start.IsTracked());
        Vinesnap::GameMain::TrackedSound other = ObjectServices::PlaySoundTracked("rocket_start");
        other = std::move(start);
        // Taking over a handle leaves the earlier one to finish on its own.
        EXPECT_EQ(services.tracked.size(), 2u);
        // This stops the sound taken over from start; the one that other held first is still
        // listed.
        other.Stop();
        EXPECT_FALSE(other.IsTracked());
        EXPECT_EQ(services.tracked.size(), 1u);
    }
    // Letting a one-shot go does not cut it short.
    EXPECT_EQ(services.tracked.size(), 1u);

    services.SetSoundOn(false);
    EXPECT_FALSE(ObjectServices::PlaySoundTracked("rocket_start").IsTracked());
}

TEST(CandyFlightTest, BreakingTheWingsEndsTheFlightOnce) {
    CandyFlight flight;
    // A candy that is not flying has no wings to break, so the call reports false, as it does
    // again once the flight has ended.
    EXPECT_FALSE(flight.TryBreak());
    flight.IsFlying = true;
    flight.hovering = true;
    EXPECT_TRUE(flight.TryBreak());
    EXPECT_FALSE(flight.IsFlying);
    EXPECT_FALSE(flight.hovering);
    EXPECT_FALSE(flight.TryBreak());
}

} // namespace
