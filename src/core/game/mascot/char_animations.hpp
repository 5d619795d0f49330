#pragma once

#include "core/framework/helpers/game_object.hpp"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

class CharAnimationLayer;

// The classic mascot's sprite sheets: the base sheet ("char_animations") is this element itself,
// and every further sheet is a layer (a child animation) that shows instead of the base while one
// of its timelines plays. The base stays drawn as the layers' parent, fully transparent then.
// The base's colour is not passed on to the layers.
class CharAnimations : public Framework::Helpers::GameObject {
public:
    static constexpr std::string_view BaseSheet = "char_animations";

    CharAnimations();
    ~CharAnimations() override;
    using FrameworkTypes::Dispose;

    // The base sheet's own texture, its untrimmed cell restored. Throws when the texture cannot be
    // had.
    void InitBaseSheet();

    // A hidden, untouchable, not updated layer of that sheet, anchored as the base is; the sheets
    // keep the order they were added in. Adding a sheet twice gives the first layer.
    CharAnimationLayer* AddImage(std::string_view sheet);
    // The base for BaseSheet, a layer for an added sheet, none for any other name.
    Framework::Visual::Animation* GetAnimation(std::string_view sheet) const;
    int LayersCount() const { return static_cast<int>(layers_.size()); }
    const std::vector<CharAnimationLayer*>& Layers() const { return layers_; }

    // Quads first..last, `delay` seconds apart; nothing for a sheet that was not added.
    void AddAnimationWithIDDelayLoopFirstLast(std::string_view sheet, int id, float delay, int loopType, int first,
                                              int last);
    // Quad `first`, then the listed quads.
    void AddAnimationWithIDDelayLoopFrames(std::string_view sheet, int id, float delay, int loopType, int first,
                                           std::span<const int> frames);
    // `delay` seconds after the last key frame of timeline `id` of `sheet`, timeline `nextId` of
    // `nextSheet` plays, and the next sheet shows in place of this one.
    void SwitchToAnimationatEndOfAnimationDelay(std::string_view nextSheet, int nextId, std::string_view sheet, int id,
                                                float delay);
    // Stops the base, hides every layer and plays timeline `id` of the named sheet (the base
    // showing only when it is the one named).
    void PlayAnimationtimeline(std::string_view sheet, int id);
    // The base's own timeline: every layer hidden, the base opaque again.
    void PlayTimeline(int id) override;

protected:
    void Dispose(bool disposing) override;

private:
    void HideLayers();

    std::vector<CharAnimationLayer*> layers_; // children of this element
    std::map<std::string, std::size_t, std::less<>> layerIndexByName_;
};

} // namespace Vinesnap::GameMain
