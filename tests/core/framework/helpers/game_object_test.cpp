/*
 * Tests a textured game object: where its box lies, how hit tests treat edges and rotation, and
 * how an attached mover drives it. The fixture loads one 100 x 60 picture from a fake asset
 * platform, and most tests place objects so that their edges meet or just miss. Mover tests parse
 * a small XML element and then step the object with Update, which copies the mover's progress into
 * position and rotation.
 */
#include "core/framework/helpers/game_object.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::GameObject;
using Vinesnap::Framework::Helpers::Mover;
using Vinesnap::Framework::Visual::Texture2D;
using Vinesnap::Testing::FakeAssetPlatform;

namespace {

class GameObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The physics flags are process-wide and affect how mover speeds are scaled, so they are
        // cleared before and after each test.
        ActivePhysicsConstants::ClearFlags();
        assets.AddImage("images/box", 100, 60);
        texture = assets.LoadTexture("images/box");
    }
    void TearDown() override { ActivePhysicsConstants::ClearFlags(); }

    std::unique_ptr<GameObject> MakeObject(float x, float y) {
        auto object = std::make_unique<GameObject>();
        object->InitWithTexture(texture.get());
        object->x = x;
        object->y = y;
        // Has to come after x and y are set, because drawX and drawY are derived from them: 200 -
        // 100 / 2 = 150 and 100 - 60 / 2 = 70.
        object->CalculateTopLeft();
        return object;
    }

    // The returned node points into the document, so the caller owns the document and must keep it
    // alive while using the node.
    static pugi::xml_node Element(pugi::xml_document& document, const char* xml) {
        document.load_string(xml);
        return document.first_child();
    }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> texture;
};

TEST_F(GameObjectTest, BoxIsTheWholePictureAndTheObjectIsCentredOnItsPosition) {
    auto object = MakeObject(200.0f, 100.0f);
    EXPECT_EQ(object->boundingBox.width, 100.0f);
    EXPECT_EQ(object->boundingBox.height, 60.0f);
    EXPECT_EQ(object->drawX, 150.0f);
    EXPECT_EQ(object->drawY, 70.0f);
    EXPECT_FALSE(object->isRotated);
}

// The box covers x 150 to 250 and y 70 to 130. A point at x 250 or y 130 is outside, yet a
// rectangle that shares only the corner (250, 130) still counts as inside.
TEST_F(GameObjectTest, PointInsideCountsTheLeftAndTopEdgesOnly) {
    auto object = MakeObject(200.0f, 100.0f);
    EXPECT_TRUE(GameObject::PointInObject(Vector(150.0f, 70.0f), *object));
    EXPECT_FALSE(GameObject::PointInObject(Vector(250.0f, 100.0f), *object));
    EXPECT_FALSE(GameObject::PointInObject(Vector(200.0f, 130.0f), *object));
    EXPECT_TRUE(GameObject::RectInObject(250.0f, 130.0f, 300.0f, 200.0f, *object));
}

// The first box ends at x 250. The second starts there and touches it; the third starts at 251 and
// misses.
TEST_F(GameObjectTest, TouchingBoxesIntersect) {
    auto a = MakeObject(200.0f, 100.0f);
    auto b = MakeObject(300.0f, 100.0f);
    auto c = MakeObject(301.0f, 100.0f);
    EXPECT_TRUE(GameObject::ObjectsIntersect(*a, *b));
    EXPECT_FALSE(GameObject::ObjectsIntersect(*a, *c));
}

TEST_F(GameObjectTest, RotatedBoxTurnsAboutThePictureCentre) {
    auto a = MakeObject(200.0f, 100.0f);
    a->RotateWithBB(90.0f);
    EXPECT_TRUE(a->isRotated);
    EXPECT_EQ(a->rotation, 90.0f);
    // Upright, the 100 x 60 box is 60 wide and 100 tall about the same centre (50, 30).
    EXPECT_NEAR(a->rotatedBox.tlX, 80.0f, 0.5f);
    EXPECT_NEAR(a->rotatedBox.tlY, -20.0f, 0.5f);
    auto below = MakeObject(200.0f, 175.0f); // its box starts at y 145, the turned box ends at 150
    EXPECT_TRUE(GameObject::ObjectsIntersectRotatedWithUnrotated(*a, *below));
    EXPECT_FALSE(GameObject::ObjectsIntersect(*a, *MakeObject(200.0f, 200.0f)));
    auto right = MakeObject(290.0f, 100.0f); // its box starts at x 240, the turned box ends at 230
    EXPECT_FALSE(GameObject::ObjectsIntersectRotatedWithUnrotated(*a, *right));
    // ObjectsIntersect works on the upright boxes even for a turned object. The upright box
    // reaches x 250 and meets the one starting at 240, although the turned box stops at 230.
    EXPECT_TRUE(GameObject::ObjectsIntersect(*a, *right));
}

TEST_F(GameObjectTest, MoverCarriesTheObjectUnlessHeld) {
    pugi::xml_document document;
    auto object = MakeObject(200.0f, 100.0f);
    ASSERT_NE(object->ParseMover(Element(document, R"(<grab path="10,0" moveSpeed="10" angle="30"/>)")), nullptr);
    EXPECT_EQ(object->rotation, 30.0f);
    object->Update(0.1f);
    // 10 x 3.3 = 33 units per second.
    EXPECT_NEAR(object->x, 203.3f, 1e-3);
    // Passing true holds the mover, so this step adds nothing. The hold stays set until false is
    // passed, after which the next 3.3 units are added.
    object->Update(0.1f, true);
    EXPECT_NEAR(object->x, 203.3f, 1e-3);
    EXPECT_TRUE(object->holdMover);
    object->Update(0.1f, false);
    EXPECT_NEAR(object->x, 206.6f, 1e-3);
}

TEST_F(GameObjectTest, RotatingMoverTurnsTheBoxOfARotatedObject) {
    pugi::xml_document document;
    auto object = MakeObject(200.0f, 100.0f);
    object->ParseMover(Element(document, R"(<grab path="RC30" rotateSpeed="90"/>)"));
    ASSERT_NE(object->GetMover(), nullptr);
    // Turning by 0 gives the object a rotated box before it moves. One second at 90 degrees per
    // second must then turn that box too, bringing its corner to x 80 as a direct quarter turn
    // does.
    object->RotateWithBB(0.0f);
    object->Update(1.0f);
    EXPECT_NEAR(object->rotation, 90.0f, 1e-3);
    EXPECT_NEAR(object->rotatedBox.tlX, 80.0f, 0.5f);
}

TEST_F(GameObjectTest, ObjectWithoutAPathHasNoMoverAndDoesNotTurn) {
    pugi::xml_document document;
    auto object = MakeObject(200.0f, 100.0f);
    EXPECT_EQ(object->ParseMover(Element(document, R"(<grab rotateSpeed="90"/>)")), nullptr);
    object->Update(1.0f);
    EXPECT_EQ(object->rotation, 0.0f);
    EXPECT_EQ(object->x, 200.0f);
}

TEST_F(GameObjectTest, SetMoverHandsBackTheOldOne) {
    auto object = MakeObject(0.0f, 0.0f);
    auto first = Mover::FromPath("10,0", 10.0f, 0.0f, Vector(0.0f, 0.0f), 0.0f);
    // Kept only to compare addresses. SetMover takes ownership of the new mover and returns the
    // previous one, or null when there was none.
    Mover* kept = first.get();
    EXPECT_EQ(object->SetMover(std::move(first)), nullptr);
    auto old = object->SetMover(Mover::FromPath("0,10", 10.0f, 0.0f, Vector(0.0f, 0.0f), 0.0f));
    EXPECT_EQ(old.get(), kept);
    object->Dispose();
    EXPECT_EQ(object->GetMover(), nullptr);
    EXPECT_EQ(object->texture, nullptr);
}

} // namespace
