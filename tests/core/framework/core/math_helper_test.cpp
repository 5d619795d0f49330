/*
 * Pins the numeric behaviour of MathHelper: table-based trigonometry, vector operations, the
 * shared random generator, angle folding, geometric hit tests and SHA-256 over text. Many cases
 * sit on an edge, such as NaN, infinity, a shared border or an empty range, because callers see
 * the exact answer there. Results that come straight from a table or a fold are compared exactly,
 * the others with a tolerance. The random tests share one static generator and therefore seed it
 * themselves.
 */
#include "core/framework/core/math_helper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Entry i holds the sine and cosine of i * 2 pi / 1024, so 256 is a quarter turn. Hexadecimal
// literals fix each value to the bit. The cosine at 256 is about -4.4e-8 and not 0 because pi/2
// rounded to float lies slightly above the true value.
TEST(MathHelperTrigTest, TablesHoldSingleprecisionValuesOfTheQuantisedAngles) {
    struct Case {
        int index;
        float sine;
        float cosine;
    };
    const Case cases[] = {
        {0, 0.0f, 1.0f},
        {1, 0x1.921f1p-8f, 0x1.fffd88p-1f},
        {128, 0x1.6a09e6p-1f, 0x1.6a09e6p-1f},
        {256, 1.0f, -0x1.777a5cp-25f},
        {512, -0x1.777a5cp-24f, -1.0f},
        {768, -1.0f, 0x1.99bc5cp-27f},
        {1023, -0x1.921c6cp-8f, 0x1.fffd88p-1f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::SinTableEntry(c.index), c.sine) << c.index;
        EXPECT_EQ(MathHelper::CosTableEntry(c.index), c.cosine) << c.index;
    }
}

// An angle is scaled by 1024 / (2 pi), about 162.97 entries per radian, cut to an integer and
// masked with 1023. A full turn gives 1024, which masks to 0. The saturated index 2^31 - 1 has its
// low ten bits set and gives 1023, while -2^31 has them clear and gives 0.
TEST(MathHelperTrigTest, AnglesTruncateTowardZeroAndWrapThroughTheMask) {
    struct Case {
        float angle;
        int entry;
    };
    const Case cases[] = {
        {0.0f, 0},       {1.5707964f, 256}, // pi/2 lands exactly on entry 256
        {-0.001f, 0},                       // -0.16 truncates to 0
        {-0.01f, 1023},                     // -1.6 truncates to -1, masked to 1023
        {6.2831855f, 0},                    // a full turn
        {1e10f, 1023},                      // index saturates at 2^31 - 1
        {-1e10f, 0},                        // and at -2^31 below
        {NaN, 0},        {std::numeric_limits<float>::infinity(), 1023},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::FmSin(c.angle), MathHelper::SinTableEntry(c.entry)) << c.angle;
        EXPECT_EQ(MathHelper::FmCos(c.angle), MathHelper::CosTableEntry(c.entry)) << c.angle;
    }
}

// Compares one value from before and after a second FmInit, so repeated initialisation must
// rebuild identical entries.
TEST(MathHelperTrigTest, FmInitCanRunAgainWithoutChangingTheTables) {
    const float before = MathHelper::FmSin(1.0f);
    MathHelper::FmInit();
    EXPECT_EQ(MathHelper::FmSin(1.0f), before);
}

TEST(MathHelperVectorTest, RotationUsesTheTableValues) {
    const Vector r = MathHelper::VectRotate(Vector(10.0f, 0.0f), 1.5707964f);
    // The x result is a tiny negative number and not 0, since the table's cosine at 256 is not
    // exactly 0; comparing with the table entry keeps the check exact.
    EXPECT_EQ(r.x, 10.0f * MathHelper::CosTableEntry(256));
    EXPECT_EQ(r.y, 10.0f);
    // The offset from the centre (10, 5) is (2, 0); a quarter turn makes it (0, 2), and adding the
    // centre back gives (10, 7).
    const Vector around = MathHelper::VectRotateAround(Vector(12.0f, 5.0f), 1.5707964f, 10.0f, 5.0f);
    EXPECT_FLOAT_EQ(around.x, 10.0f);
    EXPECT_FLOAT_EQ(around.y, 7.0f);
}

// For (-1, -1) the quotient y / x is 1, the same as for (1, 1), so VectAngle answers pi/4.
// VectAngleNormalized takes both signs into account and answers -3 pi/4.
TEST(MathHelperVectorTest, AngleLosesTheQuadrantWhileNormalizedAngleKeepsIt) {
    const Vector leftDown(-1.0f, -1.0f);
    EXPECT_FLOAT_EQ(MathHelper::VectAngle(leftDown), 0.78539819f);
    EXPECT_FLOAT_EQ(MathHelper::VectAngleNormalized(leftDown), -2.3561945f);
}

TEST(MathHelperVectorTest, NormalizingTheZeroVectorGivesNonFiniteCoordinates) {
    // The length is 0, so there is no direction to return; callers must rule out the zero vector
    // before they use the result.
    const Vector n = MathHelper::VectNormalize(MathHelper::ZeroVector);
    EXPECT_FALSE(std::isfinite(n.x));
    const Vector unit = MathHelper::VectNormalize(Vector(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_FLOAT_EQ(MathHelper::VectDistance(Vector(1, 1), Vector(4, 5)), 5.0f);
}

TEST(MathHelperVectorTest, NegationOfZeroGivesPositiveZero) {
    const Vector n = MathHelper::VectNeg(Vector(0.0f, 2.0f));
    // Compares the sign bit because -0.0 == 0.0 is true. A plain unary minus on 0.0f would give
    // -0.0, whereas 0 - 0 gives +0.0.
    EXPECT_FALSE(std::signbit(n.x));
    EXPECT_EQ(n.y, -2.0f);
}

// The generator is shared by the whole process. A fixed seed makes the draws repeatable, and
// TearDown reseeds from random_device so that later tests do not inherit the fixed sequence.
class MathHelperRandomTest : public ::testing::Test {
protected:
    void SetUp() override { MathHelper::SeedSharedRandom(20240601); }
    void TearDown() override { MathHelper::SeedSharedRandom(std::random_device{}()); }
};

TEST_F(MathHelperRandomTest, TheSameSeedGivesTheSameDraws) {
    std::vector<int> first;
    for (int i = 0; i < 16; ++i) {
        first.push_back(MathHelper::RND_RANGE(0, 1000000));
    }
    MathHelper::SeedSharedRandom(20240601);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(MathHelper::RND_RANGE(0, 1000000), first[i]);
    }
}

TEST_F(MathHelperRandomTest, RangeIncludesBothBoundsAndNothingElse) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = MathHelper::RND_RANGE(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // The loop asserts that nothing falls outside -2 to 2; five distinct values then prove that
    // both bounds do occur. With 2000 draws a missing value would mean a biased range.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(MathHelper::RND_RANGE(3, 3), 3);
    EXPECT_EQ(MathHelper::RND_RANGE(5, 3), 5); // an empty range answers its lower bound
    // This range holds 2^32 values, a count that does not fit in an int, so the width has to be
    // computed in a wider type.
    const int wide = MathHelper::RND_RANGE(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)wide; // the full int range must not overflow
}

TEST_F(MathHelperRandomTest, FloatRangeStepsByThousandthsWithinBounds) {
    for (int i = 0; i < 2000; ++i) {
        const float v = MathHelper::FLOAT_RND_RANGE(2, 5);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
        const float thousandths = v * 1000.0f;
        // Thousandths such as 2.001 have no exact float form, so the scaled value is compared with
        // its nearest whole number within 0.01.
        ASSERT_NEAR(thousandths, std::round(thousandths), 0.01f) << v;
    }
}

TEST_F(MathHelperRandomTest, MinusOneToOneStaysInItsRange) {
    // Both trackers start at the opposite end of the range so that the first draws replace them.
    float lowest = 1.0f;
    float highest = -1.0f;
    for (int i = 0; i < 4000; ++i) {
        const float v = MathHelper::RND_MINUS1_1();
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);
}

// 360 is taken off while the angle is above 360 and added while it is below 0, so 360 itself
// stays. Thus 720 stops at 360, -725 goes through -365 and -5 to 355, and 1080.5 ends at 0.5. NaN
// and infinity answer 0.
TEST(MathHelperAngleTest, AngleTo0_360FoldsLikeRepeatedSubtraction) {
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {
        {720.0f, 360.0f},
        {-720.0f, 0.0f},
        {360.0f, 360.0f},
        {-360.0f, 0.0f},
        {-90.0f, 270.0f},
        {365.0f, 5.0f},
        {-725.0f, 355.0f},
        {0.0f, 0.0f},
        {1080.5f, 0.5f},
        {NaN, 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::AngleTo0_360(c.in), c.out) << c.in;
    }
    // At this size taking off 360 does not change a float, so a literal subtraction loop would
    // never end.
    const float huge = MathHelper::AngleTo0_360(1e30f); // must return, and in range
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 360.0f);
}

// The sign test is a comparison with 0, which -0.0 passes like 0.0. NaN fails such comparisons and
// so does not match a positive number.
TEST(MathHelperAngleTest, SameSignCountsZeroAsPositive) {
    EXPECT_TRUE(MathHelper::SameSign(0.0f, 3.0f));
    EXPECT_TRUE(MathHelper::SameSign(-1.0f, -0.5f));
    EXPECT_FALSE(MathHelper::SameSign(0.0f, -0.5f));
    EXPECT_TRUE(MathHelper::SameSign(-0.0f, 1.0f));
    EXPECT_FALSE(MathHelper::SameSign(NaN, 1.0f));
}

// The rectangle spans x from 10 to 30 and y from 20 to 60. Left and top edges belong to it, right
// and bottom do not, so a point on the border of two adjoining rectangles falls into one of them.
TEST(MathHelperGeometryTest, PointInRectKeepsLeftAndTopEdgesOnly) {
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {10, 20, true}, {15, 25, true}, {30, 25, false}, {15, 60, false}, {9.99f, 25, false}, {29.99f, 59.99f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::PointInRect(c.x, c.y, 10, 20, 20, 40), c.inside) << c.x << "," << c.y;
    }
}

TEST(MathHelperGeometryTest, RectInRectClipsToTheOuterInLocalCoordinates) {
    // The second rectangle spans x 80 to 180 and is cut to 100 to 150, giving local x 0 and width
    // 50. Its top at 120 lies 20 below the outer top, and its height of 10 fits whole.
    const Rectangle r = MathHelper::RectInRectIntersection(Rectangle(100, 100, 50, 50), Rectangle(80, 120, 100, 10));
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 20.0f);
    EXPECT_EQ(r.width, 50.0f);
    EXPECT_EQ(r.height, 10.0f);
    const Rectangle apart = MathHelper::RectInRectIntersection(Rectangle(0, 0, 10, 10), Rectangle(20, 0, 5, 5));
    // Rectangles that do not meet are recognised by a width that is not positive, so callers must
    // test for that before using the result.
    EXPECT_LE(apart.width, 0.0f);
}

TEST(MathHelperGeometryTest, OrientedBoxesOverlapWhenTheyShareAnEdge) {
    // Corners in order around each box.
    const Vector a[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vector touching[] = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    const Vector apart[] = {{10.5f, 0}, {20, 0}, {20, 10}, {10.5f, 10}};
    // A diamond whose bounding box overlaps a's corner region but whose body does not.
    const Vector diamond[] = {{16, 11}, {21, 16}, {16, 21}, {11, 16}};
    // This diamond surrounds the box without having a corner inside it, so a test that merely
    // looks for contained corners would miss the overlap.
    const Vector crossing[] = {{5, -5}, {15, 5}, {5, 15}, {-5, 5}};
    EXPECT_TRUE(MathHelper::ObbInOBB(a[0], a[1], a[2], a[3], touching[0], touching[1], touching[2], touching[3]));
    EXPECT_FALSE(MathHelper::ObbInOBB(a[0], a[1], a[2], a[3], apart[0], apart[1], apart[2], apart[3]));
    EXPECT_FALSE(MathHelper::ObbInOBB(a[0], a[1], a[2], a[3], diamond[0], diamond[1], diamond[2], diamond[3]));
    EXPECT_TRUE(MathHelper::ObbInOBB(a[0], a[1], a[2], a[3], crossing[0], crossing[1], crossing[2], crossing[3]));
}

TEST(MathHelperGeometryTest, OutcodesMarkEachSideAndKeepEdgesInside) {
    EXPECT_EQ(MathHelper::Vcode(0, 0, 10, 10, Vector(-1, 5)), 1);
    EXPECT_EQ(MathHelper::Vcode(0, 0, 10, 10, Vector(11, 5)), 2);
    EXPECT_EQ(MathHelper::Vcode(0, 0, 10, 10, Vector(5, -1)), 4);
    EXPECT_EQ(MathHelper::Vcode(0, 0, 10, 10, Vector(5, 11)), 8);
    // The side bits are 1, 2, 4 and 8, and a point beyond two sides gets their sum: left 1 plus
    // below 8 is 9.
    EXPECT_EQ(MathHelper::Vcode(0, 0, 10, 10, Vector(-1, 11)), 9);
    EXPECT_EQ(MathHelper::Vcode(0, 0, 10, 10, Vector(10, 0)), 0);
}

// The two corner cases have one end to the left and the other above, so no single side rules them
// out. The segment along x + y = 15 misses the corner (10, 10), whose sum is 20, while the one
// along x + y = 25 cuts through it.
TEST(MathHelperGeometryTest, LineInRectFindsSegmentsTouchingTheClosedBox) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        bool hits;
    };
    // The box is (10, 10) to (30, 30).
    const Case cases[] = {
        {"wholly inside", 12, 12, 20, 25, true},
        {"both ends left", 0, 0, 5, 40, false},
        {"crossing through", 0, 20, 40, 20, true},
        {"ending on the right edge", 40, 20, 30, 20, true},
        {"diagonal through the box from beyond two corners", 0, 0, 40, 40, true},
        {"end beyond a corner, segment passes the corner outside", 0, 15, 15, 0, false},
        {"end beyond a corner, segment cuts the corner", 0, 25, 25, 0, true},
        {"vertical through", 20, 0, 20, 40, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::LineInRect(c.x1, c.y1, c.x2, c.y2, 10, 10, 20, 20), c.hits) << c.what;
    }
}

// Collinear segments count as a hit even with a gap between them, so true does not guarantee a
// common point. In the last case the first segment ends at (4, 4), short of the crossing at (5,
// 5).
TEST(MathHelperGeometryTest, LineInLineCountsTouchingAndCollinearSegments) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2, x3, y3, x4, y4;
        bool hits;
    };
    const Case cases[] = {
        {"crossing", 0, 0, 10, 10, 0, 10, 10, 0, true},
        {"apart", 0, 0, 10, 0, 0, 5, 10, 6, false},
        {"parallel, not collinear", 0, 0, 10, 0, 0, 1, 10, 1, false},
        {"collinear and disjoint", 0, 0, 1, 0, 5, 0, 6, 0, true},
        {"touching ends", 0, 0, 5, 5, 5, 5, 10, 0, true},
        {"would cross if longer", 0, 0, 4, 4, 0, 10, 10, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::LineInLine(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.hits) << c.what;
    }
}

TEST(MathHelperDigestTest, Sha256HashesUtf16BigEndianBytes) {
    // The six bytes 00 61 00 62 00 63.
    EXPECT_EQ(MathHelper::GetSHA256(std::u16string_view(u"abc")),
              "e265e98c934ff1ff7d55359eed484c4581b3c372bac922350c645fb5fd937280");
    // Text outside the basic plane becomes a surrogate pair, as UTF-16 has it.
    const char* utf8 = "\xC3\xA9\xF0\x9F\x98\x80"; // e-acute, grinning face
    EXPECT_EQ(MathHelper::GetSHA256(std::string_view(utf8)),
              "99505e92bb7e3b4bc7b3ddbf96506df86bec0ffaa8371a59154b3b7ba1cd33e1");
    // The UTF-8 and UTF-16 overloads must agree for the same text, which shows that the UTF-8
    // input is converted before hashing.
    EXPECT_EQ(MathHelper::GetSHA256(std::string_view(utf8)),
              MathHelper::GetSHA256(std::u16string_view(u"\u00E9\U0001F600")));
}

TEST(MathHelperDigestTest, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the b would otherwise become part of it.
    EXPECT_EQ(MathHelper::GetSHA256(std::string_view("a\xFF"
                                                     "b")),
              MathHelper::GetSHA256(std::u16string_view(u"a\uFFFDb")));
    // These are the first two bytes of a three-byte sequence; the cut-off sequence yields one
    // U+FFFD per byte, not one for the whole.
    EXPECT_EQ(MathHelper::GetSHA256(std::string_view("\xE2\x82")),
              MathHelper::GetSHA256(std::u16string_view(u"\uFFFD\uFFFD")));
}
