// Every atlas and picture of the content folder, grouped by the screens that use them.
#pragma once

#include "atlas.hpp"

#include <filesystem>
#include <functional>
#include <vector>

namespace Vinesnap::ContentGen {

void DeclareStartupAndLogos(Catalogue& catalogue);
void DeclareMenus(Catalogue& catalogue);
void DeclarePacks(Catalogue& catalogue);
void DeclareHud(Catalogue& catalogue);
void DeclareCandies(Catalogue& catalogue);
void DeclareLevelObjects(Catalogue& catalogue);
void DeclareMoreLevelObjects(Catalogue& catalogue);
void DeclareEffects(Catalogue& catalogue);
void DeclareBackgrounds(Catalogue& catalogue);
void DeclareCursors(Catalogue& catalogue);
// The classic mascot's sprite sheets.
void DeclareMascot(Catalogue& catalogue);
// The skins' atlases of mascot pieces.
void DeclareSkins(Catalogue& catalogue);
// The platforms under the mascot.
void DeclarePlatforms(Catalogue& catalogue);

// The fixed Flash-XML effect files; quads are checked against the catalogue.
void WriteFlashXml(const Catalogue& catalogue, const std::filesystem::path& animationsDir);

// The skins' Flash-XML files and the skin manifest.
void WriteSkins(const Catalogue& catalogue, const std::filesystem::path& animationsDir);

// Whole-screen review pictures composed from the declared frames, one job per picture.
std::vector<std::function<void()>> PreviewJobs(const Catalogue& catalogue, const std::filesystem::path& dir,
                                               const std::filesystem::path& source);
// The mascot's review pictures: a strip and an animated preview per timeline.
std::vector<std::function<void()>> MascotReviewJobs(const Catalogue& catalogue, const std::filesystem::path& dir);
// A sheet per skin with a pose from each of its timelines.
std::vector<std::function<void()>> SkinReviewJobs(const Catalogue& catalogue, const std::filesystem::path& dir);

} // namespace Vinesnap::ContentGen
