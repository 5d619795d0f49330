/*
 * Checks how a grab element becomes a hook: which body its rope ends at, whether it starts with a
 * rope, and what the gun, chain, sticker, lantern and bee attributes change. Lookup tests load a
 * level, may append bodies with AddBody, and ask the scene for the rope end of a single parsed
 * element through EndOf, which adds no hook. The other tests load the hook as part of a level and
 * inspect it through OnlyGrab. Bodies must be added after Show and their order counts, since a
 * bulb lookup can fall back to the last one.
 */
#include "core/game/scene/scene_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/pollen_drawer.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/split_candy_state.hpp"
#include "core/game/scene/level_limits.hpp"

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Physics::ConstrainedPoint;
using Testing::SceneTest;

// Lookups only ask whether a candy-like body wraps an axe, a bomb or a bulb; they never look into
// one, so a stand-in address serves until those objects exist.
alignas(std::max_align_t) unsigned char wrappedObject[1];

class HookLoaderTest : public SceneTest {
protected:
    // A candy-like body appended to the level's candies.
    CandyContext& AddBody(float x, std::string_view kind, std::string number) {
        // The x given here is used as it is, without the scaling by 3 that level elements get.
        auto point = std::make_unique<ConstrainedPoint>();
        point->pos = Framework::Core::Vector(x, 0.0f);
        auto body = std::make_unique<CandyBody>(std::move(point));
        // A bulb is handed to the constructor, while a bomb or an axe is set on the finished
        // candy. For a plain candy the number is dropped.
        LightBulb* bulb = kind == "bulb" ? reinterpret_cast<LightBulb*>(wrappedObject) : nullptr;
        auto candy = std::make_unique<CandyContext>(std::move(body), bulb);
        if (kind == "bomb") {
            candy->bomb = reinterpret_cast<Bomb*>(wrappedObject);
            candy->bombNumber = std::move(number);
        } else if (kind == "axe") {
            candy->axe = reinterpret_cast<Axe*>(wrappedObject);
            candy->axeNumber = std::move(number);
        } else if (kind == "bulb") {
            candy->IsLightEmitter = true;
            candy->lightNumber = std::move(number);
        }
        scene->Candies.push_back(std::move(candy));
        // The list holds pointers, so this reference stays good when later bodies make the list
        // grow.
        return *scene->Candies.back();
    }

    // The parsed document is gone when this returns; the result points to a body of the scene and
    // lasts as long as that body.
    ConstrainedPoint* EndOf(const std::string& grab) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(grab.c_str()));
        return scene->ResolveGrabRopeEnd(GrabRecord::Read(document.document_element(), LevelTransform{}));
    }

    // Uses at(), so a level that loaded no hook throws here instead of reading past the end. It
    // does not check that there is only one.
    Grab& OnlyGrab() { return *scene->Grabs.at(0); }
};

TEST_F(HookLoaderTest, RopeEndIsTheFirstOfBulbBombAxeCandyHalfAndMainCandy) {
    Show(Level(R"(<candy candyNumber="main"/><candy x="1" candyNumber="C2"/>)"));
    ConstrainedPoint* main = Candy(0).WholeBody()->Point;
    ConstrainedPoint* candy = Candy(1).WholeBody()->Point;
    // The blanks and capital are deliberate: the lookup for b1 below must still find this bomb.
    ConstrainedPoint* bombPoint = AddBody(10, "bomb", " B1 ").WholeBody()->Point;
    ConstrainedPoint* axePoint = AddBody(20, "axe", "a1").WholeBody()->Point;
    ConstrainedPoint* firstBulb = AddBody(30, "bulb", "L1").WholeBody()->Point;
    ConstrainedPoint* lastBulb = AddBody(40, "bulb", "L2").WholeBody()->Point;
    // This bomb and the axe after it carry the candy's own number, so a grab that names only the
    // candy can still lead to them when bombed or axed is set.
    ConstrainedPoint* candysBomb = AddBody(50, "bomb", "c2").WholeBody()->Point;
    ConstrainedPoint* candysAxe = AddBody(60, "axe", "c2").WholeBody()->Point;

    struct Case {
        const char* grab;
        ConstrainedPoint* end;
    };
    // A bomb number counts only together with bombed, but an axe number works without axed. A
    // number that finds no axe falls through to the candy, and one that finds no candy to the main
    // candy. With bindBulb, an unknown or absent bulb number gives the last bulb, and the bulb
    // wins over a matching candy number.
    const Case cases[] = {
        {R"(<grab/>)", main},
        {R"(<grab candyNumber=" c2 "/>)", candy},
        {R"(<grab candyNumber="nobody"/>)", main},
        {R"(<grab bombNumber="b1" bombed="true"/>)", bombPoint},
        {R"(<grab bombNumber="b1"/>)", main},
        {R"(<grab candyNumber="c2" bombed="1"/>)", candysBomb},
        {R"(<grab axeNumber="A1" candyNumber="c2"/>)", axePoint},
        {R"(<grab candyNumber="c2" axed="true"/>)", candysAxe},
        {R"(<grab axeNumber="none" candyNumber="c2"/>)", candy},
        {R"(<grab bindBulb="true" bulbNumber="l1" candyNumber="c2"/>)", firstBulb},
        {R"(<grab bindBulb="true" bulbNumber="L9"/>)", lastBulb},
        {R"(<grab bindBulb="true"/>)", lastBulb},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndOf(c.grab), c.end) << c.grab;
    }
}

TEST_F(HookLoaderTest, RopeEndOfASplitCandyIsTheHalfThePartNames) {
    Show(Level(R"(<gameDesign twoParts="true"/><candyL x="10"/><candyR x="20"/>)"));
    const SplitCandyState* split = Candy(0).Lifecycle.Split();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(EndOf(R"(<grab part="L"/>)"), split->first.Body()->Point);
    // Unlike the numbers, the part is matched with its case: a small l gives the second half, just
    // as no part does.
    EXPECT_EQ(EndOf(R"(<grab part="l"/>)"), split->second.Body()->Point);
    EXPECT_EQ(EndOf(R"(<grab/>)"), split->second.Body()->Point);
    EXPECT_EQ(EndOf(R"(<grab bindBulb="true"/>)"), split->second.Body()->Point) << "no bulb in the level";
}

TEST_F(HookLoaderTest, OnlyARadiusOfMinusOneGivesARopeFromTheStart) {
    Show(Level(R"(<candy x="100" y="300"/>)", R"(<grab x="100" y="100"/>)"));
    ASSERT_NE(OnlyGrab().AutoRadius(), nullptr);
    // With no radius attribute the hook still gets a catching radius, of 0, and no rope.
    EXPECT_EQ(OnlyGrab().AutoRadius()->radius, 0.0f);
    EXPECT_EQ(OnlyGrab().Rope(), nullptr);

    Show(Level(R"(<candy x="100" y="300"/>)", R"(<grab x="100" y="100" radius="-1" length="100"/>)"));
    Bungee* rope = OnlyGrab().Rope();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->tail, Candy(0).WholeBody()->Point);
    EXPECT_TRUE(rope->head->IsPinned());
    // The hook's y of 100 times 3. The rope's head sits at the hook and its tail is the candy's
    // own point, not a copy.
    EXPECT_EQ(rope->head->pos.y, 300.0f);
    ASSERT_EQ(scene->Ropes.Entries.size(), 1u);
    EXPECT_EQ(scene->Ropes.Entries[0].Grab, &OnlyGrab());
    // 300 / 105 + 2 is about 4.86, so four or five points pass.
    EXPECT_NEAR(static_cast<float>(rope->PointCount()), 300.0f / 105.0f + 2.0f, 1.0f) << "length x3 in links";
}

TEST_F(HookLoaderTest, GunIgnoresTheRadiusAndAimsItsBarrelAtTheCandy) {
    // The radius of -1 would give an ordinary hook a rope from the start; with gun set it must
    // not.
    Show(Level(R"(<candy x="100" y="300"/>)", R"(<grab x="100" y="100" gun="true" radius="-1"/>)"));
    GunSource* gun = OnlyGrab().Gun();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(OnlyGrab().Rope(), nullptr);
    ASSERT_NE(gun->barrelImage, nullptr);
    EXPECT_FLOAT_EQ(gun->barrelImage->rotation, GunSource::AimAngle(OnlyGrab().Position(), CandyPosition(0)));
}

TEST_F(HookLoaderTest, ChainsKickedStickersAndLanterns) {
    // One attribute, breakable="false", sets both chain and axeOnly, while kicked decides whether
    // the mount holds and the head is pinned.
    Show(Level(R"(<candy/>)", R"(<grab radius="-1" length="50" breakable="false" kickable="true" kicked="true"/>)"));
    ASSERT_NE(OnlyGrab().Rope(), nullptr);
    EXPECT_TRUE(OnlyGrab().Rope()->chain);
    EXPECT_TRUE(OnlyGrab().Rope()->axeOnly);
    EXPECT_TRUE(OnlyGrab().IsChainAnchor());
    ASSERT_NE(OnlyGrab().mount, nullptr);
    EXPECT_FALSE(OnlyGrab().mount->IsMounted);
    EXPECT_FALSE(OnlyGrab().Rope()->head->IsPinned()) << "a kicked sticker lets the rope's head go";

    // The lantern is written after the hook, so the missing rope does not depend on the lantern
    // coming first.
    Show(Level(R"(<candy/>)", R"(<grab radius="-1" length="50"/><lantern candyCaptured="true"/>)"));
    EXPECT_TRUE(Candy(0).Lifecycle.Attachments.InLantern);
    EXPECT_EQ(OnlyGrab().Rope(), nullptr) << "a candy in a lantern hangs from nothing";
}

TEST_F(HookLoaderTest, BeeHooksLayPollenAlongTheirPathUnlessItIsHidden) {
    Show(Level("", R"(<grab x="100" y="100" path="100,0,100,100" moveSpeed="10"/>)"));
    ASSERT_NE(OnlyGrab().GetMover(), nullptr);
    EXPECT_NE(OnlyGrab().bee, nullptr);
    EXPECT_TRUE(std::holds_alternative<PathMotion>(OnlyGrab().anchorMotion));
    EXPECT_GT(scene->PollenTrails->Count(), 0);

    // Hiding the path drops the pollen but keeps the bee. The count of 0 also shows that the trail
    // of the level before is not carried over.
    Show(Level("", R"(<grab x="100" y="100" path="100,0" hidePath="true"/>)"));
    EXPECT_NE(OnlyGrab().bee, nullptr);
    EXPECT_EQ(scene->PollenTrails->Count(), 0);
}

TEST_F(HookLoaderTest, EndlessBeePathsStopAtTheLevelsPollenLimit) {
    std::string path;
    // Builds 99 points that jump between 300000 and 0, so each leg is long enough to ask for a
    // huge number of dots. Two hooks use the path because the limit is for the whole level.
    for (int i = 0; i < 99; ++i) {
        path += i % 2 == 0 ? "300000,0," : "0,0,";
    }
    Show(Level("", "<grab path=\"" + path + "\"/><grab path=\"" + path + "\"/>"));
    EXPECT_LE(scene->PollenTrails->Count(), LevelLimits::MaxPollenDots);
    // At least one warning, as each of the two hooks may run into the limit.
    EXPECT_GE(logs.Count("PollenLimit"), 1u);
}

} // namespace
} // namespace Vinesnap::GameMain
