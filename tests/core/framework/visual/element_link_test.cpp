/*
 * Checks that a link to an element turns into null when the element is destroyed, however the link
 * came to be: constructed, copied, moved, assigned or relocated by a growing vector. The element
 * keeps a list of its links, so each of these operations has to keep that list in step with where
 * the links now live.
 */
#include "core/framework/visual/element_link.hpp"

#include "core/framework/visual/base_element.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Vinesnap::Framework::Visual;

TEST(ElementLinkTest, EveryLinkToAnElementReadsNoneOnceItIsDestroyed) {
    auto element = std::make_unique<BaseElement>();
    BaseElement other;
    ElementLink direct = element.get();
    ElementLink copied = direct;
    ElementLink source = element.get();
    ElementLink moved = std::move(source);
    ElementLink assigned;
    assigned = copied;
    ElementLink elsewhere = element.get();
    elsewhere = &other;
    // Links kept in a vector that reallocates while it grows.
    std::vector<ElementLink> many;
    for (int i = 0; i < 20; ++i) {
        many.emplace_back(element.get());
    }
    EXPECT_EQ(direct, element.get());
    EXPECT_EQ(moved, element.get());
    // Moving takes the source off the element, so it is null while the element still lives.
    EXPECT_EQ(source, nullptr);

    element.reset();
    for (const ElementLink* link : {&direct, &copied, &moved, &assigned}) {
        EXPECT_EQ(*link, nullptr);
    }
    for (const ElementLink& link : many) {
        EXPECT_EQ(link, nullptr);
    }
    EXPECT_EQ(elsewhere, &other);
}

TEST(ElementLinkTest, DroppingOneLinkLeavesTheOthersToTheSameElement) {
    auto element = std::make_unique<BaseElement>();
    ElementLink first = element.get();
    auto middle = std::make_unique<ElementLink>(element.get());
    ElementLink last = element.get();
    // Removing the link between two others must leave both neighbours reachable from the element.
    middle.reset();
    first = nullptr;
    ElementLink again = element.get();
    element.reset();
    // Had a dropped link stayed in the element's list, clearing it would have written freed memory.
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(again, nullptr);
}
