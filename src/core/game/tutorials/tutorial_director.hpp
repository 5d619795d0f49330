#pragma once

#include "core/game/tutorials/tutorial_event.hpp"
#include "core/game/tutorials/tutorial_world.hpp"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vinesnap::GameMain {

class CandyBody;
class TutorialPrompt;

// The runtime of one level's tutorial prompts. The scene makes one at every level start, fires
// game events into it, updates it once per world step and draws its texts, then its signs. The
// director starts the armed prompts an event is meant for (by event, subject and area), lets a
// started prompt cancel the waiting prompts of its group, samples the state events and rocket
// ignitions through the world, and advances delays and timelines. Game thread only.
class TutorialDirector {
public:
    // Throws ArgumentError naming "world" without one. The world must outlive the director.
    explicit TutorialDirector(ITutorialWorld* world);
    ~TutorialDirector();
    TutorialDirector(const TutorialDirector&) = delete;
    TutorialDirector& operator=(const TutorialDirector&) = delete;

    // Takes the prompt. Throws ArgumentError naming "prompt" without one, InvalidOperationError once
    // loading is complete. Answers the prompt.
    TutorialPrompt& Add(std::unique_ptr<TutorialPrompt> prompt);

    // A game event, with the candy body concerned (or none) and the bodies to test areas and the
    // primary subject against (none: the world's active bodies, asked at most once per call).
    // Start before loading is complete is ignored.
    void Fire(TutorialEvent event, CandyBody* body);
    void Fire(TutorialEvent event, CandyBody* body, const std::vector<CandyBody*>* bodies);

    // One world step (the scene passes 0.016 s): sampled states, rocket ignitions, then every
    // delaying or playing prompt. The world is asked for bodies only while a sampled state has an
    // armed prompt, and for rockets only while a rocketIgnite prompt is armed.
    void Update(float dt);

    // Draws the visual of every prompt of the list in order, whatever its state (prompts that have
    // not started or have finished are transparent).
    void Draw(const std::vector<TutorialPrompt*>& prompts) const;

    const std::vector<TutorialPrompt*>& Prompts() const { return prompts_; }
    const std::vector<TutorialPrompt*>& TextPrompts() const { return textPrompts_; }
    const std::vector<TutorialPrompt*>& SignPrompts() const { return signPrompts_; }
    // The prompts waiting for an event, in load order.
    const std::vector<TutorialPrompt*>& PromptsFor(TutorialEvent event) const;

    // Set by the loader once it has added every prompt; then no prompt can be added.
    bool LoadComplete() const { return loadComplete_; }
    void SetLoadComplete(bool complete) { loadComplete_ = complete; }

private:
    struct RocketMemory {
        const Rocket* rocket = nullptr;
        std::int32_t state = 0;
        bool seen = false;
    };
    class BodySource;

    bool IsEligible(const TutorialPrompt& prompt, const CandyBody* body, BodySource& bodies) const;
    static bool MatchesSubject(const TutorialPrompt& prompt, const CandyBody& body, BodySource& bodies);
    void CancelGroupSiblings(const TutorialPrompt& started);
    static bool HasArmedPrompt(const std::vector<TutorialPrompt*>& prompts);
    void EvaluateSampledStates();
    void EvaluateRocketIgnitions();

    ITutorialWorld* world_;
    std::vector<std::unique_ptr<TutorialPrompt>> owned_;
    std::vector<TutorialPrompt*> prompts_;
    std::vector<TutorialPrompt*> textPrompts_;
    std::vector<TutorialPrompt*> signPrompts_;
    std::array<std::vector<TutorialPrompt*>, TutorialEventCount> promptsByEvent_;
    const std::vector<TutorialPrompt*> noPrompts_; // the list of an event outside the enumeration
    // The events in the order each first received a prompt.
    std::vector<TutorialEvent> eventOrder_;
    std::unordered_map<std::string, std::vector<TutorialPrompt*>> promptsByGroup_;
    // The last state seen of each rocket the world reported in the last sampled update.
    std::vector<RocketMemory> rocketStates_;
    bool loadComplete_ = false;
};

} // namespace Vinesnap::GameMain
