/*
 * Checks image drawing, frame animation and the effect pool against an in-memory atlas and a
 * recording backend. A texture reaches an image directly through InitWithTexture or by name
 * through the static texture source, which the fixture installs before each test and clears
 * afterwards. An animation's timeline track carries quad choices as actions, so advancing time
 * with Update changes drawQuad. When a timeline finishes, its delegate, here the pool, queues the
 * owning element and drops it on the next Update.
 */
#include "core/framework/visual/image.hpp"

#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddImage("images/plain", 64, 32);
        // Quad 1 is trimmed: it sits at (3, 4) of an untrimmed 40 x 50 frame.
        assets.AddImage("images/atlas", 256, 256,
                        {{{0, 0, 10, 20}}, {{10, 0, 30, 40}, {3, 4}, Vector(40, 50)}, {{40, 0, 8, 8}}, {{48, 0, 6, 6}}},
                        Vector(100, 100));
        plain = assets.LoadTexture("images/plain");
        atlas = assets.LoadTexture("images/atlas");
        // The source is static and the lambda holds this fixture's pointer, so it must be cleared
        // in TearDown; otherwise the next lookup would go through a destroyed fixture.
        Image::SetTextureSource([this](std::string_view name) -> Texture2D* {
            if (name == "atlas") {
                return atlas.get();
            }
            // Names other than "atlas" give null, which FromResource turns into a logic_error.
            return nullptr;
        });
    }
    void TearDown() override { Image::SetTextureSource(nullptr); }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> plain;
    std::unique_ptr<Texture2D> atlas;
};

} // namespace

TEST_F(ImageTest, AnImageStartsOnQuadZeroOrTakesTheWholeTexture) {
    Image withQuads;
    withQuads.InitWithTexture(atlas.get());
    EXPECT_EQ(withQuads.drawQuad, 0);
    EXPECT_EQ(withQuads.width, 10);
    EXPECT_EQ(withQuads.height, 20);
    Image whole;
    whole.InitWithTexture(plain.get());
    // Minus one stands for the whole texture, used here because the plain image has no quads.
    EXPECT_EQ(whole.drawQuad, -1);
    EXPECT_EQ(whole.width, 64);
    EXPECT_EQ(whole.height, 32);
    EXPECT_THROW(whole.InitWithTexture(nullptr), std::logic_error);
}

TEST_F(ImageTest, TheDrawQuadActionSelectsAQuadAndAnUnknownOneIsIgnored) {
    Vinesnap::Testing::LogCapture logs;
    Image image;
    image.InitWithTexture(atlas.get());
    // The action's first number is the quad index; quad 3 is 6 x 6, hence the width of 6.
    EXPECT_TRUE(image.HandleAction({"ACTION_SET_DRAWQUAD", 3, 0, 0, 0}));
    EXPECT_EQ(image.drawQuad, 3);
    EXPECT_EQ(image.width, 6);
    // Both ends of the range are tried: the atlas has quads 0 to 3. A refused index keeps the
    // previous quad and size and logs once per call.
    image.SetDrawQuad(9);
    image.SetDrawQuad(-2);
    EXPECT_EQ(image.drawQuad, 3);
    EXPECT_EQ(logs.Count("UnknownDrawQuad"), 2u);
    EXPECT_TRUE(image.HandleAction({"ACTION_SET_VISIBLE", 0, 0, 0, 0}));
    // The return value tells whether the action name was recognised, not whether anything changed.
    EXPECT_FALSE(image.HandleAction({"ACTION_UNKNOWN", 0, 0, 0, 0}));
}

TEST_F(ImageTest, RestoringTheCutTransparencyUsesTheUntrimmedSizeAndTheOffset) {
    RecordingRenderBackend backend;
    Image image;
    image.InitWithTexture(atlas.get());
    image.SetDrawQuad(1);
    // From here the reported size is the untrimmed frame, 40 x 50, while drawing still covers just
    // the 30 x 40 trimmed part, moved by its offset: 100 + 3 = 103 on the left and 103 + 30 = 133
    // on the right.
    image.DoRestoreCutTransparency();
    EXPECT_EQ(image.width, 40); // the quad's own untrimmed size
    EXPECT_EQ(image.height, 50);
    image.x = 100;
    image.y = 200;
    image.Draw();
    const auto& v = backend.LastDraw().vertices;
    EXPECT_FLOAT_EQ(v[0].x, 103);
    EXPECT_FLOAT_EQ(v[0].y, 204);
    EXPECT_FLOAT_EQ(v[3].x, 133); // drawn at the trimmed quad's own size
    EXPECT_FLOAT_EQ(v[3].y, 244);
    // Quad 2 has no untrimmed size of its own, so its plain width of 8 is used and not the
    // atlas-wide 100.
    image.SetDrawQuad(2);
    EXPECT_EQ(image.width, 8);
    atlas->quadPreCutSizes.clear(); // without per-quad untrimmed sizes the size stays
    // Quad 3 is 6 wide, so a width of 8 shows that the size of quad 2 was kept although the quad
    // was switched.
    image.SetDrawQuad(3);
    EXPECT_EQ(image.width, 8);
}

TEST_F(ImageTest, WithoutAnAtlasUntrimmedSizeRestoringChangesNothing) {
    // The atlas-wide size is the precondition for restoring; when it is undefined the call leaves
    // even the flag unset.
    plain->preCutSize = MathHelper::UndefinedVector;
    Image image;
    image.InitWithTexture(plain.get());
    image.DoRestoreCutTransparency();
    EXPECT_FALSE(image.restoreCutTransparency);
    EXPECT_EQ(image.width, 64);
}

TEST_F(ImageTest, PointInDrawQuadIncludesTheRightAndBottomEdges) {
    Image image;
    image.InitWithTexture(atlas.get());
    image.x = 10;
    image.y = 10; // quad 0 is 10 x 20
    // The box spans 10 to 20 across and 10 to 30 down, with all four edges counted as inside.
    EXPECT_TRUE(image.PointInDrawQuad(20, 30));
    EXPECT_TRUE(image.PointInDrawQuad(10, 10));
    EXPECT_FALSE(image.PointInDrawQuad(20.01f, 30));
    EXPECT_FALSE(image.PointInDrawQuad(9.99f, 10));
    Image none;
    // An image without a texture contains no point, not even its own origin, which the inclusive
    // edges would otherwise accept.
    EXPECT_FALSE(none.PointInDrawQuad(0, 0));
}

TEST_F(ImageTest, FullColourDrawingTintsWithAllFourComponents) {
    RecordingRenderBackend backend;
    Image image;
    image.InitWithTexture(plain.get());
    image.color = RGBAColor(1, 0, 0, 1);
    image.Draw();
    // Red at full alpha has no effect in the default mode: the tint stays white until
    // drawWithFullColor is set.
    EXPECT_EQ(backend.LastDraw().currentColor, 0xFFFFFFFFu);
    image.drawWithFullColor = true;
    image.Draw();
    EXPECT_EQ(backend.LastDraw().currentColor, 0xFF0000FFu);
    // White is put back after the tinted draw, so the red does not spill over into whatever is
    // drawn next.
    EXPECT_EQ(backend.CurrentColor(), 0xFFFFFFFFu);
}

TEST_F(ImageTest, ResourceHelpersReadQuadSizesAndOffsets) {
    auto image = Image::FromResource("atlas");
    EXPECT_EQ(image->texture, atlas.get());
    EXPECT_FLOAT_EQ(Image::GetQuadSize("atlas", 1).x, 30);
    EXPECT_FLOAT_EQ(Image::GetQuadSize("atlas", 1).y, 40);
    EXPECT_FLOAT_EQ(Image::GetQuadOffset("atlas", 1).x, 3);
    // The centre is the quad's offset plus half its trimmed size, not half the untrimmed frame.
    EXPECT_FLOAT_EQ(Image::GetQuadCenter("atlas", 1).x, 3 + 15);
    EXPECT_FLOAT_EQ(Image::GetQuadCenter("atlas", 1).y, 4 + 20);
    // The result runs from the first quad to the second: offset 0 of quad 0 minus offset 3 of quad
    // 1 gives -3.
    EXPECT_FLOAT_EQ(Image::GetRelativeQuadOffset("atlas", 1, 0).x, -3);
    BaseElement e;
    Image::SetElementPositionWithQuadOffset(&e, "atlas", 1);
    EXPECT_FLOAT_EQ(e.y, 4);
    Image* fromQuad = Image::InitializeFromResource(image.get(), "atlas", 2);
    EXPECT_EQ(fromQuad->drawQuad, 2);
    EXPECT_THROW(Image::FromResource("missing"), std::logic_error);
    EXPECT_FLOAT_EQ(Image::GetQuadSize(*plain, 5).x, 64); // no quads: the whole image
}

// ---- frame animations ----

TEST_F(ImageTest, FindingAMissingTextureAnswersNoneLogsOnceAndAsksTheSourceOnce) {
    Vinesnap::Testing::LogCapture logs;
    int asked = 0;
    // Replaces the fixture's source with one that counts its calls and throws for unknown names,
    // so a failed lookup is tested through an exception as well as through null.
    Image::SetTextureSource([&](std::string_view name) -> Texture2D* {
        ++asked;
        if (name == "atlas") {
            return atlas.get();
        }
        throw std::runtime_error("no such texture");
    });

    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Image::FindTextureForResource("atlas"), atlas.get());
        EXPECT_EQ(Image::FindTextureForResource("obj_fzw_chain"), nullptr);
    }

    // Three requests for the atlas plus one for the missing name make 4. Remembering the miss
    // keeps a lookup repeated every frame from throwing and logging each time.
    EXPECT_EQ(asked, 4) << "a found texture is asked for every time, a missing one once";
    EXPECT_EQ(logs.Count("MissingTexture"), 1u);
    // The strict lookup still throws for a name already remembered as missing; only
    // FindTextureForResource answers with null.
    EXPECT_THROW(Image::TextureForResource("obj_fzw_chain"), std::runtime_error);
    // Installing a source must forget the remembered misses, or a name that has since become
    // available would stay null.
    Image::SetTextureSource([&](std::string_view) { return atlas.get(); });
    EXPECT_EQ(Image::FindTextureForResource("obj_fzw_chain"), atlas.get()) << "a new source is asked afresh";
}

TEST_F(ImageTest, AReplayingFrameAnimationHoldsItsLastFrameAFullDelay) {
    Animation animation;
    animation.InitWithTexture(atlas.get());
    // Three quads, 1 to 3, at 0.1 s each. Replay adds a fourth key that repeats quad 3 at 0.3 s;
    // without it the pass would end at 0.2 s, the moment the last quad appears.
    animation.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::LoopReplay, 3, 1, 3);
    Timeline* timeline = animation.GetTimeline(0);
    ASSERT_NE(timeline, nullptr);
    const Track* track = timeline->GetTrack(Track::TrackAction);
    ASSERT_EQ(track->keyFramesCount, 4);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        // Each key frame holds an action whose parameter is the quad to show.
        frames.push_back(track->keyFrames[static_cast<std::size_t>(i)].value.action.actions.at(0).data.param);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 3}));
    animation.PlayTimeline(0);
    EXPECT_NEAR(timeline->length, 0.3f, 1e-6f);
    EXPECT_EQ(animation.drawQuad, 1);
    animation.Update(0.1f);
    EXPECT_EQ(animation.drawQuad, 2);
    animation.Update(0.1f);
    EXPECT_EQ(animation.drawQuad, 3);
    animation.Update(0.05f);
    EXPECT_EQ(animation.drawQuad, 3);
    // Wrapping the time does not apply the first key in the same update, so quad 3 is still
    // showing; the restart comes with the next one.
    animation.Update(0.06f); // 0.31 s: the pass is over, the time wraps to 0.01
    EXPECT_EQ(animation.drawQuad, 3);
    animation.Update(0.016f); // and the ended track starts over
    EXPECT_EQ(animation.drawQuad, 1);
    EXPECT_EQ(timeline->state, Timeline::StatePlaying);
}

TEST_F(ImageTest, AOnceOnlyFrameAnimationEndsOnItsLastFrame) {
    Animation animation;
    animation.InitWithTexture(atlas.get());
    const std::array<int, 2> frames{3, 2};
    // The listed quads follow one opening frame, so quad 3 shows at 0.1 s and quad 2 at 0.2 s. No
    // hold key is added without a loop, and the timeline stops as soon as quad 2 appears.
    animation.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(4, 0.1f, Timeline::LoopNone, 3, 0, 0, frames);
    animation.PlayTimeline(4);
    animation.Update(0.1f);
    EXPECT_EQ(animation.drawQuad, 3);
    animation.Update(0.1f);
    EXPECT_EQ(animation.drawQuad, 2);
    EXPECT_EQ(animation.GetTimeline(4)->state, Timeline::StateStopped);
    // A list shorter than the count gives fewer frames.
    animation.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(5, 0.1f, Timeline::LoopNone, 9, 0, 0, frames);
    // A count of 9 cannot read past the list: one opening frame plus two listed quads gives 3
    // keys.
    EXPECT_EQ(animation.GetTimeline(5)->GetTrack(Track::TrackAction)->keyFramesCount, 3);
}

TEST_F(ImageTest, AnAnimationCanSwitchToAnotherAtItsEnd) {
    Animation animation;
    animation.InitWithTexture(atlas.get());
    animation.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::LoopNone, 2, 0, 1);
    animation.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.1f, Timeline::LoopReplay, 2, 2, 3);
    // Animation 1 takes over 0.1 s after animation 0 reaches its last frame. That frame shows at
    // 0.1 s, so the switch falls at 0.2 s.
    animation.SwitchToAnimationatEndOfAnimationDelay(1, 0, 0.1f);
    animation.SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", &animation, 0, 0, 0, 1);
    // Index 7 lies past the two frames of animation 1, and the call must pass without disturbing
    // the action set at index 0.
    animation.SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", &animation, 0, 0, 7, 1);
    animation.PlayTimeline(0);
    animation.Update(0.1f);
    EXPECT_EQ(animation.drawQuad, 1);
    animation.Update(0.1f);
    EXPECT_EQ(animation.currentTimelineIndex, 1);
    // The first key of the new animation is applied within the switching update, so its quad and
    // its added visibility action both take effect at once.
    EXPECT_EQ(animation.drawQuad, 2);
    EXPECT_FALSE(animation.visible);
}

// ---- the pool of one-shot effects ----

TEST_F(ImageTest, APoolRemovesAFinishedEffectAtItsNextUpdate) {
    AnimationsPool pool;
    auto effect = std::make_unique<Animation>();
    // The raw pointer stays usable after the move because the pool keeps the same object alive,
    // until the update that removes it.
    Animation* raw = effect.get();
    raw->InitWithTexture(atlas.get());
    raw->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::LoopNone, 2, 0, 1);
    // The pool learns that an effect is over only through this delegate link.
    raw->GetTimeline(0)->delegate = &pool;
    pool.AddChild(std::move(effect));
    raw->PlayTimeline(0);
    pool.Update(0.1f); // the effect finishes during this update
    // Removal waits because the pool is still updating its children here; destroying the effect
    // now would free an object whose own Update is running.
    EXPECT_EQ(pool.ChildsCount(), 1);
    EXPECT_EQ(pool.PendingRemovals(), 1u);
    pool.Update(0.016f);
    EXPECT_EQ(pool.ChildsCount(), 0);

    // A timeline of an element that is not in the pool is ignored.
    Animation stranger;
    stranger.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::LoopNone, 1, 0, 0);
    pool.TimelineFinished(stranger.GetTimeline(0));
    EXPECT_EQ(pool.PendingRemovals(), 0u);
}

TEST_F(ImageTest, APoolLeavesAQueuedChildAloneWhenSomeoneElseTookIt) {
    AnimationsPool pool;
    auto first = std::make_unique<BaseElement>();
    BaseElement* raw = first.get();
    auto timeline = std::make_unique<Timeline>(1);
    Timeline* t = timeline.get();
    raw->AddTimelinewithID(std::move(timeline), 0);
    pool.AddChild(std::move(first));
    // Reports the end by hand, which queues the element without having to play anything.
    pool.TimelineFinished(t);
    // The caller now owns the queued element and id 0 is free, so the next child gets that id.
    // Removing by id alone would then hit the wrong child.
    std::unique_ptr<BaseElement> taken = pool.DetachChildWithID(0);
    auto other = std::make_unique<BaseElement>();
    BaseElement* otherRaw = other.get();
    pool.AddChild(std::move(other));
    pool.Update(0.016f);
    EXPECT_EQ(pool.GetChild(0), otherRaw);

    // Queued, then destroyed by its owner, and a newcomer (which may reuse its memory) takes its id.
    auto timelineOfOther = std::make_unique<Timeline>(1);
    Timeline* otherTimeline = timelineOfOther.get();
    otherRaw->AddTimelinewithID(std::move(timelineOfOther), 0);
    pool.TimelineFinished(otherTimeline);
    // A count of one also shows that the entry for the detached child was dropped by the update
    // above.
    ASSERT_EQ(pool.PendingRemovals(), 1u);
    pool.RemoveChildWithID(0);
    auto newcomer = std::make_unique<BaseElement>();
    BaseElement* newcomerRaw = newcomer.get();
    pool.AddChild(std::move(newcomer));
    // Neither the id nor the address proves identity here, since the newcomer may share both with
    // the destroyed child; the queued entry must end with the child it was made for.
    pool.Update(0.016f);
    EXPECT_EQ(pool.GetChild(0), newcomerRaw);
}
