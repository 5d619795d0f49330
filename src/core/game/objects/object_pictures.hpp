#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image.hpp"

#include <exception>
#include <memory>
#include <string_view>

namespace Vinesnap::GameMain {

// Logs, under the object's log category, that a picture of a level object could not be made.
void LogMissingObjectPicture(std::string_view category, std::string_view resource, int quad);

// A picture of a level object (an Image or one of its kinds) showing the quad of the resource; none,
// logged, when the resource cannot be had, so that a missing atlas costs the object that piece and
// not the level.
template <class T>
std::unique_ptr<T> MakeObjectPicture(std::string_view category, std::string_view resource, int quad) {
    try {
        auto picture = std::make_unique<T>();
        Framework::Visual::Image::InitializeFromResource(picture.get(), resource, quad);
        return picture;
    } catch (const std::exception&) {
        LogMissingObjectPicture(category, resource, quad);
        return nullptr;
    }
}

// Anchored at its centre on its parent's centre.
inline void CentreOnParent(Framework::Visual::BaseElement& element) {
    constexpr std::int8_t centre =
        Framework::Visual::BaseElement::AnchorHCenter | Framework::Visual::BaseElement::AnchorVCenter;
    element.anchor = centre;
    element.parentAnchor = centre;
}

} // namespace Vinesnap::GameMain
