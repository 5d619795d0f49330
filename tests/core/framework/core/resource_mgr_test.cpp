/*
 * Drives the shared ResourceMgr through batch loading, prefetching, freeing, fonts and language
 * variants. Atlas JSON is written to a temporary content folder, while images come from a fake
 * asset platform that can hold a decode back and records loads, discards and frees. A batch runs
 * as InitLoading, LoadPack, then either LoadImmediately or StartLoading followed by timer ticks,
 * after which the delegate is told. Time moves only when a test or a fake upload moves it, so the
 * work done in each slice is exact.
 */
#include "core/framework/core/resource_mgr.hpp"

#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vinesnap::Framework::Core {
namespace {

using Testing::FakeAssetPlatform;
using Testing::LogCapture;
using Visual::Texture2D;

// One frame of 10 x 10 at x = 10 i, untrimmed.
std::string AtlasJson(int frames) {
    std::string json = R"({"frames": [)";
    // With two frames this gives f0 at x = 0 and f1 at x = 10. The comma goes before every frame
    // but the first, which keeps the JSON valid for any count, zero included.
    for (int i = 0; i < frames; ++i) {
        json += (i > 0 ? "," : "") + std::string(R"({"filename": "f)") + std::to_string(i) + R"(", "frame": {"x": )" +
                std::to_string(10 * i) + R"(, "y": 0, "w": 10, "h": 10}})";
    }
    return json + "]}";
}

// The Of overloads turn geometry values into standard tuples and pairs, so one EXPECT_EQ compares
// all components exactly.
std::tuple<float, float, float, float> Of(const Rectangle& r) {
    return {r.x, r.y, r.width, r.height};
}
std::pair<float, float> Of(const Vector& v) {
    return {v.x, v.y};
}

// Counts completions, so a test can tell a batch reported once from one reported twice or not at
// all.
class Delegate : public IResourceMgrDelegate {
public:
    void AllResourcesLoaded() override { ++calls; }
    int calls = 0;
};

class ResourceMgrTest : public ::testing::Test {
protected:
    // Loading slices end on elapsed time; a real clock would make the slices depend on how busy
    // the machine is, so every test runs on a clock that only the test moves.
    void SetUp() override { UseManualClock(); }
    // TearDown runs before the fixture's members are destroyed, so the runtime is disposed of
    // while the content folder, the assets and the clock value still exist.
    void TearDown() override { Testing::RuntimeSandbox::DisposeRuntime(); }

    // An atlas resource with its JSON in the content folder and its image on the asset platform.
    void AddAtlas(const std::string& name, int frames = 2) {
        content.Write("images/" + name + ".json", AtlasJson(frames));
        // The image is as wide as all the frames side by side, so each frame of the JSON lies
        // inside it.
        assets.AddImage("images/" + name, 10 * frames, 10);
    }
    ResourceMgr& Mgr() { return Application::SharedResourceMgr(); }
    // A clock that only moves when the test (or an upload) moves it.
    void UseManualClock() {
        // The lambda reads nowMs through the fixture at each call, so a later change to the field
        // is seen at once.
        Mgr().SetClockForTesting([this] { return nowMs; });
    }
    // Runs the loading timer once.
    static void Tick() { Helpers::TimerManager::Update(ResourceMgr::LoadingTimerInterval); }

    // Members are built in this order and destroyed in reverse, so the sandbox is there before the
    // content folder and the assets, and outlasts them.
    Testing::RuntimeSandbox sandbox;
    Testing::TemporaryContentFolder content;
    FakeAssetPlatform assets;
    double nowMs = 0;
};

TEST_F(ResourceMgrTest, ImmediateBatchLoadsTexturesWithTheirAtlas) {
    // Frame a is trimmed, 8 x 6 cut from 12 x 9 at offset (1, 2). Frame b has no spriteSourceSize
    // but a source size of its own, so the two frames test different paths through the atlas data.
    content.Write("images/obj_pump.json", R"({"frames": [
        {"filename": "a", "frame": {"x": 0, "y": 0, "w": 8, "h": 6}, "spriteSourceSize": {"x": 1, "y": 2, "w": 8, "h": 6},
         "sourceSize": {"w": 12, "h": 9}},
        {"filename": "b", "frame": {"x": 8, "y": 0, "w": 4, "h": 4}, "sourceSize": {"w": 4, "h": 5}}]})");
    assets.AddImage("images/obj_pump", 16, 8);

    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump"});
    Mgr().LoadImmediately();

    ASSERT_TRUE(Mgr().IsCached("obj_pump"));
    const Texture2D& pump = Application::GetTexture("obj_pump");
    EXPECT_EQ(pump.path, "images/obj_pump");
    ASSERT_EQ(pump.quadsCount, 2);
    EXPECT_EQ(Of(pump.quadRects[1]), Of(Rectangle(8, 0, 4, 4)));
    EXPECT_EQ(Of(pump.quadOffsets[0]), Of(Vector(1, 2)));
    // The size for the whole texture equals frame a's source size, while quadPreCutSizes keeps one
    // per frame, such as 4 x 5 for b.
    EXPECT_EQ(Of(pump.preCutSize), Of(Vector(12, 9)));
    ASSERT_EQ(pump.quadPreCutSizes.size(), 2u);
    EXPECT_EQ(Of(pump.quadPreCutSizes[1]), Of(Vector(4, 5)));
    EXPECT_EQ(Mgr().GetPercentLoaded(), 100);
}

TEST_F(ResourceMgrTest, AtlasWithoutTrimmingKeepsZeroOffsetsAndNoUntrimmedSize) {
    AddAtlas("obj_pump");
    // No batch is set up here: GetTexture loads a texture that is not cached yet on the spot.
    const Texture2D& pump = Application::GetTexture("obj_pump");
    EXPECT_EQ(Of(pump.quadOffsets[1]), Of(Vector(0, 0)));
    // Without trimming data the size is the undefined marker, not zero, so callers can tell "not
    // given" from an empty size.
    EXPECT_EQ(Of(pump.preCutSize), Of(MathHelper::UndefinedVector));
}

TEST_F(ResourceMgrTest, BackgroundNeedsNoAtlas) {
    // No JSON is written for this name. The bare name must also resolve to the backgrounds
    // subfolder, as the path check shows.
    assets.AddImage("images/backgrounds/bgr_01_p1", 64, 32);
    const Texture2D& background = Application::GetTexture("bgr_01_p1");
    EXPECT_EQ(background.path, "images/backgrounds/bgr_01_p1");
    EXPECT_EQ(background.quadsCount, 0);
    EXPECT_EQ(Of(background.preCutSize), Of(MathHelper::UndefinedVector));
}

TEST_F(ResourceMgrTest, LoadPackStopsAtTheFirstEmptyNameAndDropsUnknownNames) {
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    Mgr().InitLoading();
    // An empty batch counts as complete, so there is no division of zero by zero.
    EXPECT_EQ(Mgr().GetPercentLoaded(), 100);

    // The unknown name is passed over and reading goes on, but the empty string ends the list.
    // obj_bubble has both its files and is still not queued, because it comes after that end.
    const std::array<std::string_view, 4> names{"obj_pump", "no_such_name", "", "obj_bubble"};
    Mgr().LoadPack(names);
    Mgr().LoadImmediately();

    EXPECT_TRUE(Mgr().IsCached("obj_pump"));
    EXPECT_FALSE(Mgr().IsCached("obj_bubble"));
    EXPECT_FALSE(Mgr().IsCached("no_such_name"));
}

TEST_F(ResourceMgrTest, PercentCountsLoadedAgainstQueued) {
    for (const char* name : {"obj_pump", "obj_bubble", "obj_hook"}) {
        AddAtlas(name);
    }
    // Holding the second image stops the slice after the first load. The third must wait as well,
    // or the result would be two of three.
    assets.HoldDecode("images/obj_bubble");
    Delegate listener;
    Mgr().ResourceDelegate = &listener;
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump", "obj_bubble", "obj_hook"});
    Mgr().StartLoading();

    Tick();
    // One of three loaded is 33.3 percent, reported as the whole number 33.
    EXPECT_EQ(Mgr().GetPercentLoaded(), 33);
}

TEST_F(ResourceMgrTest, StartLoadingWithoutADelegateLoadsNothing) {
    AddAtlas("obj_pump");
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump"});
    // Time-sliced loading needs a delegate at the start: without one no timer runs and the queue
    // stays untouched. LoadImmediately has no such need, as the first test shows.
    Mgr().StartLoading();
    for (int i = 0; i < 5; ++i) {
        Tick();
    }
    EXPECT_FALSE(Mgr().IsLoadingTimerRunning());
    EXPECT_FALSE(Mgr().IsCached("obj_pump"));
}

TEST_F(ResourceMgrTest, SlowDecodeEndsSlicesWithoutLoadingUntilItIsReady) {
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    assets.HoldDecode("images/obj_pump");
    Delegate listener;
    Mgr().ResourceDelegate = &listener;
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump", "obj_bubble"});
    Mgr().StartLoading();

    // The clock stands still during these ticks, so it is the held decode that ends each slice,
    // not the time limit. obj_bubble is ready but does not go ahead of obj_pump.
    for (int i = 0; i < 3; ++i) {
        Tick();
    }
    EXPECT_EQ(Mgr().GetPercentLoaded(), 0);
    EXPECT_EQ(assets.loads, 0) << "a decoding image is never decoded on the game thread";
    EXPECT_EQ(listener.calls, 0);

    assets.FinishDecode("images/obj_pump");
    // One tick is enough for both, since no time passes and the slice goes on until the queue is
    // empty.
    Tick();
    EXPECT_TRUE(Mgr().IsCached("obj_pump"));
    EXPECT_TRUE(Mgr().IsCached("obj_bubble"));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FALSE(Mgr().IsLoadingTimerRunning());
    // A further tick must not report the finished batch again.
    Tick();
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(ResourceMgrTest, SliceStopsStartingLoadsOnceEightMillisecondsHavePassed) {
    const std::array<std::string_view, 7> names{"obj_pump",  "obj_bubble", "obj_hook",   "obj_spikes",
                                                "obj_ghost", "obj_bee",    "obj_lantern"};
    for (std::string_view name : names) {
        AddAtlas(std::string(name));
    }
    // Moves the clock from inside the load, so the manager sees time pass between one resource and
    // the next.
    assets.onLoad = [this](std::string_view) { nowMs += 3; }; // every upload takes 3 ms
    Delegate listener;
    Mgr().ResourceDelegate = &listener;
    Mgr().InitLoading();
    Mgr().LoadPack(names);
    Mgr().StartLoading();

    std::vector<int> loadsPerSlice;
    // The cap of ten slices ends the loop if the delegate is never told, turning a hang into a
    // failed comparison. Within a slice the clock reads 3, 6 and 9 ms after the loads: at 6
    // another may start, at 9 none may. Seven names therefore split into 3, 3 and 1.
    while (listener.calls == 0 && loadsPerSlice.size() < 10) {
        const int before = assets.loads;
        Tick();
        loadsPerSlice.push_back(assets.loads - before);
    }

    // A load started before the limit runs to its end: 3 loads (9 ms) per slice.
    EXPECT_EQ(loadsPerSlice, (std::vector<int>{3, 3, 1}));
    // The figure covers a whole slice, not a single load of 3 ms, and it may exceed the limit of 8
    // because a started load is never cut short.
    EXPECT_DOUBLE_EQ(Mgr().get_LongestStepMs(), 9.0);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(ResourceMgrTest, SecondBatchStartedDuringALoadStillTellsTheDelegateOnce) {
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    AddAtlas("obj_hook");
    // Keeps the first batch unfinished, so its timer is still running when the next batch replaces
    // it.
    assets.HoldDecode("images/obj_pump");
    Delegate listener;
    Mgr().ResourceDelegate = &listener;
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump"});
    Mgr().StartLoading();
    Tick();
    ASSERT_EQ(listener.calls, 0);

    // A batch loaded at once in the middle (a level restart during play) keeps the timer.
    Mgr().InitLoading();
    EXPECT_TRUE(Mgr().IsLoadingTimerRunning());
    Mgr().LoadPack({"obj_bubble"});
    Mgr().LoadImmediately();
    // LoadImmediately does not tell the delegate itself, even with a timer running; the next tick
    // finds the batch complete and does so.
    EXPECT_EQ(listener.calls, 0);
    Tick();
    EXPECT_EQ(listener.calls, 1) << "the timer completes the batch that replaced the first one";
    EXPECT_FALSE(Mgr().IsLoadingTimerRunning());
    // InitLoading dropped the rest of the first batch, so obj_pump was never loaded.
    EXPECT_FALSE(Mgr().IsCached("obj_pump"));

    // A time-sliced batch started again: still one timer and one completion.
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump"});
    Mgr().StartLoading();
    // The decode of obj_pump is still held, so this tick leaves the batch unfinished and the next
    // one replaces it midway.
    Tick();
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_hook"});
    Mgr().StartLoading();
    // Starting again reuses the running timer. A second one could report the same batch twice.
    EXPECT_EQ(Helpers::TimerManager::TimerCount(), 1u);
    Tick();
    Tick();
    // One completion from the first half of the test and one from here; the replaced batch adds
    // none.
    EXPECT_EQ(listener.calls, 2);
    EXPECT_TRUE(Mgr().IsCached("obj_hook"));
}

TEST_F(ResourceMgrTest, BatchWhoseDelegateWentAwayCompletesQuietly) {
    AddAtlas("obj_pump");
    // Held by pointer so that it can be destroyed while the batch is still waiting for its first
    // tick.
    auto listener = std::make_unique<Delegate>();
    Mgr().ResourceDelegate = listener.get();
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump"});
    Mgr().StartLoading();

    listener.reset();
    // Destroying the delegate clears the manager's pointer, so the completion below cannot call a
    // dead object. The batch still loads: a delegate is required to start, not to finish.
    EXPECT_EQ(Mgr().ResourceDelegate, nullptr);
    Tick();
    EXPECT_TRUE(Mgr().IsCached("obj_pump"));
    EXPECT_FALSE(Mgr().IsLoadingTimerRunning());
}

TEST_F(ResourceMgrTest, MissingImageInABatchIsLoggedAndSkipped) {
    // Created before the load so that the failure is captured when it is logged.
    LogCapture logs;
    content.Write("images/obj_pump.json", AtlasJson(1)); // the atlas, but no image
    AddAtlas("obj_bubble");
    Delegate listener;
    Mgr().ResourceDelegate = &listener;
    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump", "obj_bubble"});
    Mgr().StartLoading();
    Tick();

    EXPECT_EQ(listener.calls, 1);
    // A failed resource counts as dealt with. Otherwise the percentage would stay below 100 and
    // the delegate would wait for ever.
    EXPECT_EQ(Mgr().GetPercentLoaded(), 100);
    ASSERT_EQ(logs.Count("TextureLoadFailed"), 1u);
    const auto failure = logs.WithName("TextureLoadFailed")[0];
    EXPECT_EQ(failure.Message, "Could not load texture 'obj_pump'");
    // Searched for rather than compared whole, since the logged exception may hold more than the
    // message.
    EXPECT_NE(failure.Exception.find("Resource 'obj_pump' is missing the PNG. Did you forget to add obj_pump.png?"),
              std::string::npos);
    EXPECT_TRUE(Mgr().IsCached("obj_bubble"));
    // The batch swallows the error, but a direct request throws it to the caller.
    EXPECT_THROW(Application::GetTexture("obj_pump"), FileNotFoundError) << "nothing was cached";
}

// A missing atlas is a resource left out; one that is there but unusable is a damaged install,
// named as such, with the reader's reason.
TEST_F(ResourceMgrTest, DirectRequestsForBrokenResourcesGiveClearErrors) {
    // Three kinds of damage: an empty file, JSON cut off in the middle, and a folder where the
    // file should be. obj_hook gets no JSON at all and stands for the plain missing case.
    content.Write("images/obj_bubble.json", "");
    content.Write("images/obj_pump.json", R"({"frames": [{"filename": "a", "frame": )");
    std::filesystem::create_directories(content.Path() / "images" / "obj_spikes.json");
    // Every image exists, so the atlas is the only possible cause of each error.
    for (const char* image : {"images/obj_bubble", "images/obj_hook", "images/obj_pump", "images/obj_spikes"}) {
        assets.AddImage(image, 4, 4);
    }

    const auto messageOf = [](std::string_view name) {
        try {
            // The more specific type has to be caught first, because the std::exception handler
            // would take it too. The "damaged: " prefix then shows in the text which type was
            // thrown, so obj_hook's message without it proves a different one.
            Application::GetTexture(name);
        } catch (const DamagedContentError& error) {
            return "damaged: " + std::string(error.what());
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf("obj_hook"),
              "Resource 'obj_hook' is missing the quad JSON. Did you forget to add obj_hook.json?");
    EXPECT_EQ(messageOf("obj_bubble"),
              "damaged: Cannot read the game file 'images/obj_bubble.json': Resource 'obj_bubble' has an empty JSON "
              "file at content/images/obj_bubble.json. Reinstalling the game mends it.");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // What follows is the JSON library's own wording and is left open.
    EXPECT_EQ(messageOf("obj_pump")
                  .rfind("damaged: Cannot read the game file 'images/obj_pump.json': TexturePacker "
                         "atlas JSON is malformed: [json.exception.parse_error.101]",
                         0),
              0u)
        << messageOf("obj_pump");
    EXPECT_EQ(messageOf("obj_spikes"),
              "damaged: Cannot read the game file 'images/obj_spikes.json': It is not a file. Reinstalling the game "
              "mends it.");
}

TEST_F(ResourceMgrTest, DecodeWindowPreparesTheNextFourImagesAndDiscardsThemOnANewBatch) {
    const std::array<std::string_view, 6> names{"obj_pump",   "obj_bubble", "obj_hook",
                                                "obj_spikes", "obj_ghost",  "obj_bee"};
    Mgr().PrepareImageResource("obj_hook"); // asked for by a caller: kept
    Mgr().InitLoading();
    // Queuing alone starts the decodes; neither StartLoading nor a tick is needed.
    Mgr().LoadPack(names);

    std::vector<std::string> prepared = assets.prepared;
    std::sort(prepared.begin(), prepared.end());
    // Only the set of images matters here. obj_hook lies in the window and was also requested
    // above, so it may have been recorded twice.
    prepared.erase(std::unique(prepared.begin(), prepared.end()), prepared.end());
    EXPECT_EQ(prepared, (std::vector<std::string>{"images/obj_bubble", "images/obj_hook", "images/obj_pump",
                                                  "images/obj_spikes"}));

    Mgr().InitLoading();
    std::vector<std::string> discarded = assets.discarded;
    std::sort(discarded.begin(), discarded.end());
    // obj_hook is absent because a caller asked for it before the batch did, and the batch may
    // discard only decodes it started itself. obj_ghost and obj_bee were outside the window of
    // four, so they have nothing to discard.
    EXPECT_EQ(discarded, (std::vector<std::string>{"images/obj_bubble", "images/obj_pump", "images/obj_spikes"}));
}

TEST_F(ResourceMgrTest, PrefetchSkipsNamesLoadedMeanwhile) {
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    const std::array<std::string_view, 3> names{"obj_pump", "obj_bubble", "obj_pump"};
    Mgr().QueuePrefetchPack(names);
    // The repeated obj_pump is queued once, so three names make two entries.
    EXPECT_EQ(Mgr().PrefetchQueueSize(), 2u);

    Mgr().InitLoading();
    Mgr().LoadPack({"obj_pump"});
    Mgr().LoadImmediately();

    std::string name;
    // One call passes over obj_pump, cached by the batch in between, and goes on to load
    // obj_bubble. It does not spend a call on the skipped name.
    ASSERT_TRUE(Mgr().PrefetchNextResource(name));
    EXPECT_EQ(name, "obj_bubble");
    EXPECT_FALSE(Mgr().PrefetchNextResource(name));
    // On failure the output name is emptied, so the previous result cannot be mistaken for a new
    // one.
    EXPECT_EQ(name, "");
}

TEST_F(ResourceMgrTest, PrefetchWaitsForTheBackgroundDecodeAndKeepsItsOrder) {
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    assets.HoldDecode("images/obj_pump");
    const std::array<std::string_view, 2> names{"obj_pump", "obj_bubble"};
    Mgr().QueuePrefetchPack(names);

    // Starts with a value that must be gone after the first call that loads nothing.
    std::string name = "stale";
    for (int firing = 0; firing < 3; ++firing) {
        EXPECT_FALSE(Mgr().PrefetchNextResource(name));
    }
    EXPECT_EQ(name, "");
    EXPECT_EQ(assets.loads, 0) << "a prefetched image is never decoded on the game thread";
    EXPECT_FALSE(Mgr().IsCached("obj_bubble")) << "a later name does not overtake the one still decoding";
    // A name still decoding stays in the queue, so false can mean "not yet" as well as "nothing
    // left"; the queue size tells them apart.
    EXPECT_EQ(Mgr().PrefetchQueueSize(), 2u);
    // The prefetch asks for the decode itself, so waiting for it can come to an end.
    EXPECT_NE(std::find(assets.prepared.begin(), assets.prepared.end(), "images/obj_pump"), assets.prepared.end());

    assets.FinishDecode("images/obj_pump");
    ASSERT_TRUE(Mgr().PrefetchNextResource(name));
    EXPECT_EQ(name, "obj_pump");
    // Each call loads one resource at most, which spreads the work over several calls.
    ASSERT_TRUE(Mgr().PrefetchNextResource(name));
    EXPECT_EQ(name, "obj_bubble");
    EXPECT_FALSE(Mgr().PrefetchNextResource(name));
}

TEST_F(ResourceMgrTest, ClearingThePrefetchDiscardsOnlyTheDecodeNoOneElseWants) {
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    assets.HoldDecode("images/obj_pump");
    assets.HoldDecode("images/obj_bubble");
    std::string name;

    Mgr().QueuePrefetchResource("obj_pump");
    // This call starts the decode that clearing the queue then has to discard.
    EXPECT_FALSE(Mgr().PrefetchNextResource(name));
    Mgr().ClearPrefetchQueue();
    EXPECT_EQ(assets.discarded, (std::vector<std::string>{"images/obj_pump"}));
    EXPECT_EQ(Mgr().PrefetchQueueSize(), 0u);

    // The same image asked for by a caller keeps its decode.
    Mgr().PrepareImageResource("obj_bubble");
    Mgr().QueuePrefetchResource("obj_bubble");
    EXPECT_FALSE(Mgr().PrefetchNextResource(name));
    Mgr().ClearPrefetchQueue();
    // The list still holds only obj_pump from the first half, so nothing was discarded for
    // obj_bubble.
    EXPECT_EQ(assets.discarded, (std::vector<std::string>{"images/obj_pump"}));
}
TEST_F(ResourceMgrTest, FreeingReleasesTexturesAndCountsToTheFirstEmptyName) {
    LogCapture logs;
    AddAtlas("obj_pump");
    AddAtlas("obj_bubble");
    Application::GetTexture("obj_pump");
    Application::GetTexture("obj_bubble");

    // The empty name ends this pack, so obj_bubble stays cached. It does not end the call: the
    // second pack is still read, and its name, which was never loaded, does no harm.
    const std::vector<std::string> first{"obj_pump", "", "obj_bubble"};
    const std::vector<std::string> second{"not_cached_but_fine"};
    Mgr().FreePacks({first, second});

    EXPECT_FALSE(Mgr().IsCached("obj_pump"));
    EXPECT_TRUE(Mgr().IsCached("obj_bubble"));
    EXPECT_EQ(assets.freed, std::vector<std::string>{"images/obj_pump"});
    ASSERT_EQ(logs.Count("PackFreed"), 1u);
    // Counts names, not released textures: one before the empty name and one from the second pack,
    // although only obj_pump was freed.
    EXPECT_EQ(logs.WithName("PackFreed")[0].Field("Count"), "2");
}

TEST_F(ResourceMgrTest, FontsComeFromTheAssetPlatformAndAreClearedTogether) {
    Visual::FontGeneric* font = Application::GetFont("small_font");
    ASSERT_NE(font, nullptr);
    // The same pointer shows that the second request is answered from the cache.
    EXPECT_EQ(Application::GetFont("small_font"), font);
    EXPECT_EQ(Application::GetFont("obj_pump"), nullptr) << "not a font";
    // A failed font request leaves no entry behind, so the name can still be loaded as a texture
    // later.
    EXPECT_FALSE(Mgr().IsCached("obj_pump"));

    Mgr().ClearCachedFonts();
    EXPECT_FALSE(Mgr().IsCached("small_font"));
}

TEST_F(ResourceMgrTest, GermanAsksForTheGermanVariantAndCachesItUnderItsOwnName) {
    // Only the German files exist, so the request for the English name succeeds only if it is
    // redirected before loading.
    AddAtlas("menu_extra_buttons_gr");
    LanguageHelper::set_CurrentLanguage(Language::LANGDE);

    const Texture2D& buttons = Application::GetTexture("menu_extra_buttons_en");

    EXPECT_EQ(buttons.path, "images/menu_extra_buttons_gr");
    EXPECT_TRUE(Mgr().IsCached("menu_extra_buttons_gr"));
    EXPECT_FALSE(Mgr().IsCached("menu_extra_buttons_en"));
}

TEST(ResourceMgrLanguageTest, LanguageDependentQuadIndices) {
    struct Case {
        Language language;
        int stamp;
        int hudOffset;
    };
    // Each row gives the language, its stamp quad and its HUD offset. Stamps differ between
    // languages except for the two Chinese ones, which share 27, while many languages share the
    // offset 12, so the two values need separate checks.
    for (const Case& c :
         {Case{Language::LANGEN, 17, 12}, Case{Language::LANGRU, 20, 14}, Case{Language::LANGDE, 19, 13},
          Case{Language::LANGFR, 18, 12}, Case{Language::LANGES, 22, 18}, Case{Language::LANGIT, 23, 12},
          Case{Language::LANGNL, 26, 12}, Case{Language::LANGPTBR, 21, 12}, Case{Language::LANGKO, 25, 16},
          Case{Language::LANGJA, 24, 15}, Case{Language::LANGZH, 27, 17}, Case{Language::LANGZHTW, 27, 17}}) {
        LanguageHelper::set_CurrentLanguage(c.language);
        // The language number is printed on failure, since the loop would otherwise not show which
        // row was wrong.
        EXPECT_EQ(ResourceMgr::GetResultStampQuad(), c.stamp) << static_cast<int>(c.language);
        EXPECT_EQ(ResourceMgr::GetHudButtonQuadOffset(), c.hudOffset) << static_cast<int>(c.language);
    }
    // The language is static state and this test has no fixture to reset it, so English is put
    // back for the tests that follow.
    LanguageHelper::set_CurrentLanguage(Language::LANGEN);
}

} // namespace
} // namespace Vinesnap::Framework::Core
