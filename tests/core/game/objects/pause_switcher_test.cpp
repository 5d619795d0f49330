/*
 * Checks the pause switch and the wave overlay on small animation files written by the tests and
 * on textures made up in SetUp. The tests step Update by hand in ticks of 0.016 s, so timelines
 * and bursts come due after a known number of steps, and then read the objects' public fields.
 * Draw takes no backend argument; a RecordingRenderBackend alive at that moment collects the
 * calls. Unreadable animation files are covered too: the object must still be created and work
 * without its animation.
 */
#include "core/game/objects/pause_switcher.hpp"

#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"
#include "support/temporary_content_folder.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using ::testing::Contains;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::PauseSwitcher;
using Vinesnap::GameMain::PauseSwitcherWaves;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::TemporaryContentFolder;

namespace {

// The switch: one part that pulses on freezing (id 0) and on thawing (id 1), with a root timeline
// for each.
constexpr const char* SwitchAnimation = R"(<FlashAnimation src="obj_pause" width="120.5" height="80">
    <Image src="obj_pause" quadToDraw="1"><Timeline ID="0"><Scale>1,1(0)@0 + 1.2,1.2(0)@0.2</Scale></Timeline>
      <Timeline ID="1"><Scale>1.2,1.2(0)@0 + 1,1(0)@0.2</Scale></Timeline></Image>
    <Timeline ID="0"><Action>a,self,0,0(0)@0.2</Action></Timeline>
    <Timeline ID="1"><Action>a,self,0,0(0)@0.2</Action></Timeline>
  </FlashAnimation>)";

// One wave that runs for 2 s.
constexpr const char* Wave = R"(<FlashAnimation src="fx_pause" width="64" height="32">
    <Image src="fx_pause"><Timeline ID="0"><Pos>0,0(0)@0 + 40,0(0)@2</Pos></Timeline></Image>
    <Timeline ID="0"><Action>a,self,0,0(0)@2</Action></Timeline>
  </FlashAnimation>)";

// The atlases are registered in SetUp, before a test creates a switcher or an overlay, and Write
// supplies the file whose bare name Create takes.
class PauseSwitcherTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        std::vector<FakeQuad> quads;
        quads.emplace_back(Rectangle(0, 0, 100, 100));
        quads.emplace_back(Rectangle(100, 0, 100, 100));
        // The last two sizes feed the scales checked after a resize: 206 x 106 counts there as 200
        // x 100, and the 196 wide quad as 190. Changing a size here changes those quotients.
        quads.emplace_back(Rectangle(0, 100, 206, 106));
        quads.emplace_back(Rectangle(0, 206, 196, 96));
        textures.Add("obj_pause", quads);
        textures.Add("fx_pause", 1, 64, 32);
    }

    // A file of the content's animations folder under a name of this test.
    std::string Write(const std::string& kind, const std::string& body) {
        // The running test's name keeps files of different tests apart and the kind keeps files of
        // one test apart. Two calls with the same kind in one test share a file name.
        const std::string name =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + kind + ".xml";
        content.Write("images/animations/" + name, body);
        return name;
    }

    // Counts by visiting the pool's children, so a wave that has ended and left the pool no longer
    // counts.
    static int Waves(const PauseSwitcherWaves& overlay) {
        int count = 0;
        overlay.pool->ForEachChildByAscendingId([&count](BaseElement&) { ++count; });
        return count;
    }

    TemporaryContentFolder content;
    GameTextures textures;
};

TEST_F(PauseSwitcherTest, TheSwitcherShowsItsStateAndPlaysItsAnimationOnEachSwitch) {
    const auto switcher = PauseSwitcher::Create(400.0f, 300.0f, Write("switch", SwitchAnimation));
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(switcher->animation, nullptr);
    EXPECT_EQ(switcher->GetChild(0), switcher->animation);
    EXPECT_FALSE(switcher->animation->visible) << "hidden until the first switch";
    // The file says 120.5; the element's width is a whole number and the fraction is lost.
    EXPECT_EQ(switcher->animation->width, 120);
    EXPECT_EQ(switcher->animation->blendingMode, 2);
    // Must hold before parts[0] is read below, hence an assertion that ends the test.
    ASSERT_EQ(switcher->parts.size(), 1u);

    switcher->ShowFrozen(true);
    EXPECT_EQ(switcher->drawQuad, PauseSwitcher::FrozenQuad);
    EXPECT_TRUE(switcher->animation->visible);
    EXPECT_EQ(switcher->animation->currentTimelineIndex, PauseSwitcher::FreezeAnimation);
    EXPECT_EQ(switcher->parts[0]->currentTimelineIndex, PauseSwitcher::FreezeAnimation);
    // Twenty steps make 0.32 s, past the 0.2 s of the freezing timeline, so the part must rest on
    // its last key, 1.2.
    for (int step = 0; step < 20; ++step) {
        switcher->Update(0.016f);
    }
    EXPECT_FLOAT_EQ(switcher->parts[0]->scaleX, 1.2f);

    switcher->ShowFrozen(false);
    EXPECT_EQ(switcher->drawQuad, PauseSwitcher::RunningQuad);
    // Read without an Update in between: the thawing timeline has to be current as soon as
    // ShowFrozen returns.
    EXPECT_EQ(switcher->parts[0]->currentTimelineIndex, PauseSwitcher::ThawAnimation);
}

TEST_F(PauseSwitcherTest, ASwitcherWhoseAnimationCannotBeReadStillSwitchesItsPicture) {
    // Three different failures: well-formed XML that names an unknown picture, XML that breaks
    // off, and a file that does not exist. All of them must end in the same state.
    for (const std::string& file :
         {Write("broken", "<FlashAnimation src=\"obj_pause\"><Image src=\"nothing_known\"/></FlashAnimation>"),
          Write("truncated", "<FlashAnimation src=\"obj_pause\""), std::string("no_such_switch.xml")}) {
        // A fresh capture for each file, so that the count of one below belongs to this file
        // alone.
        LogCapture logs;
        const auto switcher = PauseSwitcher::Create(400.0f, 300.0f, file);
        ASSERT_NE(switcher, nullptr) << file;
        EXPECT_EQ(switcher->animation, nullptr);
        EXPECT_TRUE(switcher->parts.empty());
        EXPECT_EQ(logs.Count("AnimationUnavailable"), 1u) << file;

        RecordingRenderBackend backend;
        // Drawn before any ShowFrozen, which shows that a new switcher starts with the running
        // picture.
        switcher->Draw();
        EXPECT_EQ(DrawnQuads(backend.draws), std::vector<int>{PauseSwitcher::RunningQuad});
        switcher->ShowFrozen(true);
        // Without this the list would still hold the first draw and the comparison with a single
        // quad would fail.
        backend.ClearRecords();
        switcher->Draw();
        EXPECT_EQ(DrawnQuads(backend.draws), std::vector<int>{PauseSwitcher::FrozenQuad});
    }
}

TEST_F(PauseSwitcherTest, WavesComeInBurstsOfTwentySixEveryPointEightSecondsOfRealTime) {
    const auto overlay = PauseSwitcherWaves::Create(2560.0f, 1440.0f, Write("waves", Wave));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->waveEffect, nullptr);
    // Fifty steps of 0.016 s come to 0.8 s on paper, yet the burst is due only with the step after
    // them.
    for (int step = 0; step < 50; ++step) {
        overlay->Update(0.016f);
    }
    EXPECT_EQ(Waves(*overlay), 0) << "0.8 s have not passed yet";
    overlay->Update(0.016f);
    ASSERT_EQ(Waves(*overlay), 26);
    int bottom = 0, top = 0, left = 0, right = 0;
    overlay->pool->ForEachChildByAscendingId([&](BaseElement& wave) {
        // The rotation tells which edge a wave belongs to and is compared exactly. A wave with
        // some other rotation would be counted nowhere, and the four sums, 5 + 5 + 8 + 8 = 26,
        // would fall short.
        if (wave.rotation == 0.0f) {
            ++bottom;
            EXPECT_EQ(wave.y, 1440.0f);
            EXPECT_GE(wave.x, 0.0f);
            EXPECT_LE(wave.x, 2560.0f);
        } else if (wave.rotation == 180.0f) {
            ++top;
            EXPECT_EQ(wave.y, 0.0f);
        } else if (wave.rotation == 90.0f) {
            ++left;
            EXPECT_EQ(wave.x, 0.0f);
        } else if (wave.rotation == -90.0f) {
            ++right;
            EXPECT_EQ(wave.x, 2560.0f);
            EXPECT_LE(wave.y, 1440.0f);
        }
    });
    EXPECT_EQ(bottom, 5);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(right, 8);
    // The timer restarts at zero instead of carrying over the surplus of the last step, so the
    // next burst again takes 51 steps.
    EXPECT_EQ(overlay->waveTimer, 0.0f);

    // Another burst 0.8 s later; the waves run at 80 %, so the first ones (2 s long) still live.
    for (int step = 0; step < 51; ++step) {
        overlay->Update(0.016f);
    }
    // At 80 % a 2 s wave lasts 2 / 0.8 = 2.5 s, and only about 0.82 s have passed since the first
    // burst, so 26 + 26 are alive.
    EXPECT_EQ(Waves(*overlay), 52);
}

TEST_F(PauseSwitcherTest, LiveWavesKeepToTheirEdgesWhenTheOverlayIsResized) {
    const auto overlay = PauseSwitcherWaves::Create(2560.0f, 1440.0f, Write("waves", Wave));
    for (int step = 0; step < 51; ++step) {
        overlay->Update(0.016f);
    }
    ASSERT_EQ(Waves(*overlay), 26);
    // Filled in ascending id order. The pass after the resize visits the waves in the same order,
    // which lets a running index pair old and new places; an Update in between could add or remove
    // waves and break the pairing.
    std::vector<float> bottomXs;
    overlay->pool->ForEachChildByAscendingId([&](BaseElement& wave) {
        if (wave.rotation == 0.0f) {
            bottomXs.push_back(wave.x);
        }
    });

    // The fraction of 1080.4 is dropped, and the waves must lie on the whole height, 1080, not on
    // the value passed in.
    overlay->Resize(1920.0f, 1080.4f);
    EXPECT_EQ(overlay->width, 1920);
    EXPECT_EQ(overlay->height, 1080);
    std::size_t i = 0;
    overlay->pool->ForEachChildByAscendingId([&](BaseElement& wave) {
        if (wave.rotation == 0.0f) {
            // Places along an edge shrink with it: 1920 / 2560 = 0.75, so a wave at 1000 moves to
            // 750.
            EXPECT_FLOAT_EQ(wave.x, bottomXs[i++] * 0.75f);
            EXPECT_EQ(wave.y, 1080.0f);
        } else if (wave.rotation == 180.0f) {
            EXPECT_EQ(wave.y, 0.0f);
        } else if (wave.rotation == 90.0f) {
            EXPECT_EQ(wave.x, 0.0f);
            EXPECT_LE(wave.y, 1080.0f);
        } else {
            EXPECT_EQ(wave.x, 1920.0f);
            EXPECT_LE(wave.y, 1080.0f);
        }
    });
    // The frame spans the new size, less its margin.
    EXPECT_FLOAT_EQ(overlay->frame->scaleX, 1920.0f / 200.0f);
    // The quad is 106 high and 6 of that is margin, which leaves 100 to be stretched over 1080.
    EXPECT_FLOAT_EQ(overlay->frame->scaleY, 1080.0f / 100.0f);
    // The inner frame is scaled relative to the outer one and not to the screen: 200 wide outside,
    // 196 - 6 = 190 inside.
    EXPECT_FLOAT_EQ(overlay->innerFrame->scaleX, 200.0f / 190.0f);
}

TEST_F(PauseSwitcherTest, WavesLieOnTheOverlaysEdgesWhereverTheVisibleAreaBegins) {
    const auto overlay = PauseSwitcherWaves::Create(1920.0f, 1440.0f, Write("waves", Wave));
    overlay->x = 320.0f;
    overlay->Resize(1920.0f, 1440.0f);
    // A new overlay is invisible and fully transparent, so it has to be faded in before its waves
    // can be looked for among the draws.
    overlay->FadeIn();
    for (int step = 0; step < 51; ++step) {
        overlay->Update(0.016f);
    }
    RecordingRenderBackend backend;
    overlay->Draw();
    // The waves drawn on the right edge stand at the visible area's right, 320 + 1920.
    float rightmost = 0.0f;
    for (const auto& draw : backend.draws) {
        // Only the waves use this texture; the frame's own draws must not count towards the
        // rightmost point.
        if (draw.texture == textures.Get("fx_pause")) {
            for (const auto& v : draw.vertices) {
                rightmost = std::max(rightmost, v.x);
            }
        }
    }
    // The tolerance leaves room for the wave's own extent, 64 x 32 plus its movement. Leaving out
    // the overlay's x would give about 1920 and adding it twice about 2560, both 320 off and well
    // outside 70.
    EXPECT_NEAR(rightmost, 2240.0f, 70.0f);
}

TEST_F(PauseSwitcherTest, TheOverlayFadesInAndHidesOnceFadedOut) {
    const auto overlay = PauseSwitcherWaves::Create(2560.0f, 1440.0f, Write("waves", Wave));
    EXPECT_FALSE(overlay->visible);
    EXPECT_EQ(overlay->color.a, 0.0f);
    EXPECT_EQ(overlay->blendingMode, 2);
    overlay->FadeIn();
    EXPECT_TRUE(overlay->visible);
    // Ten steps are 0.16 s, enough for the whole fade in either direction.
    for (int step = 0; step < 10; ++step) {
        overlay->Update(0.016f);
    }
    EXPECT_FLOAT_EQ(overlay->color.a, 1.0f);
    overlay->FadeOut();
    for (int step = 0; step < 10; ++step) {
        overlay->Update(0.016f);
    }
    // Fading out must end in hiding the overlay, not just in zero alpha.
    EXPECT_FALSE(overlay->visible);
}

TEST_F(PauseSwitcherTest, AnOverlayWithoutReadableWavesStillFadesItsFrame) {
    LogCapture logs;
    const auto overlay =
        PauseSwitcherWaves::Create(2560.0f, 1440.0f, Write("waves", "<FlashAnimation><Image/></FlashAnimation>"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->waveEffect, nullptr);
    EXPECT_EQ(logs.Count("WavesUnavailable"), 1u);
    overlay->FadeIn();
    // Sixty steps are 0.96 s, beyond the moment of a first burst, so a missing wave effect is
    // really put to the test.
    for (int step = 0; step < 60; ++step) {
        overlay->Update(0.016f);
    }
    EXPECT_EQ(Waves(*overlay), 0);
    EXPECT_FLOAT_EQ(overlay->color.a, 1.0f);
    RecordingRenderBackend backend;
    overlay->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), Contains(PauseSwitcherWaves::FrameQuad));
}

TEST_F(PauseSwitcherTest, RandomPlacesCoverTheWholeEdgeAndNothingBeyond) {
    const auto overlay = PauseSwitcherWaves::Create(2560.0f, 1440.0f, Write("waves", Wave));
    // A fixed seed makes the 2000 draws the same in each run, so the check for the top value
    // cannot fail by chance.
    overlay->random = Vinesnap::Framework::Core::SeededRandom(5);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        // The limit is inclusive after its fraction is dropped: 3.9 allows 0, 1, 2 and 3.
        const int drawn = overlay->RandomUpTo(3.9f);
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, 3);
        sawTop = sawTop || drawn == 3;
    }
    EXPECT_TRUE(sawTop);
    // With no room to spread over, the answer is 0, also for a negative limit.
    EXPECT_EQ(overlay->RandomUpTo(0.0f), 0);
    EXPECT_EQ(overlay->RandomUpTo(-5.0f), 0);
}

} // namespace
