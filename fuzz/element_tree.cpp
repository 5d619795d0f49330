// Drives an element tree with arbitrary operations, many of them made by the elements themselves
// while the tree is being updated, drawn or offered a touch: adding, removing, replacing and
// disposing siblings, and building, playing and replacing timelines with arbitrary keyframes.
// Memory errors, undefined behaviour and hangs are the faults looked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline.hpp"

namespace {

using namespace Vinesnap::Framework::Visual;

// Hands out the input front to back, then zeros once it has run out. The elements share one Input
// by reference, so choices made inside a handler advance the same position as the main loop's.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    std::uint8_t Byte() { return Done() ? 0 : data_[pos_++]; }
    // Ids run from -3 to 20: byte 23 gives 20, byte 24 wraps to -3, and an exhausted input gives
    // -3 too.
    int Id() { return static_cast<int>(Byte() % 24) - 3; } // mostly small ids, some negative
    // The four bytes become the float's bits unchanged, so NaN and infinities come out as well as
    // ordinary values.
    float Float() {
        float value = 0;
        std::uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // Steps of 1/64 from -0.25: byte 0 gives -0.25, byte 16 gives 0 and byte 255 gives 3.734375.
    float Time() { return static_cast<float>(Byte()) / 64.0f - 0.25f; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Caps the elements made per input, counting those already removed. It matters most once the input
// has run out: zeros make MaybeMutate go on, pick the element itself and reach the adding case, so
// each handler that runs would otherwise add one more child.
constexpr int kMaxElements = 300;
int elementsMade = 0;

const char* const kActions[] = {"ACTION_SET_VISIBLE",       "ACTION_SET_UPDATEABLE",         "ACTION_SET_TOUCHABLE",
                                "ACTION_PLAY_TIMELINE",     "ACTION_PAUSE_TIMELINE",         "ACTION_STOP_TIMELINE",
                                "ACTION_SET_CUSTOM_ANCHOR", "ACTION_JUMP_TO_TIMELINE_FRAME", "NONE"};

class FuzzElement : public BaseElement {
public:
    explicit FuzzElement(Input& input) : input_(input) {}

    void Update(float dt) override {
        MaybeMutate();
        BaseElement::Update(dt);
    }
    void Draw() override {
        PreDraw();
        MaybeMutate();
        PostDraw();
    }
    bool OnTouchDownXY(float x, float y) override {
        MaybeMutate();
        BaseElement::OnTouchDownXY(x, y);
        return (input_.Byte() & 1) != 0;
    }
    bool HandleAction(const ActionData& action) override {
        if (action.name == "NONE") {
            MaybeMutate();
            return true;
        }
        return BaseElement::HandleAction(action);
    }

    // Makes one change to target, picked by a byte modulo 12, with two of the twelve cases adding
    // a child. The parent used below is that of the element running this, not of target; when
    // MaybeMutate passes the parent as target, the two start as the same element.
    void Mutate(BaseElement& target) {
        switch (input_.Byte() % 12) {
        case 0:
        case 1:
            if (elementsMade < kMaxElements) {
                ++elementsMade;
                target.AddChildwithID(std::make_unique<FuzzElement>(input_), input_.Id());
            }
            break;
        case 2:
            target.RemoveChildWithID(input_.Id());
            break;
        case 3:
            target.RemoveChild(target.GetChild(input_.Id()));
            break;
        case 4:
            // A detached child moves up a level; without a parent to take it, it is retired (it may
            // be the very element whose handler runs).
            if (std::unique_ptr<BaseElement> taken = target.DetachChildWithID(input_.Id())) {
                if (parent != nullptr) {
                    parent->AddChild(std::move(taken));
                } else {
                    TreeWalk::Retire(std::move(taken));
                }
            }
            break;
        case 5:
            target.Dispose();
            break;
        case 6:
            AddTimeline(target);
            break;
        case 7:
            target.PlayTimeline(input_.Id());
            break;
        case 8:
            // The braces read left to right: one byte for the name, one for each id and four for
            // each float, 11 in all. NONE leads back into MaybeMutate, but that nesting ends with
            // the input, since zeros pick the adding case instead.
            target.HandleAction({kActions[input_.Byte() % std::size(kActions)], input_.Id(), input_.Id(),
                                 input_.Float(), input_.Float()});
            break;
        case 9:
            target.rotation = input_.Float();
            target.scaleX = input_.Float();
            target.width = input_.Id() * 37;
            break;
        case 10:
            if (parent) {
                parent->AddChildwithID(nullptr, input_.Id());
            }
            break;
        default:
            target.touchAllChilds = !target.touchAllChilds;
            break;
        }
    }

private:
    void MaybeMutate() {
        // Goes on for one byte value in four. The byte that chooses between parent and self is
        // read only when there is a parent.
        if ((input_.Byte() & 3) != 0) {
            return;
        }
        Mutate(parent != nullptr && (input_.Byte() & 1) ? *parent : *this);
    }

    // The timeline's own element, its parent, one of its children or one of its siblings.
    BaseElement* ActionTarget(BaseElement& owner) {
        // Without a parent, case 0 falls back to the owner while case 2 gives null, so keyframes
        // with a null target are made too.
        switch (input_.Byte() % 4) {
        case 0:
            return owner.parent != nullptr ? owner.parent : &owner;
        case 1:
            return owner.GetChild(input_.Id());
        case 2:
            return owner.parent != nullptr ? owner.parent->GetChild(input_.Id()) : nullptr;
        default:
            return &owner;
        }
    }

    void AddTimeline(BaseElement& owner) {
        auto timeline = std::make_unique<Timeline>(static_cast<int>(input_.Byte() % 6), input_.Byte() % 4);
        timeline->loopsLeft = static_cast<int>(input_.Byte() % 4) - 1;
        const int frames = input_.Byte() % 8;
        for (int i = 0; i < frames; ++i) {
            const int transition = static_cast<int>(input_.Byte() % 13) - 1;
            const float time = input_.Time();
            KeyFrame frame;
            switch (input_.Byte() % 7) {
            case 0:
                frame = KeyFrame::MakePos(input_.Float(), input_.Float(), transition, time);
                break;
            case 1:
                frame = KeyFrame::MakeScale(input_.Float(), 1, transition, time);
                break;
            case 2:
                frame = KeyFrame::MakeRotation(input_.Float(), transition, time);
                break;
            case 3:
                frame = KeyFrame::MakeColor({1, 1, 1, input_.Float()}, transition, time);
                break;
            case 4:
                frame = KeyFrame::MakeSkew(input_.Float(), 0, transition, time);
                break;
            case 5:
                // The target may be removed and destroyed long before the keyframe fires.
                frame = KeyFrame::MakeSingleAction(ActionTarget(owner), kActions[input_.Byte() % std::size(kActions)],
                                                   input_.Id(), input_.Id(), time);
                break;
            default:
                frame = KeyFrame::MakePos(0, 0, transition, time);
                // Replaces the type of a finished position keyframe with a value from -100 to 155,
                // so type and data need not match.
                frame.trackType = static_cast<int>(input_.Byte()) - 100;
                break;
            }
            if ((input_.Byte() & 7) == 0) {
                // One byte value in eight places the frame at an index from -3 to 20, whatever the
                // timeline holds so far; the others append it.
                timeline->SetKeyFrameAt(frame, input_.Id());
            } else {
                timeline->AddKeyFrame(frame);
            }
        }
        if (Track* track = timeline->GetTrack(Track::TrackPosition)) {
            track->relative = (input_.Byte() & 1) != 0;
        }
        owner.AddTimelinewithID(std::move(timeline), input_.Id());
    }

    // Not owned: the Input must outlive the elements, which the entry point ensures by declaring
    // it before the root.
    Input& input_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    // The counter outlives a call, so without this reset earlier inputs would use up the cap.
    elementsMade = 0;
    {
        FuzzElement root(input);
        // Each step reads at least its own choosing byte. The end of the input is checked only
        // between steps, so a step begun on the last byte finishes on zeros.
        for (int step = 0; step < 2000 && !input.Done(); ++step) {
            switch (input.Byte() % 4) {
            case 0:
                root.Update(input.Time());
                break;
            case 1:
                root.Draw();
                break;
            case 2:
                root.OnTouchDownXY(0, 0);
                break;
            default:
                root.Mutate(root);
                break;
            }
        }
        // An operation may have disposed the root already, so this can be a repeated Dispose.
        root.Dispose();
    }
    return 0;
}
