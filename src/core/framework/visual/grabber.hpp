#pragma once

#include <memory>

namespace Vinesnap::Framework::Visual {

class Texture2D;

// Captures the screen into a texture for screen transitions.
class Grabber {
public:
    // A new capture of the visible bounds (Texture2D::InitFromPixels).
    static std::unique_ptr<Texture2D> Grab();
    // The whole texture at (x, y) at its drawn size; nothing for none.
    static void DrawGrabbedImage(const Texture2D* texture, float x, float y);
};

} // namespace Vinesnap::Framework::Visual
