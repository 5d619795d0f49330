#include "core/game/objects/spider_rider.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/game/hook_fixture.hpp"

#include <vector>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::SpiderRider;
using Vinesnap::GameMain::SpiderState;

namespace {

class SpiderRiderTest : public Vinesnap::Testing::HookTest {
protected:
    void SetUp() override {
        HookTest::SetUp();
        hook = MakeHook(GrabAxisRequest{});
        hook->SetSpider();
        spider = hook->spider.get();
        ASSERT_NE(spider, nullptr);
        ASSERT_NE(spider->Image(), nullptr);
    }

    // Steps the hook (which animates the spider's picture) and the spider, and draws the rope,
    // whose drawn curve the spider walks, until it finishes.
    int CrawlToTheEnd() {
        int steps = 0;
        while (!spider->finished && steps < 2000) {
            hook->Rope()->Draw();
            hook->Update(0.016f);
            spider->Update(*hook, 0.016f);
            ++steps;
        }
        return steps;
    }

    std::unique_ptr<Vinesnap::GameMain::Grab> hook;
    SpiderRider* spider = nullptr;
};

TEST_F(SpiderRiderTest, ArmsWhenTheHookGetsARopeAndSetsOffOnTheNextUpdate) {
    EXPECT_EQ(spider->state, SpiderState::Idle);
    GiveRope(*hook, 405.0f);
    EXPECT_EQ(spider->state, SpiderState::Armed);
    spider->Arm(false);
    EXPECT_EQ(spider->state, SpiderState::Idle);
    spider->Arm(true);
    spider->Update(*hook, 0.016f);
    EXPECT_EQ(spider->state, SpiderState::Crawling);
    EXPECT_EQ(services.sounds, std::vector<std::string>{"spider_activate"});
    EXPECT_EQ(spider->Image()->currentTimelineIndex, 0);
    // Disarming does not stop a crawling spider.
    spider->Arm(false);
    EXPECT_EQ(spider->state, SpiderState::Crawling);
}

TEST_F(SpiderRiderTest, CrawlsDownTheDrawnRopeAndFinishesPastItsEnd) {
    candy.pos = Vector(500.0f, 605.0f);
    GiveRope(*hook, 405.0f);
    const int steps = CrawlToTheEnd();
    ASSERT_TRUE(spider->finished);
    // The activation animation (about 0.75 s), then the 16 drawn segments of the 5-point rope (4
    // samples per segment), each about 26 long but counted as 2/3 of a link (70): 1120 units at
    // 117 per second.
    const float walk = 16.0f * 70.0f / (117.0f * 0.016f);
    EXPECT_GT(steps, static_cast<int>(walk) + 30);
    EXPECT_LT(steps, static_cast<int>(walk) + 60);
    // Straight down the rope, head first.
    EXPECT_NEAR(spider->Image()->rotation, 90.0f + 270.0f, 0.1f);
    EXPECT_NEAR(spider->Image()->x, 500.0f, 0.1f);
    EXPECT_GT(spider->Image()->y, 550.0f);
}

TEST_F(SpiderRiderTest, PictureIsAHiddenChildOfTheHookThatAnimatesOnAfterTheSpiderIsBusted) {
    ASSERT_EQ(spider->Image()->parent, hook.get());
    EXPECT_FALSE(spider->Image()->visible) << "the hook never draws it; the scene does";
    GiveRope(*hook, 405.0f);
    spider->Update(*hook, 0.016f);
    hook->OnRopeCut(false);
    ASSERT_EQ(spider->state, SpiderState::Busted);
    const int frame = spider->Image()->drawQuad;
    for (int step = 0; step < 10; ++step) {
        hook->Update(0.016f);
    }
    EXPECT_NE(spider->Image()->drawQuad, frame);
}

TEST_F(SpiderRiderTest, WaitsOnARopeNeverDrawn) {
    GiveRope(*hook, 405.0f);
    for (int step = 0; step < 500; ++step) {
        spider->Update(*hook, 0.016f);
    }
    EXPECT_FALSE(spider->finished);
    EXPECT_EQ(spider->state, SpiderState::Crawling);
}

TEST_F(SpiderRiderTest, CuttingTheRopeBustsAnArmedOrCrawlingSpiderForGood) {
    hook->OnRopeCut(false);
    EXPECT_EQ(spider->state, SpiderState::Idle);
    GiveRope(*hook, 405.0f);
    hook->OnRopeCut(false);
    EXPECT_EQ(spider->state, SpiderState::Busted);
    spider->Arm(true);
    EXPECT_EQ(spider->state, SpiderState::Busted);
}

} // namespace
