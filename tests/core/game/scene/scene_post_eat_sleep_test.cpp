// A skin mascot that ate while another one waits nods off: through its whole idle-to-sleep
// transition, as the player sees it drawn.

#include "core/game/scene/scene_fixture.hpp"

#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/target_context.hpp"
#include "support/recording_render_backend.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

// A body that sinks 40 units over the 1 s transition (id 9), then 4 more while sleeping (id 10).
constexpr std::string_view DozySkinXml = R"(<FlashAnimation src="char_animations_smooth" width="200" height="150">
  <Image name="body" src="char_animations_smooth" quadToDraw="1">
    <Timeline ID="0"><Pos>0,0(0)@0 + 0,0(0)@1</Pos></Timeline>
    <Timeline ID="5"><Pos>0,0(0)@0 + 0,0(0)@0.3</Pos></Timeline>
    <Timeline ID="9"><Pos>0,0(0)@0 + 0,40(0)@1</Pos></Timeline>
    <Timeline ID="10"><Pos>0,40(0)@0 + 0,44(0)@0.5</Pos></Timeline>
  </Image>
</FlashAnimation>)";
constexpr std::string_view SleepOverlayXml = R"(<FlashAnimation src="fx_sleep" width="100" height="100">
  <Image name="z" src="fx_sleep" quadToDraw="0"><Timeline ID="0"><Pos>0,0(0)@0 + 10,-10(0)@1</Pos></Timeline></Image>
</FlashAnimation>)";

class ScenePostEatSleepTest : public Testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Forget();
        textures.Add("char_animations_smooth", 4, 32, 32);
        content.Write("images/animations/fx_sleep.xml", SleepOverlayXml);
        content.Write("images/animations/dozy_skin.xml", DozySkinXml);
        // Twelve frames of the transition may be cut, but not after eating.
        content.Write(MawbitSkinRegistry::ManifestPath, R"([{"id": "MAWBIT_DOZY", "animationXml": "dozy_skin.xml",
            "idleToSleepTrimFrames": 12, "followups": {"9": 10},
            "timelines": {"IdleLoop": 0, "MouthOpening": 5, "IdleToSleep": 9, "Sleeping": 10}}])");
        MawbitSkinRegistry::ResetForTesting();
    }
    void TearDown() override {
        SceneTest::TearDown();
        Forget();
    }
    static void Forget() {
        for (const char* file : {"fx_sleep.xml", "dozy_skin.xml"}) {
            Framework::Visual::FlashXmlImporter::ForgetForTesting(MawbitSkinRegistry::AnimationFilePath(file));
        }
    }
    // Where the mascot's body part is drawn from the top, on the screen (the parts come after the
    // stage's own picture).
    float BodyTop(const ITargetAnimationBackend& mascot) {
        drawn.ClearRecords();
        mascot.RootElement()->Draw();
        const Framework::Visual::Texture2D* sheet = textures.Get("char_animations_smooth");
        for (auto draw = drawn.draws.rbegin(); draw != drawn.draws.rend(); ++draw) {
            if (draw->texture == sheet) {
                return std::min_element(draw->vertices.begin(), draw->vertices.end(),
                                        [](auto& a, auto& b) { return a.y < b.y; })
                    ->y;
            }
        }
        ADD_FAILURE() << "the body is not drawn";
        return 0.0f;
    }

    Testing::RecordingRenderBackend drawn;
};

TEST_F(ScenePostEatSleepTest, TheFedMascotPlaysItsWholeTransitionIntoSleep) {
    Show(Level(R"(<candy x="100" y="100"/>)",
               R"(<target x="100" y="300" targetType="2"/><target x="300" y="300" targetType="2"/>)"));
    ASSERT_EQ(scene->Targets.size(), 2u);
    TargetContext& fed = *scene->Targets.front();
    ASSERT_EQ(fed.Backend->Kind(), TargetAnimationBackendKind::FlashXml);
    // It opened its mouth and chews the candy; two seconds later it falls asleep.
    fed.Backend->Play(TargetAnimationState::MouthOpening);
    ASSERT_TRUE(fed.Feeding.TryOpenMouth(1.0f));
    ASSERT_TRUE(fed.Feeding.TryBeginChewing());
    const float awake = BodyTop(*fed.Backend);
    scene->Selector_startPostEatSleep(&fed);
    ASSERT_EQ(fed.Feeding.Phase(), TargetFeedingPhase::AsleepAfterEating);
    EXPECT_NEAR(BodyTop(*fed.Backend), awake, 1.0f) << "the transition starts from its first frame";
    // 0.96 s into the 1 s transition the body has sunk 38.4 units, at the mascot's scale of 1.73.
    for (int i = 0; i < 60; ++i) {
        fed.Backend->RootElement()->Update(GameScene::Step);
    }
    EXPECT_NEAR(BodyTop(*fed.Backend) - awake, 38.4f * 1.73f, 2.0f);
}

} // namespace
} // namespace Vinesnap::GameMain
