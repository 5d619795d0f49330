/*
 * Owns the level's belts and decides which of them carries an item, takes a touch and is drawn on
 * top. Each belt reports its movement to TransporterMoves, which may hand it items from other
 * belts it now overlaps. The last touch time ranks manual belts for drawing, touching and
 * transfers alike, while automatic belts keep whatever they hold. After each update the belts are
 * put in order again, so an index is valid only until then.
 */
#include "core/game/objects/conveyor_belt_object.hpp"

#include "core/game/objects/object_services.hpp"
#include "core/game/objects/transporter_item_rules.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vinesnap::GameMain {

namespace {

// An item counts as lying on a belt when a circle of 0.6 of its radius touches the strip: for
// radius 20, its centre may be up to 12 outside an edge.
constexpr float BindRadiusFactor = 0.6f;

bool Holds(const ConveyorBelt& belt, const ITransporterItem& item) {
    return std::find(belt.items.begin(), belt.items.end(), &item) != belt.items.end();
}

// Touch times as a total order: not-a-number below every number.
bool TakenEarlier(double a, double b) {
    if (std::isnan(a)) {
        return !std::isnan(b);
    }
    if (std::isnan(b)) {
        return false;
    }
    return a < b;
}

} // namespace

ConveyorBeltObject::ConveyorBeltObject() = default;

ConveyorBeltObject::~ConveyorBeltObject() = default;

// Needs a non-null belt. The callback keeps this object's address, so the object must stay in
// place while its belts run. The returned reference survives growth and sorting, as only the
// owning pointers move.
ConveyorBelt& ConveyorBeltObject::Push(std::unique_ptr<ConveyorBelt> belt) {
    belt->movedHandler = [this](ConveyorBelt& moved) { TransporterMoves(moved); };
    belt->hookWrappedHandler = hookWrappedHandler;
    belts.push_back(std::move(belt));
    return *belts.back();
}

bool ConveyorBeltObject::HoldsAnywhere(const ITransporterItem& item) const {
    return std::any_of(belts.begin(), belts.end(), [&item](const auto& belt) { return Holds(*belt, item); });
}

// An item goes to the first belt in the present order that it touches, and to that one only. An
// item already held is left alone, so repeated calls do no harm.
void ConveyorBeltObject::ProcessItem(ITransporterItem& item) {
    if (HoldsAnywhere(item) || !TransporterItemRules::MayBindAtLoad(item)) {
        return;
    }
    const float r = BindRadiusFactor * item.CollisionRadius();
    for (const auto& belt : belts) {
        if (belt->CollidesWithCircle(item.BindPoint(), r)) {
            belt->BindObject(item);
            return;
        }
    }
}

void ConveyorBeltObject::Update(float dt, bool manualOnly) {
    for (std::size_t i = 0; i < belts.size(); ++i) {
        if (!manualOnly || belts[i]->isManual) {
            belts[i]->Update(dt);
        }
    }
    // Sorted only after the loop: reordering during it could update one belt twice and miss
    // another.
    SortBelts();
}

// Refills the shared list on each call, so an earlier result is lost. The order follows
// lastTouchTime, and belts with equal times keep their order in the set.
void ConveyorBeltObject::FillScratchWithManualBelts(bool mostRecentFirst) {
    scratch.clear();
    for (const auto& belt : belts) {
        if (belt->isManual) {
            scratch.push_back(belt.get());
        }
    }
    // An insertion sort: stable, and it needs no buffer of its own.
    for (std::size_t i = 1; i < scratch.size(); ++i) {
        ConveyorBelt* moving = scratch[i];
        std::size_t j = i;
        while (j > 0 && (mostRecentFirst ? TakenEarlier(scratch[j - 1]->lastTouchTime, moving->lastTouchTime)
                                         : TakenEarlier(moving->lastTouchTime, scratch[j - 1]->lastTouchTime))) {
            scratch[j] = scratch[j - 1];
            --j;
        }
        scratch[j] = moving;
    }
}

// Draws manual belts from the least to the most recently touched, so the latest lies over the
// others, then all automatic belts above them.
void ConveyorBeltObject::Draw() {
    FillScratchWithManualBelts(false);
    for (ConveyorBelt* belt : scratch) {
        belt->Draw();
    }
    for (const auto& belt : belts) {
        if (!belt->isManual) {
            belt->Draw();
        }
    }
}

bool ConveyorBeltObject::OnPointerDown(float x, float y, int touchIndex) {
    // The reverse of the drawing order, so that where belts overlap, the most recently used one
    // gets the touch.
    FillScratchWithManualBelts(true);
    for (ConveyorBelt* belt : scratch) {
        if (belt->OnPointerDown(x, y, touchIndex)) {
            return true;
        }
    }
    return false;
}

bool ConveyorBeltObject::OnPointerMove(float x, float y, int touchIndex) {
    // The order does not matter here: a touch was given to at most one belt, and the others refuse
    // its index.
    for (std::size_t i = 0; i < belts.size(); ++i) {
        if (belts[i]->OnPointerMove(x, y, touchIndex)) {
            return true;
        }
    }
    return false;
}

bool ConveyorBeltObject::OnPointerUp(float x, float y, int touchIndex) {
    for (std::size_t i = 0; i < belts.size(); ++i) {
        if (belts[i]->OnPointerUp(x, y, touchIndex)) {
            return true;
        }
    }
    return false;
}

void ConveyorBeltObject::CancelAllDrags() {
    for (const auto& belt : belts) {
        belt->CancelDrag();
    }
}

void ConveyorBeltObject::Remove(const ITransporterItem& item) {
    UnbindObjectFromTransporters(item);
}

// Hands over items of other belts that the moved belt now reaches. A belt that was moved over an
// item can thus pick it up, and so can an automatic belt from a manual one.
void ConveyorBeltObject::TransporterMoves(ConveyorBelt& moved) {
    for (std::size_t q = 0; q < belts.size(); ++q) {
        ConveyorBelt& other = *belts[q];
        if (&other == &moved) {
            continue;
        }
        // From the last item: a transfer takes the item out of this very list.
        for (std::size_t k = other.items.size(); k > 0; --k) {
            if (k > other.items.size()) {
                continue;
            }
            ITransporterItem& item = *other.items[k - 1];
            if (Holds(moved, item)) {
                continue;
            }
            if (!moved.CollidesWithCircle(item.BindPoint(), BindRadiusFactor * item.CollisionRadius())) {
                continue;
            }
            // Whatever an automatic belt carries stays with it, so transfers start from manual
            // belts only.
            if (AutoTransportersOwnObject(item)) {
                continue;
            }
            // Between manual belts the one touched later wins; with equal times the moved belt may
            // take the item. Without this rule two overlapping belts could pass an item back and
            // forth.
            if (moved.isManual && TakenEarlier(moved.lastTouchTime, other.lastTouchTime)) {
                continue;
            }
            // Must come before binding, or the item would be held and moved by two belts.
            if (!UnbindObjectFromTransporters(item)) {
                continue;
            }
            moved.BindObject(item);
            ObjectServices::PlaySound("transporter_move");
        }
    }
}

// Carries each match to the end by swapping neighbours, working from the back, so both groups keep
// their order. With A automatic and M manual, A1 M1 A2 M2 becomes A1 M1 M2 A2 and then M1 M2 A1
// A2.
template <class Predicate> void ConveyorBeltObject::MoveToEnd(Predicate matches) {
    std::size_t tail = belts.size();
    for (std::size_t i = belts.size(); i > 0; --i) {
        if (!matches(*belts[i - 1])) {
            continue;
        }
        for (std::size_t j = i - 1; j + 1 < tail; ++j) {
            SwapBelts(j, j + 1);
        }
        --tail;
    }
}

// The two passes leave resting manual belts first, moving manual ones next and automatic ones
// last. The second pass must follow the first, which would otherwise put moving manual belts
// behind the automatic ones.
void ConveyorBeltObject::SortBelts() {
    MoveToEnd([](const ConveyorBelt& belt) { return belt.isManual && belt.isMoving; });
    // By the manual flag: the automatic belts go last.
    MoveToEnd([](const ConveyorBelt& belt) { return !belt.isManual; });
}

void ConveyorBeltObject::SwapBelts(std::size_t i, std::size_t j) {
    std::swap(belts[i], belts[j]);
}

bool ConveyorBeltObject::AutoTransportersOwnObject(const ITransporterItem& item) const {
    return std::any_of(belts.begin(), belts.end(),
                       [&item](const auto& belt) { return !belt->isManual && Holds(*belt, item); });
}

// Takes the item off every list and reports whether any held it. Only the lists change: the item
// keeps its scale and its drawn-by-transporter flag.
bool ConveyorBeltObject::UnbindObjectFromTransporters(const ITransporterItem& item) {
    bool removed = false;
    for (const auto& belt : belts) {
        auto& list = belt->items;
        const auto end = std::remove(list.begin(), list.end(), &item);
        if (end != list.end()) {
            list.erase(end, list.end());
            removed = true;
        }
    }
    return removed;
}

} // namespace Vinesnap::GameMain
