#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/game/mascot/mawbit_slot_preview_layout.hpp"

#include <memory>

namespace Vinesnap::GameMain {

class ITargetAnimationBackend;

// A mascot preview on a card of the skin window: it owns the preview's back-end and draws the
// back-end's root element centred on the card face. The element tree does not update it; the skin
// window updates the one animated preview itself.
class MawbitCardPreview : public Framework::Visual::BaseElement {
public:
    MawbitCardPreview(std::unique_ptr<ITargetAnimationBackend> backend, int index, MawbitSlotPreviewMode mode,
                      bool animated);
    ~MawbitCardPreview() override;

    ITargetAnimationBackend* Backend() const { return backend_.get(); }
    int Index() const { return index_; }
    MawbitSlotPreviewMode Mode() const { return mode_; }
    bool Animated() const { return animated_; }

    // One step of the preview's animation.
    void UpdatePreview(float dt);
    void Update(float dt) override;
    void Draw() override;

private:
    std::unique_ptr<ITargetAnimationBackend> backend_;
    int index_;
    MawbitSlotPreviewMode mode_;
    bool animated_;
};

} // namespace Vinesnap::GameMain
