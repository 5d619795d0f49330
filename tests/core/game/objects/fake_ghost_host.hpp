/*
 * Stands in for the scene so that a ghost's changes of form can be tested without a level. Forms
 * handed over through the Add methods are owned here until the matching Retire method destroys
 * them. Retiring first records what the form looked like at that moment, since it cannot be
 * inspected afterwards. Tests set the anchor, claimed bubbles and pack colour directly, and
 * advance everything with Step.
 */
#pragma once

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/ghost_host.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope_registry.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

// The scene as a ghost sees it: lists that own the forms, a rope registry, one candy point, and
// the bubbles candies hold. It steps its forms as the scene does and records what it retired.
class FakeGhostHost : public GameMain::IGhostHost {
public:
    // The position asked for is ignored, so every request gets the same point, or null while a
    // test has set no anchor.
    Framework::Physics::ConstrainedPoint* GetGhostRopeAnchor(const Framework::Core::Vector&) override { return anchor; }
    bool IsBubbleClaimedByCandy(const GameMain::Bubble& bubble) const override {
        return std::find(claimed.begin(), claimed.end(), &bubble) != claimed.end();
    }
    void AddBubble(std::unique_ptr<GameMain::Bubble> bubble) override { bubbles.push_back(std::move(bubble)); }
    void AddHook(std::unique_ptr<GameMain::Grab> hook) override { hooks.push_back(std::move(hook)); }
    void AddBouncer(std::unique_ptr<GameMain::Bouncer> bouncer) override { bouncers.push_back(std::move(bouncer)); }
    void RetireBubble(GameMain::Bubble& bubble) override {
        retired.emplace_back("bubble");
        // The claim is removed before the bubble is destroyed. A stale pointer left here could
        // match a later bubble allocated at the same address and make it look claimed.
        claimed.erase(std::remove(claimed.begin(), claimed.end(), &bubble), claimed.end());
        Drop(bubbles, &bubble);
    }
    void RetireHook(GameMain::Grab& hook) override {
        retired.emplace_back("hook");
        // The rope and the registry entries are read before Drop, which destroys the hook and
        // leaves the reference dangling. Both fields describe only the hook retired last, as each
        // call overwrites them.
        hookRetiredWithRope = hook.Rope() != nullptr;
        hookRetiredWithEntries = std::count_if(ropes.Entries.begin(), ropes.Entries.end(),
                                               [&hook](const GameMain::RopeEntry& e) { return e.Grab == &hook; });
        Drop(hooks, &hook);
    }
    void RetireBouncer(GameMain::Bouncer& bouncer) override {
        retired.emplace_back("bouncer");
        Drop(bouncers, &bouncer);
    }
    GameMain::RopeRegistry& Ropes() override { return ropes; }
    std::optional<Framework::Core::RGBAColor> GhostGrabColor() const override { return packColor; }

    // One world step of the forms, as the scene takes them through it.
    void Step(float dt) {
        // The loops walk the live lists, so no Update may add or retire a form of the kind being
        // stepped, as that would invalidate the iteration.
        for (const auto& bubble : bubbles) {
            bubble->Update(dt);
        }
        for (const auto& hook : hooks) {
            hook->Update(dt);
        }
        for (const auto& bouncer : bouncers) {
            bouncer->Update(dt);
        }
        // Ropes go last, after the hooks have moved. They are taken from the registry and not
        // through the hooks, so a rope still registered keeps moving after its hook is retired.
        for (const GameMain::RopeEntry& entry : ropes.Entries) {
            entry.Rope->Update(dt, 1.0f);
        }
    }

    Framework::Physics::ConstrainedPoint* anchor = nullptr;
    // Plain pointers used for identity only; the bubbles themselves belong to the list below.
    std::vector<const GameMain::Bubble*> claimed;
    std::vector<std::unique_ptr<GameMain::Bubble>> bubbles;
    std::vector<std::unique_ptr<GameMain::Grab>> hooks;
    std::vector<std::unique_ptr<GameMain::Bouncer>> bouncers;
    GameMain::RopeRegistry ropes;
    std::optional<Framework::Core::RGBAColor> packColor;
    std::vector<std::string> retired;
    bool hookRetiredWithRope = false;
    long hookRetiredWithEntries = 0;

private:
    // Matches by address and destroys the form through its unique_ptr. An object that is not in
    // the list leaves it unchanged.
    template <class T, class U> static void Drop(std::vector<std::unique_ptr<T>>& list, U* object) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [object](const auto& item) { return item.get() == object; }),
            list.end());
    }
};

} // namespace Vinesnap::Testing
