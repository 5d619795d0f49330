#pragma once

#include "core/game/mascot/mawbit_skin_definition.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

// The mascot skins of the skin manifest ("images/animations/mawbit_skins.json" in the content
// folder). Skin 0 is the classic look; skin k (1..count) is the k-th skin of the manifest.
//
// The manifest is read once per process, on first use, from whichever thread comes first (the
// skin screen's background warm-up may); every later call only reads the list. A manifest that is
// missing or broken leaves the skins read before the fault (none when the file itself cannot be
// parsed) and logs ManifestUnavailable.
class MawbitSkinRegistry {
public:
    MawbitSkinRegistry() = delete;

    static constexpr std::string_view ManifestPath = "images/animations/mawbit_skins.json";

    static const std::vector<MawbitSkinDefinition>& Skins();
    static int Count();
    // "PREFS_SELECTED_MAWBIT", read at every call; a value below 0 or above the count gives 0.
    static int GetSelectedSkinIndex();
    // The skin of a 1-based index; outside 1..count an ArgumentError "Skin index N is out of range.
    // Valid range: 1-M." naming "skinIndex".
    static const MawbitSkinDefinition& GetXmlSkinDefinition(int skinIndex);

    // The absolute path of a file of the animations folder ("images/animations" in the content
    // folder), the same text for everyone who asks, so that parses of it are shared.
    static std::string AnimationFilePath(std::string_view fileName);

    // Reads the skins of a manifest text into `skins`, in order. Throws on a fault that stops the
    // reading (malformed JSON, a value that is not a number where an integer belongs); the skins
    // read before it stay in `skins`.
    static void ReadManifest(std::string_view json, std::vector<MawbitSkinDefinition>& skins);

    // Tests: forget the list, so that the next use reads the manifest again.
    static void ResetForTesting();
};

} // namespace Vinesnap::GameMain
