#pragma once

#include "core/game/objects/conveyor_belt.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <memory>
#include <type_traits>
#include <vector>

namespace Vinesnap::GameMain {

class Grab;

// The conveyor belts of one level, which the scene talks to only through this set: it binds the
// level's objects to the belts they lie on, steps and draws the belts in a fixed order, routes the
// pointer, passes objects from belt to belt and takes objects off when the scene removes them.
//
// The set owns its belts. Belts and the set only look at the items; the scene calls Remove before
// it retires one. The set hands itself to its belts as their moved handler, so it never moves.
class ConveyorBeltObject {
public:
    ConveyorBeltObject();
    ~ConveyorBeltObject();
    ConveyorBeltObject(const ConveyorBeltObject&) = delete;
    ConveyorBeltObject& operator=(const ConveyorBeltObject&) = delete;

    // The belt takes this set's transfer rule and hook handler, and joins the end of the list.
    ConveyorBelt& Push(std::unique_ptr<ConveyorBelt> belt);

    // Binds every item of the sequence (pointers to objects; those that are not belt items are
    // passed over) that lies on a belt to the first such belt.
    template <class Sequence> void ProcessItems(const Sequence& objects) {
        for (const auto& object : objects) {
            using Object = std::remove_cvref_t<decltype(*object)>;
            if constexpr (std::is_convertible_v<Object*, ITransporterItem*>) {
                if (object != nullptr) {
                    ProcessItem(*object);
                }
            }
        }
    }
    void ProcessItem(ITransporterItem& item);

    // Steps every belt (only the manual ones while time is frozen), then sorts them again.
    void Update(float dt, bool manualOnly);
    // Manual belts first, the one taken longest ago lowest; then the automatic ones in list order.
    void Draw();
    // To the manual belts, the one taken most recently first.
    bool OnPointerDown(float x, float y, int touchIndex);
    bool OnPointerMove(float x, float y, int touchIndex);
    bool OnPointerUp(float x, float y, int touchIndex);
    void CancelAllDrags();
    // Takes the item off every belt that holds it.
    void Remove(const ITransporterItem& item);
    // The transfer rule each belt runs after it moved: the moved belt takes over the items it now
    // covers from belts taken less recently, never from an automatic belt.
    void TransporterMoves(ConveyorBelt& moved);
    // Resting manual belts, then moving manual belts, then automatic belts, each group in its
    // previous order.
    void SortBelts();
    void SwapBelts(std::size_t i, std::size_t j);
    bool AutoTransportersOwnObject(const ITransporterItem& item) const;
    bool UnbindObjectFromTransporters(const ITransporterItem& item);

    std::vector<std::unique_ptr<ConveyorBelt>> belts;
    // Reused for the manual belts in drawing and pointer order.
    std::vector<ConveyorBelt*> scratch;
    ConveyorBelt::HookWrappedHandler hookWrappedHandler;

private:
    // Stable: belts with equal times keep their list order, so that a replay draws and routes alike.
    void FillScratchWithManualBelts(bool mostRecentFirst);
    template <class Predicate> void MoveToEnd(Predicate matches);
    bool HoldsAnywhere(const ITransporterItem& item) const;
};

} // namespace Vinesnap::GameMain
