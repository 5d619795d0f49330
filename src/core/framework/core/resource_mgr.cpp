/*
 * Turns catalogue names into live textures, fonts and sounds, and keeps the textures and fonts in
 * one cache keyed by localized name. Names enter through a batch queue, a prefetch queue or a
 * direct request; both queues end in LoadResource, which goes through Application or the sound
 * manager, while LoadResourceInternal fills the cache. Images pass through an extra stage: the
 * asset platform is asked to decode them ahead, and the time-sliced and prefetch paths take an
 * image only once it is reported ready. The batch counters decide when a batch is complete, so
 * they are reset together with the queue in InitLoading before new packs are added. A texture load
 * reads the atlas first, then the image, then copies the atlas frames onto the texture.
 */
#include "core/framework/core/resource_mgr.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/resources.hpp"
#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/memory_report.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

namespace Vinesnap::Framework::Core {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using GameMain::Resources;
using Platform::IAssetPlatform;
using Visual::Texture2D;

namespace {

// The template types of each message stand in the order of its placeholders, and Write must be
// given its values in that same order. Events for a single name are Debug, and totals are
// Information.
struct ResourceMgrLog {
    static constexpr LogMessage<std::string_view> TextureLoadFailed{"TextureLoadFailed", 1, LogLevel::Warning,
                                                                    "Could not load texture '{ResourceName}'"};
    static constexpr LogMessage<int, std::string_view, double, double, double, std::string_view> BatchLoaded{
        "BatchLoaded", 2, LogLevel::Information,
        "Loaded {Count} resources ({Mode}) in {ElapsedMs:F1} ms; longest loading step {LongestUpdateMs:F1} ms; "
        "peak decoded pixels awaiting upload {PeakPreparedMiB:F1} MiB; {Memory}"};
    static constexpr LogMessage<int, std::string_view> PackFreed{"PackFreed", 3, LogLevel::Information,
                                                                 "Freed {Count} resources; {Memory}"};
    static constexpr LogMessage<std::string_view> ResourceLoading{"ResourceLoading", 4, LogLevel::Debug,
                                                                  "Loading resource '{ResourceName}'"};
    static constexpr LogMessage<std::string_view> ResourceFreeing{"ResourceFreeing", 5, LogLevel::Debug,
                                                                  "Freeing resource '{ResourceName}'"};
};

Diagnostics::Logger ResourceLogger() {
    return Log::For("Content.Resources");
}

// A steady clock has an arbitrary starting point, so only differences between two readings mean
// anything. It does not jump when the system time is changed, which would upset the slice budget.
// The fraction is kept: 1500 microseconds read as 1.5.
double SteadyMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// What the content folder holds at a path, without reading it: nothing (also for a path the store
// refuses), a file, or something else in the file's place (a folder).
enum class ContentEntry { Missing, File, Other };

// Separates a missing file from something unusable in its place, because LoadTextureImageInfo
// raises a different error for each.
ContentEntry FindContentFile(const std::string& relativePath) {
    const std::optional<std::filesystem::path> file =
        Platform::PlatformServices::get_ContentStore().Resolve(Helpers::ContentPaths::StripContentPrefix(relativePath));
    std::error_code error;
    if (!file) {
        return ContentEntry::Missing;
    }
    // This overload reports trouble through the error code instead of throwing. It follows
    // symbolic links, so a link to a regular file counts as a file.
    const std::filesystem::file_status status = std::filesystem::status(*file, error);
    // A status query that fails outright yields a type that does not count as existing, so it too
    // ends up as Missing. The error code therefore needs no check of its own.
    if (!std::filesystem::exists(status)) {
        return ContentEntry::Missing;
    }
    return std::filesystem::is_regular_file(status) ? ContentEntry::File : ContentEntry::Other;
}

} // namespace

// Without this, Update would call AllResourcesLoaded through a dangling pointer. The comparison
// with this matters: a delegate that has already been replaced must not unregister its successor.
IResourceMgrDelegate::~IResourceMgrDelegate() {
    if (ResourceMgr* manager = Application::ExistingResourceMgr();
        manager != nullptr && manager->ResourceDelegate == this) {
        manager->ResourceDelegate = nullptr;
    }
}

// The clock is set in the initializer because the body already calls Now, and calling an empty
// std::function throws.
ResourceMgr::ResourceMgr() : clock_(SteadyMilliseconds) {
    batchStartMs_ = Now();
}

// The scheduled callback holds a raw pointer to this manager, so the timer must not outlive it.
ResourceMgr::~ResourceMgr() {
    StopLoadingTimer();
}

// The timer goes first so that no slice is left to run on emptied queues. Clearing the cache
// destroys the textures it owns, while fonts are only forgotten, since the cache holds plain
// pointers to them.
void ResourceMgr::Dispose(bool disposing) {
    if (disposing) {
        StopLoadingTimer();
        loadQueue_.clear();
        prefetchQueue_.clear();
        prefetchSet_.clear();
        cache_.clear();
    }
    FrameworkTypes::Dispose(disposing);
}

// An empty function brings the steady clock back. The batch start is not taken anew, so a clock
// changed in mid-batch would mix two time scales in the elapsed time; set it before InitLoading.
void ResourceMgr::SetClockForTesting(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(SteadyMilliseconds);
}

double ResourceMgr::Now() const {
    return clock_();
}

// The id -1 means that no timer runs, which makes repeated calls harmless.
void ResourceMgr::StopLoadingTimer() {
    if (timerId_ != -1) {
        Helpers::TimerManager::StopTimer(timerId_);
        timerId_ = -1;
    }
}

void ResourceMgr::InitLoading() {
    // A running loading timer is kept: the batch it loads is replaced by this one, and the timer's
    // next firing completes it and tells the delegate. Stopping it would leave a delegate waiting
    // for ever when the new batch is loaded at once.
    DiscardDecodeWindow();
    // The queue may be emptied only after the discard above, which works out from this queue which
    // images were being decoded.
    loadQueue_.clear();
    loadedCount_ = 0;
    totalCount_ = 0;
    longestStepMs_ = 0;
    // The answer is dropped on purpose; the peak that gets logged is the one ReportBatchComplete
    // takes at the end of the batch.
    if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
        (void)platform->TakePeakPreparedPixelBytes();
    }
    batchStartMs_ = Now();
}

// Names are localized here, on entry, so the queue holds resolved names that can be looked up in
// the cache directly. A name given twice, or one already cached, is still queued and counted,
// which keeps the total equal to the number of queue entries.
template <class Names> void ResourceMgr::LoadPackOf(const Names& names) {
    for (const auto& name : names) {
        if (std::string_view(name).empty()) {
            break;
        }
        std::string resolved;
        if (TryResolveResource(name, resolved)) {
            loadQueue_.push_back(std::move(resolved));
            ++totalCount_;
            // Called after each name, so the first images can start decoding while the rest of the
            // pack is still being queued.
            PrepareDecodeWindow();
        }
    }
}

void ResourceMgr::LoadPack(std::span<const std::string_view> names) {
    LoadPackOf(names);
}

void ResourceMgr::LoadPack(std::span<const std::string> names) {
    LoadPackOf(names);
}

// Empties the queue in one go without waiting for decodes or looking at the slice budget. It does
// not call the delegate itself; if a loading timer is running, its next Update finds the counts
// equal and does so.
void ResourceMgr::LoadImmediately() {
    const double start = Now();
    int count = 0;
    while (!loadQueue_.empty()) {
        // A copy, because the erase on the next line destroys the string at the front.
        const std::string name = loadQueue_.front();
        loadQueue_.erase(loadQueue_.begin());
        LoadResource(name);
        PrepareDecodeWindow();
        ++loadedCount_;
        ++count;
    }
    // The whole run counts as one step, so its full duration is passed as the longest one.
    ReportBatchComplete(count, "immediate", Now() - start);
}

void ResourceMgr::StartLoading() {
    if (ResourceDelegate == nullptr) {
        return;
    }
    // One timer per manager: a batch started again before it completed keeps one timer.
    StopLoadingTimer();
    timerId_ = Helpers::TimerManager::Schedule([this](void*) { Update(); }, nullptr, LoadingTimerInterval);
}

// An empty batch passes straight through: with both counts at 0 the loop is skipped, nothing is
// logged, and the delegate is still told.
void ResourceMgr::Update() {
    const double start = Now();
    while (loadedCount_ < totalCount_) {
        // The budget decides whether another load may begin and cannot interrupt one under way.
        // With loads of 3 ms each, they begin at 0, 3 and 6 ms, and the check at 9 ms ends the
        // slice.
        if (Now() - start >= SliceBudgetMs) {
            break;
        }
        if (!loadQueue_.empty()) {
            const std::string name = loadQueue_.front();
            // The front image is requested again on every try. Its request from the decode window
            // may have been withdrawn by DiscardPreparedImageResource, or no platform may have
            // been installed at that time.
            if (IsPendingImage(name)) {
                if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
                    platform->PrepareImage(ImageContentPath(name));
                }
            }
            if (!IsResourceReady(name)) {
                break; // still decoding: the next tick tries again
            }
            // The name leaves the queue before it is loaded, and LoadResource swallows failures,
            // so a broken resource is counted once and cannot hold up the batch.
            loadQueue_.erase(loadQueue_.begin());
            LoadResource(name);
            PrepareDecodeWindow();
        }
        // Counts up even when the queue is empty, so that the total is still reached and the batch
        // can complete.
        ++loadedCount_;
    }
    longestStepMs_ = std::max(longestStepMs_, Now() - start);
    if (loadedCount_ < totalCount_) {
        return;
    }
    // The timer is stopped before the delegate is told, because AllResourcesLoaded may start the
    // next batch; stopping it afterwards would kill the new timer. For the same reason nothing
    // here touches the batch state after the callback.
    StopLoadingTimer();
    ReportBatchComplete(totalCount_, "incremental", longestStepMs_);
    if (ResourceDelegate != nullptr) {
        ResourceDelegate->AllResourcesLoaded();
    }
}

// An empty batch counts as done, which also avoids a division by zero. Integer division rounds
// down, so 199 of 200 gives 99, and 100 appears only once everything is counted.
int ResourceMgr::GetPercentLoaded() const {
    if (totalCount_ == 0) {
        return 100;
    }
    return loadedCount_ * 100 / totalCount_;
}

void ResourceMgr::ReportBatchComplete(int count, std::string_view mode, double longestStepMs) {
    if (count <= 0) {
        return;
    }
    // Measured from InitLoading, so it includes the time spent queueing packs and the waits
    // between slices, not just loading.
    const double elapsed = Now() - batchStartMs_;
    std::int64_t peakBytes = 0;
    if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
        peakBytes = platform->TakePeakPreparedPixelBytes();
    }
    // Bytes become MiB by dividing by 1024 * 1024, so 6291456 bytes are logged as 6.0.
    ResourceLogger().Write(ResourceMgrLog::BatchLoaded, count, mode, elapsed, longestStepMs,
                           static_cast<double>(peakBytes) / 1048576.0, Diagnostics::MemoryReport::Describe());
}

// Unlike LoadPack, an empty name does not end the list here; it is skipped and the names after it
// are still queued.
void ResourceMgr::QueuePrefetchPack(std::span<const std::string_view> names) {
    for (std::string_view name : names) {
        QueuePrefetchResource(name);
    }
}

void ResourceMgr::QueuePrefetchPack(std::span<const std::string> names) {
    for (const std::string& name : names) {
        QueuePrefetchResource(name);
    }
}

// prefetchSet_ mirrors the queue so that duplicates are found without scanning it. Every change to
// one must be made to the other, or a name could be refused although it is no longer queued.
void ResourceMgr::QueuePrefetchResource(std::string_view name) {
    std::string resolved;
    if (!TryResolveResource(name, resolved) || cache_.contains(resolved) || prefetchSet_.contains(resolved)) {
        return;
    }
    prefetchSet_.insert(resolved);
    prefetchQueue_.push_back(std::move(resolved));
}

// Loads at most one resource per call, which spreads the work over many calls. Names that were
// cached since they were queued are dropped on the way without ending the call.
bool ResourceMgr::PrefetchNextResource(std::string& name) {
    name.clear();
    while (!prefetchQueue_.empty()) {
        const std::string& next = prefetchQueue_.front();
        if (cache_.contains(next)) {
            // The set entry goes first because next refers to the string in the queue, which the
            // following erase destroys.
            prefetchSet_.erase(next);
            prefetchQueue_.erase(prefetchQueue_.begin());
            continue;
        }
        // The prefetch runs while the player plays: an image is decoded off the game thread, and
        // the firing that finds it decoded only uploads it. The queue keeps its order meanwhile.
        if (IsPendingImage(next)) {
            if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
                platform->PrepareImage(ImageContentPath(next));
            }
            if (!IsResourceReady(next)) {
                return false;
            }
        }
        // The name is moved out before the erase, and next must not be used from here on. It is
        // already off both containers when it loads, so a failing resource is not retried; the
        // caller still gets true and its name, as the failure is only logged.
        std::string taken = std::move(prefetchQueue_.front());
        prefetchQueue_.erase(prefetchQueue_.begin());
        prefetchSet_.erase(taken);
        LoadResource(taken);
        name = std::move(taken);
        return true;
    }
    return false;
}

void ResourceMgr::ClearPrefetchQueue() {
    // The front image may be decoding for the prefetch; its pixels are not wanted any more unless
    // a batch or a caller asked for the same image.
    if (!prefetchQueue_.empty()) {
        // Only the front needs looking at, because PrefetchNextResource never asks for the
        // decoding of a name further back.
        const std::string& front = prefetchQueue_.front();
        const std::vector<std::string> window = DecodeWindowNames();
        if (IsPendingImage(front) && !preparedImages_.contains(front) &&
            std::find(window.begin(), window.end(), front) == window.end()) {
            if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
                platform->DiscardPreparedImage(ImageContentPath(front));
            }
        }
    }
    prefetchQueue_.clear();
    prefetchSet_.clear();
}

// The count covers the names handled, including those that were not cached or not known, so it can
// exceed the number of resources actually released.
template <class Names> int ResourceMgr::FreePackOf(const Names& names) {
    int count = 0;
    for (const auto& name : names) {
        if (std::string_view(name).empty()) {
            break;
        }
        FreeResource(name);
        ++count;
    }
    return count;
}

int ResourceMgr::FreePackResources(std::span<const std::string> names) {
    return FreePackOf(names);
}

int ResourceMgr::FreePackResources(std::span<const std::string_view> names) {
    return FreePackOf(names);
}

void ResourceMgr::FreePacks(std::initializer_list<std::span<const std::string>> lists) {
    int total = 0;
    for (std::span<const std::string> list : lists) {
        total += FreePackResources(list);
    }
    ReportFreed(total);
}

void ResourceMgr::ReportFreed(int count) {
    ResourceLogger().Write(ResourceMgrLog::PackFreed, count, Diagnostics::MemoryReport::Describe());
}

// The result is usable only when the answer is true: for a name the catalogue does not know,
// resolved still holds that name. Resolving a resolved name again under the same language changes
// nothing, which is why LoadResource can do so with names from the queues.
bool ResourceMgr::TryResolveResource(std::string_view name, std::string& resolved) {
    resolved.clear();
    if (name.empty()) {
        return false;
    }
    resolved = HandleLocalizedResource(name);
    return !resolved.empty() && Resources::IsValidResourceName(resolved);
}

// A single name has language variants; languages without a case keep the name they were given.
std::string ResourceMgr::HandleLocalizedResource(std::string_view name) {
    if (name != Resources::Img::MenuExtraButtonsEn) {
        return std::string(name);
    }
    switch (LanguageHelper::get_CurrentLanguage()) {
    case Language::LANGRU:
        return std::string(Resources::Img::MenuExtraButtonsRu);
    case Language::LANGDE:
        return std::string(Resources::Img::MenuExtraButtonsGr);
    case Language::LANGFR:
        return std::string(Resources::Img::MenuExtraButtonsFr);
    default:
        return std::string(name);
    }
}

// Being static, it does not touch a cache itself but asks Application or the sound manager for the
// object and ignores the answer; the request alone has the effect.
void ResourceMgr::LoadResource(std::string_view name) {
    ResourceLogger().Write(ResourceMgrLog::ResourceLoading, name);
    std::string resolved;
    if (!TryResolveResource(name, resolved)) {
        return;
    }
    try {
        if (Resources::IsSound(resolved)) {
            Media::SoundMgr::GetSound(resolved);
        } else if (Resources::IsFont(resolved)) {
            Application::GetFont(resolved);
        } else {
            Application::GetTexture(resolved);
        }
    } catch (const std::exception& error) {
        // Sound and font failures are caught here too and are logged under this same event.
        ResourceLogger().Write(ResourceMgrLog::TextureLoadFailed, error, resolved);
    }
}

// Works on the localized name, the same key under which the resource was loaded. Neither queue is
// touched, so a name still waiting there will be loaded again.
void ResourceMgr::FreeResource(std::string_view name) {
    ResourceLogger().Write(ResourceMgrLog::ResourceFreeing, name);
    std::string resolved;
    if (!TryResolveResource(name, resolved)) {
        return;
    }
    if (Resources::IsSound(resolved)) {
        Media::SoundMgr::FreeSound(resolved);
        return;
    }
    const auto cached = cache_.find(resolved);
    if (cached == cache_.end()) {
        return;
    }
    // The texture is destroyed (and leaves the recovery registry); a font stays with the asset
    // platform, which made it.
    std::unique_ptr<Texture2D> texture = std::move(cached->second.texture);
    // The entry leaves the cache before the texture is disposed, so a lookup made meanwhile cannot
    // find a texture that is being torn down. The local pointer keeps it alive until then.
    cache_.erase(cached);
    if (texture) {
        texture->Dispose();
    }
}

// Expects a name that is already localized, since it is used as the cache key as it stands. A
// cached entry is returned whatever kind was asked for, so callers must check the pointer they
// need for null.
ResourceMgr::LoadedResource ResourceMgr::LoadResourceInternal(std::string_view name, int kind) {
    if (const auto cached = cache_.find(name); cached != cache_.end()) {
        return LoadedResource{cached->second.texture.get(), cached->second.font};
    }
    CachedResource loaded;
    if (kind == KindFont) {
        // Only font names: a font cached under an image's name would make that image unloadable.
        if (!Resources::IsFont(name)) {
            return {};
        }
        IAssetPlatform* platform = IAssetPlatform::Installed();
        loaded.font = platform != nullptr ? platform->Font(name) : nullptr;
        // A missing font is not cached, so a later request tries again. The same holds for a
        // texture, whose load throws before the cache is reached.
        if (loaded.font == nullptr) {
            return {};
        }
    } else {
        loaded.texture = LoadTextureImageInfo(name);
    }
    // The plain pointers are taken before the entry is moved into the cache, after which
    // loaded.texture is null. The texture object itself does not move, so the pointer stays valid
    // until the resource is freed.
    const LoadedResource result{loaded.texture.get(), loaded.font};
    cache_.emplace(std::string(name), std::move(loaded));
    return result;
}

// Decided by exclusion, so an unknown name also counts as an image; check names with
// TryResolveResource first.
bool ResourceMgr::IsImageResource(std::string_view name) {
    return !Resources::IsSound(name) && !Resources::IsFont(name);
}

// The path carries no extension. Preparing, asking for readiness, discarding and the final load
// all use this one string, so they refer to the same image.
std::string ResourceMgr::ImageContentPath(std::string_view name) {
    if (Resources::IsBackgroundImg(name)) {
        return Helpers::ContentPaths::BackgroundsPath + "/" + std::string(name);
    }
    return "images/" + std::string(name);
}

// An image that failed to load never enters the cache and so remains pending.
bool ResourceMgr::IsPendingImage(std::string_view name) const {
    return IsImageResource(name) && !cache_.contains(name);
}

// Only an uncached image can be unready. Without a platform the answer is true, since nothing
// would ever finish decoding and the waiting loops would never move on.
bool ResourceMgr::IsResourceReady(std::string_view name) const {
    if (!IsImageResource(name) || cache_.contains(name)) {
        return true;
    }
    IAssetPlatform* platform = IAssetPlatform::Installed();
    return platform == nullptr || platform->IsImageReady(ImageContentPath(name));
}

void ResourceMgr::PrepareImageResource(std::string_view name) {
    std::string resolved;
    if (!TryResolveResource(name, resolved) || !IsPendingImage(resolved)) {
        return;
    }
    // Marks the image as wanted by a caller, which keeps DiscardDecodeWindow and
    // ClearPrefetchQueue from dropping its pixels. Loading the image does not remove the mark;
    // DiscardPreparedImageResource does.
    preparedImages_.insert(resolved);
    if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
        platform->PrepareImage(ImageContentPath(resolved));
    }
}

void ResourceMgr::DiscardPreparedImageResource(std::string_view name) {
    std::string resolved;
    // Tests for an image rather than a pending one, so that the mark is also removed when the
    // image has been cached in the meantime.
    if (!TryResolveResource(name, resolved) || !IsImageResource(resolved)) {
        return;
    }
    preparedImages_.erase(resolved);
    if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
        platform->DiscardPreparedImage(ImageContentPath(resolved));
    }
}

// Sounds, fonts and cached images take no place in the window. For a queue of a sound, image A,
// cached image B, then C, D, E and F, the result is A, C, D, E. Once A is loaded and off the
// queue, F moves in.
std::vector<std::string> ResourceMgr::DecodeWindowNames() const {
    std::vector<std::string> window;
    for (const std::string& name : loadQueue_) {
        if (static_cast<int>(window.size()) >= DecodeWindowSize) {
            break;
        }
        if (IsPendingImage(name)) {
            window.push_back(name);
        }
    }
    return window;
}

void ResourceMgr::PrepareDecodeWindow() {
    IAssetPlatform* platform = IAssetPlatform::Installed();
    if (platform == nullptr) {
        return;
    }
    for (const std::string& name : DecodeWindowNames()) {
        platform->PrepareImage(ImageContentPath(name));
    }
}

void ResourceMgr::DiscardDecodeWindow() {
    IAssetPlatform* platform = IAssetPlatform::Installed();
    if (platform == nullptr) {
        return;
    }
    for (const std::string& name : DecodeWindowNames()) {
        // An image that was also requested through PrepareImageResource keeps its pixels, since
        // that caller still counts on them.
        if (!preparedImages_.contains(name)) {
            platform->DiscardPreparedImage(ImageContentPath(name));
        }
    }
}

void ResourceMgr::ClearCachedFonts() {
    // Entries go before the platform clears its fonts, so the cache never holds a pointer to a
    // font the platform has dropped.
    std::erase_if(cache_, [](const auto& entry) { return entry.second.font != nullptr; });
    if (IAssetPlatform* platform = IAssetPlatform::Installed()) {
        platform->ClearFontCache();
    }
}

// Both Chinese settings share quad 27, and a language without a case gets 17.
int ResourceMgr::GetResultStampQuad() {
    switch (LanguageHelper::get_CurrentLanguage()) {
    case Language::LANGRU:
        return 20;
    case Language::LANGDE:
        return 19;
    case Language::LANGFR:
        return 18;
    case Language::LANGES:
        return 22;
    case Language::LANGIT:
        return 23;
    case Language::LANGNL:
        return 26;
    case Language::LANGPTBR:
        return 21;
    case Language::LANGKO:
        return 25;
    case Language::LANGJA:
        return 24;
    case Language::LANGZH:
    case Language::LANGZHTW:
        return 27;
    default:
        return 17;
    }
}

// Fewer languages have a case here than in GetResultStampQuad: LANGFR, LANGIT, LANGNL and LANGPTBR
// fall through to 12.
int ResourceMgr::GetHudButtonQuadOffset() {
    switch (LanguageHelper::get_CurrentLanguage()) {
    case Language::LANGRU:
        return 14;
    case Language::LANGDE:
        return 13;
    case Language::LANGES:
        return 18;
    case Language::LANGKO:
        return 16;
    case Language::LANGJA:
        return 15;
    case Language::LANGZH:
    case Language::LANGZHTW:
        return 17;
    default:
        return 12;
    }
}

// Neither reads nor fills the cache; the caller owns the result. The atlas is checked before the
// image, so a missing or broken atlas is reported without loading any pixels.
std::unique_ptr<Texture2D> ResourceMgr::LoadTextureImageInfo(std::string_view name) {
    const std::string resourceName(name);
    std::optional<ParsedTexturePackerAtlas> atlas;
    if (!Resources::IsBackgroundImg(name)) {
        const std::string atlasPath = Helpers::ContentPaths::GetImagePath(name, ".json");
        const ContentEntry entry = FindContentFile(atlasPath);
        if (entry == ContentEntry::Missing) {
            throw FileNotFoundError("Resource '" + resourceName + "' is missing the quad JSON. Did you forget to add " +
                                        resourceName + ".json?",
                                    atlasPath);
        }
        // From here on the atlas is there but unusable: a damaged install rather than a missing
        // resource, and the message says which file and why.
        const std::string shownPath = Helpers::ContentPaths::StripContentPrefix(atlasPath);
        if (entry == ContentEntry::Other) {
            throw DamagedContentError::File(shownPath, "It is not a file.");
        }
        try {
            const std::string text = Helpers::ContentPaths::OpenStream(atlasPath);
            if (text.empty()) {
                // Caught just below and turned into a DamagedContentError like a parse failure, so
                // callers do not see this type for a bad atlas.
                throw InvalidDataError("Resource '" + resourceName + "' has an empty JSON file at " + atlasPath + ".");
            }
            atlas = TexturePackerAtlasParser::Parse(text);
        } catch (const std::exception& error) {
            throw DamagedContentError::File(shownPath, error.what());
        }
    }
    const std::string imagePath = ImageContentPath(name);
    std::unique_ptr<Texture2D> texture;
    try {
        texture = Texture2D::InitWithPath(imagePath);
    } catch (const DamagedContentError&) {
        // Passed on as it is, so that an error already reporting damaged content is not wrapped a
        // second time by the handler below.
        throw;
    } catch (const InvalidDataError& error) {
        throw DamagedContentError::File(imagePath + ".png", error.what());
    }
    // A null texture is how a missing image shows itself here, as opposed to one that is present
    // but unreadable.
    if (!texture) {
        throw FileNotFoundError("Resource '" + resourceName + "' is missing the PNG. Did you forget to add " +
                                    resourceName + ".png?",
                                imagePath);
    }
    texture->scaleX = 1;
    texture->scaleY = 1;
    texture->CalculateForQuickDrawing();
    // A background arrives here with a null atlas and so gets no quads.
    ApplyTexturePackerInfo(*texture, atlas ? &*atlas : nullptr);
    return texture;
}

// Rects, offsets and source sizes are parallel lists, matched by frame index. The latter two are
// applied only when they are as long as the rects: with 3 rects and 2 offsets the offsets are
// ignored rather than given to the wrong frames.
void ResourceMgr::ApplyTexturePackerInfo(Texture2D& texture, const ParsedTexturePackerAtlas* atlas) {
    texture.preCutSize = MathHelper::UndefinedVector;
    if (atlas == nullptr) {
        return;
    }
    const std::size_t frames = atlas->Rects.size();
    if (frames > 0) {
        // Capacity comes first because the quads and offsets below are written by index.
        texture.SetQuadsCapacity(static_cast<int>(frames));
        for (std::size_t i = 0; i < frames; ++i) {
            texture.SetQuadAt(atlas->Rects[i], static_cast<int>(i));
        }
    }
    if (atlas->Offsets.size() == frames && frames > 0) {
        const bool anyOffset = std::any_of(atlas->Offsets.begin(), atlas->Offsets.end(),
                                           [](const Vector& offset) { return offset.x != 0 || offset.y != 0; });
        // A single non-zero offset is enough for all of them to be copied, zeros included; when
        // all are zero the texture's offsets are left untouched.
        if (anyOffset) {
            for (std::size_t i = 0; i < frames; ++i) {
                texture.quadOffsets[i] = atlas->Offsets[i];
            }
        }
    }
    // Both dimensions must be positive; otherwise preCutSize keeps the undefined marker set at the
    // top.
    if (atlas->MaxSourceWidth > 0 && atlas->MaxSourceHeight > 0) {
        texture.preCutSize = Vector(atlas->MaxSourceWidth, atlas->MaxSourceHeight);
    }
    if (atlas->SourceSizes.size() == frames && frames > 0) {
        texture.quadPreCutSizes.assign(atlas->SourceSizes.begin(), atlas->SourceSizes.end());
    }
}

} // namespace Vinesnap::Framework::Core
