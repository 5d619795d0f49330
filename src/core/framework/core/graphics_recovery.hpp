#pragma once

namespace Vinesnap::Framework::Core {

// What GraphicsRecovery::Begin found.
struct GraphicsRecoveryPlan {
    bool moviePlaying = false;
    int lost = 0; // screen captures and generated textures that cannot be made again
};

struct GraphicsRecoveryReport {
    int reloaded = 0; // textures loaded again from their files
    int rebuilt = 0;  // generated textures made again
    int lost = 0;

    bool operator==(const GraphicsRecoveryReport&) const = default;
};

// Brackets the host's recovery from a lost graphics device: Begin pauses the game and releases
// every platform image; after the host has made a new device and back-end, Complete reloads or
// rebuilds the textures, resumes, and leaves the game paused (the pause menu, or a paused movie) so
// that play goes on only when the player chooses. Main thread only.
class GraphicsRecovery {
public:
    GraphicsRecovery() = delete;

    static GraphicsRecoveryPlan Begin();
    // A texture that cannot be loaded or rebuilt again is logged and stays without an image.
    static GraphicsRecoveryReport Complete(const GraphicsRecoveryPlan& plan);
};

} // namespace Vinesnap::Framework::Core
