/*
 * Checks the playback of Flash animations from parsed definition to moving images. The backend
 * builds image parts and their timelines under a stage root, then the root's own timelines; after
 * that an id is started on parts and root alike, and updating the stage advances both. One-shot
 * effects wrap these steps and put a finished stage into a pool, which drops it when its time is
 * over. The art comes from a fake texture source, and sizes in elements are texture pixels divided
 * by 1.56.
 */
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_one_shot_effect.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/framework/visual/track.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Framework::Platform::PlatformServices;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::FakeQuad;
using Backend = FlashXmlTargetAnimationBackend;

namespace {

// The offset tells where the cut quad lies inside its uncut picture. It shows in a drawn position
// once the cut transparency is restored.
FakeQuad Quad(float x, float y, float w, float h, Vector offset = Vector(0, 0)) {
    return FakeQuad{Rectangle(x, y, w, h), offset, std::nullopt};
}

// A timeline is given the address of this log, so the log must live as long as the timeline is
// updated.
struct FinishLog : ITimelineDelegate {
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int index) override {
        keyFrames.push_back(index);
    }
    void TimelineFinished(Timeline*) override { ++finished; }
    std::vector<int> keyFrames;
    int finished = 0;
};

// The art every stage here uses: "fx_pause" with quads of 156 x 78, 78 x 39 and three small ones.
class FlashXmlArt : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel sizes are chosen to divide evenly: 156 / 1.56 = 100 and 78 / 1.56 = 50. Quad 1
        // has the offset (15.6, 31.2), which becomes (10, 20). The uncut picture of 312 x 156
        // becomes 200 x 100.
        assets.AddImage("images/fx_pause", 512, 512,
                        {Quad(0, 0, 156, 78), Quad(156, 0, 78, 39, Vector(15.6f, 31.2f)), Quad(0, 100, 0, 10),
                         Quad(0, 200, 10, 10), Quad(0, 300, 10, 10)},
                        Vector(312, 156));
        texture = assets.LoadTexture("images/fx_pause");
        // Names other than these two give null, which is how a test gets missing art.
        Image::SetTextureSource([this](std::string_view name) -> Texture2D* {
            return name == "fx_pause" || name == "char_animations_smooth" ? texture.get() : nullptr;
        });
    }
    // The source is set for the whole Image class and captures this fixture, so it must be removed
    // before the fixture is gone.
    void TearDown() override { Image::SetTextureSource(nullptr); }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> texture;
};

// The stage of tests/data/visual/flash_stage.xml built with no looping id.
class FlashXmlStageTest : public FlashXmlArt {
protected:
    void SetUp() override {
        FlashXmlArt::SetUp();
        // The content store is needed just for this read. The definition stays in the importer's
        // cache, so the pointer remains valid after the store is taken away again.
        PlatformServices::set_ContentStore(&store);
        definition = &FlashXmlImporter::ParseFile("visual/flash_stage.xml");
        PlatformServices::set_ContentStore(nullptr);
    }
    // No timeline here has the id -1, so the default builds a stage on which nothing loops.
    void Build(int loopId1 = -1) {
        Backend::BuildParts(*definition, stage, parts, loopId1, -1);
        Backend::BuildRootTimelines(*definition, stage, loopId1, -1);
    }
    // Parts and root keep separate timelines under the same id. Both must be started, or the root
    // would not measure the time of the moving parts.
    void Play(int id) {
        Backend::PlayTimeline(parts, id);
        Backend::PlayRootTimeline(stage, id);
    }
    FlashXmlImage& Part(std::size_t i) { return *parts.at(i); }

    FileContentStore store{VINESNAP_TEST_DATA_DIR};
    const FlashXmlAnimationDefinition* definition = nullptr;
    FlashXmlStageRoot stage;
    // These point to the same images that BuildParts adds as children of the stage, so they are of
    // use only while the stage holds them.
    Backend::PartsList parts;
};

TEST_F(FlashXmlStageTest, PartsAreImagesOfTheirQuadsAtTheirAnchors) {
    Build();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(stage.GetChild(0), parts[0]);
    FlashXmlImage& body = Part(0);
    // Quad 0 is 156 x 78 pixels, which gives 100 x 50 units.
    EXPECT_EQ(body.width, 100);
    EXPECT_EQ(body.height, 50);
    EXPECT_TRUE(body.useCustomAnchor);
    EXPECT_FLOAT_EQ(body.customAnchorX, 10);
    EXPECT_FLOAT_EQ(body.rotationCenterY, 3);
    EXPECT_EQ(body.anchor, 9);
    EXPECT_EQ(body.parentAnchor, 9);
    EXPECT_EQ(Part(1).drawQuad, 1);
    EXPECT_EQ(Part(1).width, 50);
    for (FlashXmlImage* part : parts) {
        EXPECT_FALSE(part->visible) << "nothing loops, so every part starts hidden";
    }
    EXPECT_NE(stage.GetTimeline(0), nullptr);
    EXPECT_NE(stage.GetTimeline(1), nullptr);
    EXPECT_EQ(stage.GetTimeline(0)->loopType, Timeline::LoopNone);
}

TEST_F(FlashXmlStageTest, PlayingAnIdMovesAndShowsThePartsOverTime) {
    Build();
    FinishLog heard;
    stage.GetTimeline(0)->delegate = &heard;
    Play(0);
    FlashXmlImage& body = Part(0);
    FlashXmlImage& arm = Part(1);
    FlashXmlImage& ghost = Part(2);
    struct Sample {
        float time;
        float bodyX, bodyY;
        int bodyQuad;
        bool armVisible;
        float armScale;
        bool ghostVisible;
    };
    // The row for time 0 is checked before the first update, so starting a timeline must already
    // apply its first values, visibility included. The body moves evenly from (0, 0) to (100, 50)
    // within one second, so at 0.375 it stands at (37.5, 18.75).
    const Sample samples[] = {
        {0.0f, 0, 0, 0, true, 1, false},
        {0.25f, 25, 12.5f, 0, false, 1, false},
        {0.375f, 37.5f, 18.75f, 0, false, 1, false},
        {0.75f, 75, 37.5f, 1, false, 2, false},
        {1.0f, 100, 50, 1, false, 2, true},
    };
    float now = 0;
    for (const Sample& s : samples) {
        // Steps of 0.125 are exact in binary, so now reaches each sample time without rounding and
        // no sample takes one update too many.
        while (now < s.time) {
            stage.Update(0.125f);
            now += 0.125f;
        }
        EXPECT_FLOAT_EQ(body.x, s.bodyX) << "at " << s.time;
        EXPECT_FLOAT_EQ(body.y, s.bodyY) << "at " << s.time;
        EXPECT_EQ(body.drawQuad, s.bodyQuad) << "at " << s.time;
        EXPECT_TRUE(body.visible) << "at " << s.time;
        EXPECT_EQ(arm.visible, s.armVisible) << "at " << s.time;
        EXPECT_FLOAT_EQ(arm.scaleX, s.armScale) << "at " << s.time;
        EXPECT_EQ(ghost.visible, s.ghostVisible) << "at " << s.time;
    }
    EXPECT_FLOAT_EQ(arm.x, 20);
    EXPECT_EQ(body.width, 50) << "quad 1 is 78 x 39 pixels";
    EXPECT_EQ(heard.finished, 0);
    // These two steps bring the clock from 1.0 to 1.25, where the root timeline ends and reports
    // it once.
    stage.Update(0.125f);
    stage.Update(0.125f);
    EXPECT_EQ(heard.finished, 1) << "the root timeline lasts 1.25 s";
}

TEST_F(FlashXmlStageTest, TheLoopingIdDecidesWhoStartsVisibleAndReplays) {
    Build(3);
    EXPECT_TRUE(Part(0).visible) << "a definition without keyframes still counts";
    // The part's definition lists id 3 but has no keyframes for it, so no timeline is built,
    // although the id still decides that the part starts visible.
    EXPECT_EQ(Part(0).GetTimeline(3), nullptr);
    EXPECT_FALSE(Part(1).visible);
    EXPECT_FALSE(Part(2).visible);

    FlashXmlStageRoot other;
    Backend::PartsList otherParts;
    // There are two looping ids, and a timeline replays if it matches either of them; timeline 1
    // matches neither and plays once.
    Backend::BuildParts(*definition, other, otherParts, 0, 7);
    Backend::BuildRootTimelines(*definition, other, 0, 7);
    EXPECT_EQ(otherParts[0]->GetTimeline(0)->loopType, Timeline::LoopReplay);
    EXPECT_EQ(otherParts[1]->GetTimeline(1)->loopType, Timeline::LoopNone);
    EXPECT_EQ(otherParts[2]->GetTimeline(7)->loopType, Timeline::LoopReplay);
    EXPECT_EQ(otherParts[2]->GetTimeline(0)->loopType, Timeline::LoopReplay) << "the hiding timeline loops too";
    EXPECT_EQ(other.GetTimeline(0)->loopType, Timeline::LoopReplay);
}

TEST_F(FlashXmlStageTest, EmptyTimelineIdsHideAPartOnlyWhereItHasNoTimeline) {
    Build();
    FlashXmlImage& ghost = Part(2);
    ASSERT_NE(ghost.GetTimeline(0), nullptr);
    EXPECT_NE(ghost.GetTimeline(7)->GetTrack(Track::TrackRotation), nullptr) << "its own timeline 7 stays";
    // The part starts hidden, so it is shown first to make the effect visible. Playing the
    // timeline hides it at once, without an update.
    ghost.visible = true;
    ghost.PlayTimeline(0);
    EXPECT_FALSE(ghost.visible);
}

TEST_F(FlashXmlStageTest, AnIdNoPartHasHidesAndStopsEveryPart) {
    Build();
    // Something has to be running first, so that stopping can be told apart from never having
    // started.
    Play(0);
    stage.Update(0.125f);
    Play(42);
    for (FlashXmlImage* part : parts) {
        EXPECT_FALSE(part->visible);
        EXPECT_EQ(part->currentTimeline, nullptr);
        EXPECT_EQ(part->currentTimelineIndex, -1);
    }
    EXPECT_EQ(stage.currentTimeline, nullptr);
    // With the timelines detached, half a second of updates must leave the part where it stopped.
    const float x = Part(0).x;
    stage.Update(0.5f);
    EXPECT_FLOAT_EQ(Part(0).x, x);
}

TEST_F(FlashXmlStageTest, ThePlaybackRateScalesTheStageTime) {
    Build();
    stage.PlaybackRate = 0.5f;
    Play(0);
    stage.Update(0.016f);
    // 0.016 * 0.5 = 0.008. The rate reaches the root's own timeline and those of its children
    // alike, so they stay in step.
    EXPECT_FLOAT_EQ(stage.currentTimeline->time, 0.008f);
    EXPECT_FLOAT_EQ(Part(0).currentTimeline->time, 0.008f);
}

TEST_F(FlashXmlArt, TimelinesHaveRoomForTheirLongestTrackAndDropEmptyGroups) {
    const auto definition = FlashXmlImporter::ParseText(R"(<FlashAnimation src="fx_pause">
        <Image src="fx_pause"><Timeline ID="2">
          <Pos>0,0(0)@0+1,1(0)@1+2,2(0)@1+3,3(0)@1+4,4(0)@1</Pos>
          <Color>1,1,1,1(0)@0+1,1,1,1(0)@1+1,1,1,1(0)@1+1,1,1,1(0)@1+1,1,1,1(0)@1+1,1,1,1(0)@1+1,1,1,1(0)@1</Color>
          <Action>AC_SV,nobody,0,1(0)@3 + AC_SDQ,self,2,0(0)@1</Action>
        </Timeline><Timeline ID="4"><Pos>1,2,3(0)@0</Pos></Timeline></Image></FlashAnimation>)");
    FlashXmlStageRoot stage;
    Backend::PartsList parts;
    Backend::BuildParts(definition, stage, parts, -1, -1);
    const Timeline* timeline = parts[0]->GetTimeline(2);
    ASSERT_NE(timeline, nullptr);
    // The colour track is the longest with seven keyframes, against five positions and two action
    // groups, and the capacity must not be below it.
    EXPECT_EQ(timeline->maxKeyFrames, 9);
    const Track* actions = timeline->GetTrack(Track::TrackAction);
    ASSERT_NE(actions, nullptr);
    // The first group's command aims at "nobody", which matches no part, so the group has nothing
    // to do and is dropped. The other keeps its own delay of 1 instead of 3 + 1 = 4.
    ASSERT_EQ(actions->keyFramesCount, 1);
    EXPECT_FLOAT_EQ(actions->keyFrames[0].time, 1) << "the dropped group's delay is not carried over";
    // Its one position token has three values and is dropped by the importer, which leaves the
    // timeline empty.
    EXPECT_EQ(parts[0]->GetTimeline(4), nullptr) << "a timeline with no keyframes left is not made";
}

TEST_F(FlashXmlArt, ActionCommandsMapToElementActions) {
    FlashXmlImage self;
    self.InitWithTexture(texture.get());
    FlashXmlImage arm;
    // The map holds other parts by name. The word "self" is not in it and stands for the element
    // given as the first argument.
    const Backend::PartsByName byName = {{"arm", &arm}};
    struct Case {
        FlashXmlActionCommand command;
        std::optional<std::string> action;
        BaseElement* target;
        int param, subParam;
        float floatParam, floatSubParam;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. "2.50000001"
    // also gives 2, because it becomes exactly 2.5 as a float before rounding. A quad command
    // carries the rounded number in its float field too, while an anchor command keeps 1.5 and
    // -2.5. Visibility is taken from the second parameter. Unreadable text gives 0, and a number
    // too large for an int stops at 2147483647. An unknown target or command gives no action, and
    // "Self" is unknown because case counts.
    const Case cases[] = {
        {{"AC_SDQ", "self", "2.5", "9"}, "ACTION_SET_DRAWQUAD", &self, 2, 0, 2, 0},
        {{"AC_SDQ", "arm", "3.5", ""}, "ACTION_SET_DRAWQUAD", &arm, 4, 0, 4, 0},
        {{"AC_SDQ", "self", "2.50000001", ""}, "ACTION_SET_DRAWQUAD", &self, 2, 0, 2, 0},
        {{"AC_SV", "self", "1", "0"}, "ACTION_SET_VISIBLE", &self, 0, 0, 0, 0},
        {{"AC_SV", "self", "0", " 7 "}, "ACTION_SET_VISIBLE", &self, 0, 7, 0, 7},
        {{"AC_SAP", "arm", "1.5", "-2.5"}, "ACTION_SET_CUSTOM_ANCHOR", &arm, 2, -2, 1.5f, -2.5f},
        {{"AC_SRC", "self", "x", "4"}, "ACTION_SET_ROTATION_CENTER", &self, 0, 4, 0, 4},
        {{"AC_SDQ", "self", "99999999999", ""}, "ACTION_SET_DRAWQUAD", &self, 2147483647, 0, 2147483647.0f, 0},
        {{"AC_SV", "Self", "0", "1"}, std::nullopt, nullptr, 0, 0, 0, 0},
        {{"AC_GOTO", "self", "0", "1"}, std::nullopt, nullptr, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TimelineAction> built = Backend::BuildAction(self, c.command, byName);
        ASSERT_EQ(built.has_value(), c.action.has_value()) << c.command.Command << " " << c.command.Target;
        // An empty result has no fields to compare, and reading through it would be undefined
        // behaviour.
        if (!built) {
            continue;
        }
        EXPECT_EQ(built->data.name, *c.action);
        EXPECT_EQ(built->target, c.target);
        EXPECT_EQ(built->data.param, c.param) << c.command.Param1;
        EXPECT_EQ(built->data.subParam, c.subParam) << c.command.Param2;
        EXPECT_FLOAT_EQ(built->data.floatParam, c.floatParam);
        EXPECT_FLOAT_EQ(built->data.floatSubParam, c.floatSubParam);
    }
}

TEST(FlashXmlPlayerTest, TransitionCodesMapToTimelineTransitions) {
    // The position in this table is the transition code from the XML.
    const int expected[] = {KeyFrame::TransitionFlashLinear,    KeyFrame::TransitionFlashJump,
                            KeyFrame::TransitionFlashEaseIn,    KeyFrame::TransitionFlashEaseOut,
                            KeyFrame::TransitionFlashEaseInOut, KeyFrame::TransitionFlashEaseOutIn,
                            KeyFrame::TransitionFlashHold};
    for (int code = 0; code < 7; ++code) {
        EXPECT_EQ(Backend::MapTransition(code), expected[code]) << code;
    }
    // Codes on either side of 0 to 6 fall back to TransitionLinear, not to the first entry of the
    // table.
    EXPECT_EQ(Backend::MapTransition(7), KeyFrame::TransitionLinear);
    EXPECT_EQ(Backend::MapTransition(-1), KeyFrame::TransitionLinear);
}

TEST(FlashXmlPlayerTest, TheStageAnchorIsTheFirstPartsFirstPositionElseTheCentre) {
    FlashXmlAnimationDefinition definition;
    definition.Width = 80;
    definition.Height = 40;
    // Without parts the anchor is half the stage size: 80 / 2 = 40 and 40 / 2 = 20.
    EXPECT_FLOAT_EQ(FlashXmlOneShotEffect::ResolveStageAnchor(definition).x, 40);
    definition.Parts.resize(2);
    FlashXmlTimelineDefinition moving;
    moving.Pos.push_back({7, 9, 0, 0});
    definition.Parts[1].Timelines.InsertOrAssign(0, moving);
    // The first part now has a timeline without positions, while the second part has one with a
    // position that must not be used.
    definition.Parts[0].Timelines.InsertOrAssign(3, FlashXmlTimelineDefinition{});
    EXPECT_FLOAT_EQ(FlashXmlOneShotEffect::ResolveStageAnchor(definition).y, 20) << "only the first part counts";
    // Timeline 3 is still empty, so the search has to go on to the part's next timeline to find
    // (7, 9).
    definition.Parts[0].Timelines.InsertOrAssign(5, moving);
    const Vector anchor = FlashXmlOneShotEffect::ResolveStageAnchor(definition);
    EXPECT_FLOAT_EQ(anchor.x, 7);
    EXPECT_FLOAT_EQ(anchor.y, 9);
}

TEST_F(FlashXmlArt, TheMascotStageIsATransparentScaledCarrierRoundedToEven) {
    // Sizes that end in a half go to the even neighbour: 100.5 becomes 100, 101.5 becomes 102 and
    // the height 20.5 becomes 20.
    for (const auto& [width, expected] : {std::pair{100.5f, 100}, std::pair{101.5f, 102}}) {
        FlashXmlAnimationDefinition definition;
        definition.Width = width;
        definition.Height = 20.5f;
        const auto stage = Backend::CreateStageRoot(definition);
        EXPECT_EQ(stage->width, expected);
        EXPECT_EQ(stage->height, 20);
        EXPECT_FLOAT_EQ(stage->scaleX, 1.73f);
        EXPECT_FLOAT_EQ(stage->customAnchorX, 3.468208f);
        EXPECT_FLOAT_EQ(stage->color.a, 0);
        // The stage has alpha 0, so children that took on its colour would be invisible as well.
        EXPECT_FALSE(stage->childsInheritColor);
        EXPECT_FLOAT_EQ(stage->PlaybackRate, 1);
    }
}

TEST_F(FlashXmlArt, PartImagesAreDrawnAtOneUnitPerOnePointFiveSixPixels) {
    Vinesnap::Testing::RecordingRenderBackend backend;
    FlashXmlImage image;
    image.InitWithTexture(texture.get());
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 50);
    image.SetDrawQuad(2);
    // The quad is 0 x 10 pixels: a width of zero is accepted, and 10 / 1.56 = 6.41 becomes the
    // whole number 6.
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 6);
    image.SetDrawQuad(1);
    image.x = 10;
    image.y = 20;
    image.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    // Quad 1 measures 50 x 25 units, so the corner opposite (10, 20) lies at (60, 45).
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[3].x, 60);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[3].y, 45);

    image.DoRestoreCutTransparency();
    // The element now has the size of the uncut picture, 312 / 1.56 by 156 / 1.56, while the
    // pixels drawn are still those of the cut quad.
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 100);
    backend.ClearRecords();
    image.Draw();
    // The offset moves the corner from (10, 20) by (10, 20) units, giving (20, 40).
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 20) << "moved by the quad offset / 1.56";
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].y, 40);
}

// One-shot effects read their file from the content's animations folder.
class FlashXmlOneShotTest : public FlashXmlArt {
protected:
    // The file is named after the running test, because parsed files stay cached by path for the
    // life of the process. The bare name is returned since the effect adds the folder itself.
    std::string Write(const std::string& body) {
        const std::string name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml";
        content.Write("images/animations/" + name, body);
        return name;
    }
    void RunPool(int updates, float dt) {
        for (int i = 0; i < updates; ++i) {
            pool.Update(dt);
        }
    }

    Vinesnap::Testing::TemporaryContentFolder content;
    AnimationsPool pool;
};

// The ids are chosen for their lengths. Id 0 has a root timeline of 0.5 s and exists in the first
// part only. Id 2 has no root timeline, and its parts last 0.75 s and 0.25 s. Id 3 has a root
// timeline without any length. The first position, (4, 6), becomes the stage anchor.
constexpr const char* kEffect = R"(<FlashAnimation src="fx_pause" width="64" height="32">
    <Image src="fx_pause"><Timeline ID="0"><Pos>4,6(0)@0 + 40,6(0)@0.5</Pos></Timeline>
      <Timeline ID="2"><Rot>0(0)@0 + 90(0)@0.75</Rot></Timeline></Image>
    <Image src="fx_pause"><Timeline ID="2"><Rot>0(0)@0 + 90(0)@0.25</Rot></Timeline></Image>
    <Timeline ID="0"><Action>a,self,0,0(0)@0.5</Action></Timeline>
    <Timeline ID="3"/>
  </FlashAnimation>)";

TEST_F(FlashXmlOneShotTest, ASpawnPlaysInItsPoolUntilItsRootTimelineEnds) {
    FlashXmlOneShotEffect effect(Write(kEffect), "fx_pause", false);
    EXPECT_FLOAT_EQ(effect.StageAnchor.x, 4);
    EXPECT_FLOAT_EQ(effect.StageAnchor.y, 6);
    // The two spawns share the effect but get a stage each, with its own position, rotation and
    // clock.
    effect.SpawnInto(pool, 300, 200, 0, 45);
    effect.SpawnInto(pool, 10, 10, 0, 0);
    ASSERT_EQ(pool.ChildsCount(), 2);
    auto* stage = dynamic_cast<FlashXmlStageRoot*>(pool.GetChild(0));
    ASSERT_NE(stage, nullptr);
    EXPECT_FLOAT_EQ(stage->x, 300);
    EXPECT_FLOAT_EQ(stage->rotation, 45);
    EXPECT_TRUE(stage->useCustomAnchor);
    EXPECT_FLOAT_EQ(stage->customAnchorX, 4);
    EXPECT_EQ(stage->width, 64);
    // The first part has a timeline 0 and is shown; the second has none and stays hidden.
    EXPECT_TRUE(stage->GetChild(0)->visible);
    EXPECT_FALSE(stage->GetChild(1)->visible);
    // Three updates reach 0.375, short of the 0.5 s of the root timeline. Two more reach 0.625,
    // and both stages leave the pool.
    RunPool(3, 0.125f);
    EXPECT_EQ(pool.ChildsCount(), 2);
    RunPool(2, 0.125f);
    EXPECT_EQ(pool.ChildsCount(), 0);
}

TEST_F(FlashXmlOneShotTest, ACentredSpawnIsAnchoredOnItsMiddle) {
    // With true as the last argument the stage is placed by its alignment, and the anchor read
    // from the file is not applied.
    FlashXmlOneShotEffect effect(Write(kEffect), "fx_pause", true);
    effect.SpawnInto(pool, 50, 60, 0, 0);
    const BaseElement* stage = pool.GetChild(0);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->anchor, 18);
    EXPECT_EQ(stage->parentAnchor, 9);
    EXPECT_FALSE(stage->useCustomAnchor);
}

TEST_F(FlashXmlOneShotTest, AnIdWithoutARootTimelineEndsAfterItsLongestPart) {
    Vinesnap::Testing::LogCapture logs;
    FlashXmlOneShotEffect effect(Write(kEffect), "fx_pause", false);
    effect.SpawnInto(pool, 0, 0, 2, 0);
    effect.SpawnInto(pool, 0, 0, 2, 0);
    // The missing root timeline is reported once, although the effect was spawned twice.
    EXPECT_EQ(logs.Count("NoRootTimeline"), 1u);
    // The longer part decides: at 5 * 0.125 = 0.625 the shorter one, of 0.25, is long over, yet
    // the stages remain. At 0.875 the 0.75 s have passed.
    RunPool(5, 0.125f);
    EXPECT_EQ(pool.ChildsCount(), 2);
    RunPool(2, 0.125f);
    EXPECT_EQ(pool.ChildsCount(), 0);

    effect.SpawnInto(pool, 0, 0, 9, 0); // no part has it either
    RunPool(2, 0.125f);
    EXPECT_EQ(pool.ChildsCount(), 0);
}

TEST_F(FlashXmlOneShotTest, ARootTimelineOfNoLengthEndsAtOnce) {
    FlashXmlOneShotEffect effect(Write(kEffect), "fx_pause", false);
    effect.SpawnInto(pool, 0, 0, 3, 0);
    // Even a timeline without length does not end inside SpawnInto; the stage is removed by the
    // next pool update.
    EXPECT_EQ(pool.ChildsCount(), 1);
    RunPool(1, 0.016f);
    EXPECT_EQ(pool.ChildsCount(), 0);
}

TEST_F(FlashXmlOneShotTest, ASpawnWhoseArtIsMissingIsLoggedAndLeftOut) {
    Vinesnap::Testing::LogCapture logs;
    // The file names art that can be found, but the art name given here cannot, so creating the
    // stage fails.
    FlashXmlOneShotEffect effect(Write(kEffect), "fx_explosion", false);
    effect.SpawnInto(pool, 0, 0, 0, 0);
    // The failure stays inside SpawnInto: the caller sees no exception, and no half-built stage is
    // left in the pool.
    EXPECT_EQ(pool.ChildsCount(), 0);
    EXPECT_EQ(logs.Count("SpawnFailed"), 1u);
}

TEST_F(FlashXmlOneShotTest, AnEffectWhoseFileIsBrokenFailsWhenItIsMade) {
    const std::string name = Write(R"(<FlashAnimation src="fx_pause"><Image src="nope"/></FlashAnimation>)");
    // The constructor parses the file, so a bad src is reported here and not at the first spawn,
    // where failures are merely logged.
    EXPECT_THROW(FlashXmlOneShotEffect(name, "fx_pause", false), std::exception);
}

} // namespace
