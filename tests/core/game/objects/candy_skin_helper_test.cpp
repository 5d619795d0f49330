/*
 * Checks that skin indices 0 to 51 give the atlas numbered one higher, and that indices outside
 * that range fall back to the first atlas.
 */
#include "core/game/objects/candy_skin_helper.hpp"

#include <gtest/gtest.h>

using Vinesnap::GameMain::CandySkinHelper;

TEST(CandySkinHelperTest, SkinIndexNamesItsAtlas) {
    const struct {
        int index;
        const char* resource;
    } cases[] = {
        {0, "candies/obj_candy_01_new"},  {1, "candies/obj_candy_02"},        {8, "candies/obj_candy_09"},
        {9, "candies/obj_candy_10"},      {51, "candies/obj_candy_52"},       {52, "candies/obj_candy_01_new"},
        {-1, "candies/obj_candy_01_new"}, {1000, "candies/obj_candy_01_new"},
    };
    for (const auto& c : cases) {
        // The index is printed on failure to tell the rows apart.
        EXPECT_EQ(CandySkinHelper::GetCandyResource(c.index), c.resource) << c.index;
    }
}
