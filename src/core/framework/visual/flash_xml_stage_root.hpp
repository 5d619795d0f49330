#pragma once

#include "core/framework/helpers/game_object.hpp"

namespace Vinesnap::Framework::Visual {

// The root element of an instantiated Flash-XML stage: its update time, and so that of its own
// timelines and of every part below it, is multiplied by the playback rate.
class FlashXmlStageRoot : public Helpers::GameObject {
public:
    float PlaybackRate = 1;

    using GameObject::Update;
    void Update(float delta) override { GameObject::Update(delta * PlaybackRate); }
};

} // namespace Vinesnap::Framework::Visual
