#include "core/framework/helpers/object_overlap.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Core::Quad2D;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::ObjectOverlap;

TEST(ObjectOverlapTest, BoxesOverlapWhenTheyTouch) {
    const Rectangle a(0, 0, 10, 10);
    EXPECT_TRUE(ObjectOverlap::BoxesIntersect(a, Rectangle(10, 0, 5, 5)));
    EXPECT_TRUE(ObjectOverlap::BoxesIntersect(a, Rectangle(5, 5, 1, 1)));
    EXPECT_FALSE(ObjectOverlap::BoxesIntersect(a, Rectangle(10.5f, 0, 5, 5)));
    EXPECT_FALSE(ObjectOverlap::BoxesIntersect(a, Rectangle(0, -6, 5, 5)));
}

TEST(ObjectOverlapTest, PointsOnTheRightAndBottomEdgesAreOutside) {
    const Rectangle box(10, 10, 20, 20);
    EXPECT_TRUE(ObjectOverlap::PointInBox(Vector(10, 10), box));
    EXPECT_FALSE(ObjectOverlap::PointInBox(Vector(30, 15), box));
    EXPECT_FALSE(ObjectOverlap::PointInBox(Vector(15, 30), box));
    EXPECT_TRUE(ObjectOverlap::RectInBox(30, 30, 40, 40, box)); // sharing a corner counts
    EXPECT_FALSE(ObjectOverlap::RectInBox(31, 0, 40, 40, box));
}

TEST(ObjectOverlapTest, ARotatedBoxIsTestedByItsCornersNotItsBounds) {
    // A 20 x 20 square turned by 45 degrees about its centre (10, 10), placed with its corner at
    // (100, 100): a diamond reaching from 85.86 to 114.14 on both axes.
    const float r = 14.142136f;
    Quad2D diamond;
    diamond.tlX = 10, diamond.tlY = 10 - r;
    diamond.trX = 10 + r, diamond.trY = 10;
    diamond.brX = 10, diamond.brY = 10 + r;
    diamond.blX = 10 - r, diamond.blY = 10;
    const Vector corner(100, 100);
    EXPECT_TRUE(ObjectOverlap::RotatedBoxIntersectsBox(diamond, corner, Rectangle(105, 105, 10, 10)));
    // Inside the diamond's bounds but beyond its edge near the bounds' corner.
    EXPECT_FALSE(ObjectOverlap::RotatedBoxIntersectsBox(diamond, corner, Rectangle(119, 119, 10, 10)));
    EXPECT_FALSE(ObjectOverlap::RotatedBoxIntersectsBox(diamond, corner, Rectangle(200, 200, 10, 10)));
}
