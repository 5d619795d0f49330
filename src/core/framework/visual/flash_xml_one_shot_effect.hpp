#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/flash_xml_definitions.hpp"

#include <set>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Visual {

class AnimationsPool;

// A Flash-XML effect that is spawned many times and removed when it is done (the explosion, the
// chain cut, the pause waves). The file is parsed once, when the effect is made; every spawn builds
// a new stage playing one animation id, which its pool removes when the stage's timeline of that id
// ends.
class FlashXmlOneShotEffect {
public:
    const FlashXmlAnimationDefinition* Definition = nullptr;
    std::string TextureResourceName; // of the stage root
    Core::Vector StageAnchor;        // the stage point placed at the spawn position
    bool CenterOnSpawn = false;

    // Parses the file of that name in the content's animations folder; the parse's errors reach
    // the caller.
    FlashXmlOneShotEffect(std::string_view fileName, std::string textureResourceName, bool centerOnSpawn);

    // Adds one playing instance of animation `id` at (x, y), turned by `rotation` degrees. An id
    // without a root timeline ends after its longest part timeline (with a warning); an instance
    // that cannot be built (a texture that cannot be had) is logged and not added.
    void SpawnInto(AnimationsPool& parent, float x, float y, int id, float rotation);

    // The first position keyframe of the first part's first timeline that has one; the stage
    // centre when there is none.
    static Core::Vector ResolveStageAnchor(const FlashXmlAnimationDefinition& definition);

private:
    std::set<int> warnedIds_;
};

} // namespace Vinesnap::Framework::Visual
