#pragma once

#include "core/framework/core/resource_mgr_delegate.hpp"
#include "core/framework/core/texture_packer_atlas_parser.hpp"
#include "core/framework/framework_types.hpp"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class FontGeneric;
class Texture2D;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::Framework::Core {

// Loads the game's resources by catalogue name (textures with their atlases, background images,
// fonts and sounds) and keeps them until they are freed.
//
// Loading works on batches: InitLoading, one or more LoadPack, then LoadImmediately or StartLoading,
// which loads in time slices of at most 8 ms driven by a 1/60 s timer and tells the delegate when
// the batch is done. While a batch is queued the next four images decode in the background on the
// asset platform, so that a slice on the game thread only uploads them; an image still decoding
// ends the slice instead of being decoded here. A failing resource in a batch is logged and
// skipped; a resource asked for directly (Application::GetTexture) that cannot be had raises.
//
// The application's instance is the one that loads and caches (Application::SharedResourceMgr).
// Game thread only.
class ResourceMgr : public FrameworkTypes {
public:
    static constexpr double SliceBudgetMs = 8.0;
    static constexpr float LoadingTimerInterval = 0.016666668f;
    static constexpr int DecodeWindowSize = 4;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<double()>;

    // A cached resource as LoadResourceInternal answers it: at most one of the two is set. The
    // manager owns textures; fonts belong to the asset platform.
    struct LoadedResource {
        Visual::Texture2D* texture = nullptr;
        Visual::FontGeneric* font = nullptr;
    };

    enum ResourceKind {
        KindTexture = 0,
        KindFont = 1,
    };

    // Told when a time-sliced batch is complete; set before StartLoading. A delegate that goes away
    // clears itself here.
    IResourceMgrDelegate* ResourceDelegate = nullptr;

    ResourceMgr();
    ~ResourceMgr() override;
    using FrameworkTypes::Dispose;

    // Batch loading. InitLoading empties the queue and the counts but keeps a running loading
    // timer: the new batch takes the place of the old one, and the timer completes it (telling the
    // delegate) whether it is loaded at once or in slices. StartLoading keeps one timer.
    void InitLoading();
    // Queues each name in order, stopping at the first empty one; names the catalogue does not know
    // are dropped and do not count.
    void LoadPack(std::span<const std::string_view> names);
    void LoadPack(std::span<const std::string> names);
    void LoadPack(std::initializer_list<std::string_view> names) { LoadPack(std::span(names.begin(), names.size())); }
    void LoadImmediately();
    // Without a delegate nothing happens.
    void StartLoading();
    // One time slice (the timer runs it).
    void Update();
    int GetPercentLoaded() const;
    bool IsLoadingTimerRunning() const { return timerId_ != -1; }
    // The longest time slice of the current batch, in milliseconds.
    double get_LongestStepMs() const { return longestStepMs_; }

    // Prefetch and freeing.
    //
    // Freeing destroys a texture, and images only look at theirs: free a list only when no live
    // element can hold one of its textures. The game flow frees a screen's lists right after it has
    // replaced the controllers whose screens were built from them (which disposes those screens).
    void QueuePrefetchPack(std::span<const std::string_view> names);
    void QueuePrefetchPack(std::span<const std::string> names);
    void QueuePrefetchResource(std::string_view name);
    // Loads the first queued name not cached by now and answers true with it; false when the queue
    // is empty, or while that name's image still decodes off the game thread (it stays first).
    bool PrefetchNextResource(std::string& name);
    void ClearPrefetchQueue();
    std::size_t PrefetchQueueSize() const { return prefetchQueue_.size(); }
    // Frees every list and logs the total once.
    void FreePacks(std::initializer_list<std::span<const std::string>> lists);
    // Frees each name, stopping at the first empty one; answers how many it handled.
    int FreePackResources(std::span<const std::string> names);
    int FreePackResources(std::span<const std::string_view> names);
    void ReportFreed(int count);

    // Single resources.
    // True, with the localized name, for a non-empty name the catalogue knows.
    static bool TryResolveResource(std::string_view name, std::string& resolved);
    // The variant of a name for the current language; every other name unchanged.
    static std::string HandleLocalizedResource(std::string_view name);
    // Loads one resource by kind; failures are logged and skipped.
    static void LoadResource(std::string_view name);
    // A sound goes to the sound manager; a texture is destroyed (see freeing above); a font stays
    // with the asset platform that made it.
    void FreeResource(std::string_view name);
    // The cached object, else loads it (kind 0 a texture, 1 a font) and caches it. Throws what the
    // texture load throws.
    LoadedResource LoadResourceInternal(std::string_view name, int kind);
    bool IsCached(std::string_view name) const { return cache_.contains(name); }
    static bool IsImageResource(std::string_view name);
    static std::string ImageContentPath(std::string_view name);
    bool IsPendingImage(std::string_view name) const;
    bool IsResourceReady(std::string_view name) const;
    void PrepareImageResource(std::string_view name);
    void DiscardPreparedImageResource(std::string_view name);
    void PrepareDecodeWindow();
    void DiscardDecodeWindow();
    void ClearCachedFonts();
    static int GetResultStampQuad();
    static int GetHudButtonQuadOffset();

    // Loading a texture resource: the atlas (none for a background) and the image. Throws
    // FileNotFoundError for a missing atlas or image, InvalidDataError for an empty or broken atlas.
    static std::unique_ptr<Visual::Texture2D> LoadTextureImageInfo(std::string_view name);
    static void ApplyTexturePackerInfo(Visual::Texture2D& texture, const ParsedTexturePackerAtlas* atlas);

    void SetClockForTesting(Clock clock);

protected:
    void Dispose(bool disposing) override;

private:
    template <class Names> void LoadPackOf(const Names& names);
    template <class Names> int FreePackOf(const Names& names);
    void StopLoadingTimer();
    // The first images of the load queue that the cache does not hold, at most the decode window.
    std::vector<std::string> DecodeWindowNames() const;
    void ReportBatchComplete(int count, std::string_view mode, double longestStepMs);
    double Now() const;

    struct CachedResource {
        std::unique_ptr<Visual::Texture2D> texture;
        Visual::FontGeneric* font = nullptr;
    };

    std::map<std::string, CachedResource, std::less<>> cache_;
    std::vector<std::string> loadQueue_; // front first
    std::vector<std::string> prefetchQueue_;
    std::set<std::string, std::less<>> prefetchSet_;
    std::set<std::string, std::less<>> preparedImages_;
    Clock clock_;
    double batchStartMs_ = 0;
    double longestStepMs_ = 0;
    int loadedCount_ = 0;
    int totalCount_ = 0;
    int timerId_ = -1;
};

} // namespace Vinesnap::Framework::Core
