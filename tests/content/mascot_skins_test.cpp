// The skin manifest and the skins' Flash-XML files, as the skin back-end reads them: every skin of
// the manifest with the keys it needs, every file parsing with the game's importer, every part on
// an existing quad, every mapped timeline with a root timeline that the parts fill, and the
// timeline chains (follow-ups, the held mouth, the looping idle and sleep) the back-end relies on.

#include "content/generated_content.hpp"
#include "core/common/resources.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/mawbit_slot_preview.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

using Framework::Visual::FlashXmlAnimationDefinition;
using Framework::Visual::FlashXmlImporter;
using Framework::Visual::FlashXmlTimelineDefinition;
using GameMain::Resources;

namespace fs = std::filesystem;

fs::path AnimationsDir() {
    return GeneratedRoot() / "images" / "animations";
}

// The manifest read as the registry reads it: strict JSON, an array of skin objects.
const nlohmann::json& Manifest() {
    // The callback is null and exceptions are off, so malformed JSON gives a discarded value
    // instead of a throw, and the is_array() checks in the tests turn that into a plain failure.
    // The static is parsed on the first call, and later calls share it by reference.
    static const nlohmann::json manifest =
        nlohmann::json::parse(ReadFile(AnimationsDir() / "mawbit_skins.json"), nullptr, false);
    return manifest;
}

// These are the exact, case-sensitive keys allowed under a skin's "timelines". Being listed here
// does not make a state mandatory: the chain test names the ones a skin must have, and the three
// idle variations are not among them.
const std::vector<std::string>& StateNames() {
    static const std::vector<std::string> names = {
        "IdleLoop",  "IdleVariationOne", "IdleVariationTwo", "IdleVariationThree",
        "Excited",   "MouthOpening",     "MouthClosing",     "Chewing",
        "Sad",       "IdleToSleep",      "Sleeping",         "Greeting",
        "GreetLeft", "GreetRight",       "GreetUp",          "GreetDown"};
    return names;
}

TEST(SkinManifest, ListsTheOriginalLookAndTheElevenErasOnceEach) {
    const nlohmann::json& manifest = Manifest();
    ASSERT_TRUE(manifest.is_array()) << "the registry reads no skins from any other root";
    std::set<std::string> ids, names, files;
    for (const auto& skin : manifest) {
        ASSERT_TRUE(skin.is_object());
        // contains() has to come first: operator[] on a const JSON object has no defined result
        // for an absent key, and get<std::string>() throws on a value that is not a string.
        ASSERT_TRUE(skin.contains("id") && skin["id"].is_string());
        ASSERT_TRUE(skin.contains("animationXml") && skin["animationXml"].is_string());
        // insert() reports false in its second member when the value was already there, so a
        // repeated id fails here while the loop goes on to the other skins.
        EXPECT_TRUE(ids.insert(skin["id"].get<std::string>()).second) << skin["id"];
        EXPECT_TRUE(files.insert(skin["animationXml"].get<std::string>()).second) << skin["animationXml"];
        EXPECT_TRUE(fs::exists(AnimationsDir() / skin["animationXml"].get<std::string>())) << skin["animationXml"];
        // The name is optional at this point. The names found are compared as a whole set after
        // the loop, where both a missing era and an unknown name fail.
        if (skin.contains("name")) {
            names.insert(skin["name"].get<std::string>());
        }
    }
    EXPECT_TRUE(ids.count("MAWBIT_ORIGINAL_FLASH"));
    EXPECT_TRUE(ids.count("MAWBIT_PIRATE")) << "the bubble overlay is keyed to this id";
    EXPECT_TRUE(ids.count("MAWBIT_PREHISTORIC")) << "the level scanner loads its own atlas by this id";
    const std::set<std::string> eras = {"Artist",      "Caesar",  "Disco", "Medieval",   "Pharaoh", "Pirate",
                                        "Prehistoric", "Western", "China", "Industrial", "Cyborg"};
    EXPECT_EQ(names, eras) << "each era name picks that era's themed sounds";
}

TEST(SkinManifest, TheGamesRegistryReadsEverySkinInOrder) {
    std::vector<GameMain::MawbitSkinDefinition> skins;
    ASSERT_NO_THROW(GameMain::MawbitSkinRegistry::ReadManifest(ReadFile(AnimationsDir() / "mawbit_skins.json"), skins));
    ASSERT_TRUE(Manifest().is_array());
    // The sizes must match before the loop, because i indexes the registry's list and the manifest
    // side by side. A skin dropped by the registry would otherwise shift every later comparison.
    ASSERT_EQ(skins.size(), Manifest().size());
    for (std::size_t i = 0; i < skins.size(); ++i) {
        EXPECT_EQ(skins[i].Id, Manifest()[i]["id"].get<std::string>());
        // A skin without a name is accepted for the original look and for no other id.
        EXPECT_TRUE(skins[i].Name.has_value() || skins[i].Id == "MAWBIT_ORIGINAL_FLASH") << skins[i].Id;
    }
}

TEST(SkinManifest, EveryValueIsOfTheTypeTheRegistryReads) {
    // A non-number where an integer belongs aborts the whole manifest; a wrong type elsewhere is
    // silently ignored: both would lose what the skin means.
    for (const auto& skin : Manifest()) {
        const std::string id = skin.value("id", "?");
        ASSERT_TRUE(skin["timelines"].is_object()) << id;
        for (const auto& [state, value] : skin["timelines"].items()) {
            EXPECT_NE(std::find(StateNames().begin(), StateNames().end(), state), StateNames().end())
                << id << ": " << state << " is not a mascot state";
            EXPECT_TRUE(value.is_number_integer()) << id << " " << state;
        }
        ASSERT_TRUE(skin["followups"].is_object()) << id;
        for (const auto& [from, to] : skin["followups"].items()) {
            // The round trip through an integer demands the canonical spelling: "7" passes, while
            // "07" becomes 7, then "7", and fails. The chain test looks follow-ups up by
            // std::to_string(id), so a key spelled another way would not be found there.
            EXPECT_EQ(std::to_string(std::stoi(from)), from) << id;
            EXPECT_TRUE(to.is_number_integer()) << id;
        }
        for (const char* list : {"idleVariants", "slowTimelines"}) {
            ASSERT_TRUE(skin[list].is_array()) << id << " " << list;
            for (const auto& v : skin[list]) {
                EXPECT_TRUE(v.is_number_integer()) << id << " " << list;
            }
        }
        EXPECT_TRUE(skin["idleToSleepTrimFrames"].is_number_integer()) << id;
        EXPECT_TRUE(skin["startWithGreeting"].is_boolean()) << id;
        ASSERT_TRUE(skin["uniqueSounds"].is_array()) << id;
        for (const auto& sound : skin["uniqueSounds"]) {
            std::string resolved;
            // The type check short-circuits, so get<std::string>() is not reached for a number or
            // an object, where it would throw and end the test before the remaining sounds were
            // checked.
            EXPECT_TRUE(sound.is_string() && Resources::TryResolveSoundIdentifier(sound.get<std::string>(), resolved))
                << id << ": " << sound << " is no sound of the catalogue";
        }
    }
}

// One test parameter: the id and file name pulled out for convenience, plus a copy of the whole
// manifest entry so that the tests can read its timelines and follow-ups.
struct SkinFile {
    std::string id;
    std::string file;
    nlohmann::json entry;
};

// This also runs while GoogleTest is registering the parameterized tests, before any test body. A
// manifest that is not an array therefore gives an empty list here, and the manifest tests report
// the problem.
std::vector<SkinFile> SkinFiles() {
    std::vector<SkinFile> files;
    if (Manifest().is_array()) {
        for (const auto& skin : Manifest()) {
            files.push_back({skin.value("id", ""), skin.value("animationXml", ""), skin});
        }
    }
    return files;
}

// Turns an importer exception into a test failure that names the file, and returns null, so
// callers must check the pointer before using it. ParseFile returns a reference, so the pointer is
// borrowed and must not be deleted.
const FlashXmlAnimationDefinition* Import(const std::string& file) {
    try {
        return &FlashXmlImporter::ParseFile((AnimationsDir() / file).string());
    } catch (const std::exception& error) {
        ADD_FAILURE() << file << ": " << error.what();
        return nullptr;
    }
}

// Counts are kept per texture for the whole run, since many parts share one atlas. An unreadable
// atlas counts as 0 quads, which makes every range check against it fail, because no quad is both
// above 0 and below 0.
int QuadCount(const std::string& texture) {
    static std::map<std::string, int> counts;
    auto it = counts.find(texture);
    if (it == counts.end()) {
        const auto atlas = ReadAtlas(texture);
        it = counts.emplace(texture, atlas ? int(atlas->Rects.size()) : 0).first;
    }
    return it->second;
}

double Duration(const FlashXmlTimelineDefinition& t) {
    auto sum = [](const auto& keys) {
        double total = 0;
        for (const auto& k : keys) {
            total += k.Time;
        }
        return total;
    };
    return std::max({sum(t.Pos), sum(t.Scale), sum(t.Rot), sum(t.Skew), sum(t.Color), sum(t.Action)});
}

class Skin : public testing::TestWithParam<SkinFile> {};

TEST_P(Skin, ParsesWithTheImporterAndEveryPartDrawsAnExistingQuad) {
    const SkinFile& skin = GetParam();
    const FlashXmlAnimationDefinition* definition = Import(skin.file);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->TextureResourceName, "char_animations_smooth") << "the skin stage's own quad";
    EXPECT_GT(definition->Width, 0);
    EXPECT_GT(definition->Height, 0);
    ASSERT_FALSE(definition->Parts.empty());
    // The level scanner loads only this atlas for the prehistoric skin, the shared one for others.
    const std::string atlas =
        skin.id == "MAWBIT_PREHISTORIC" ? "char_animations_body_prehistoric" : "char_animations_smooth";
    std::set<std::string> names;
    for (const auto& part : definition->Parts) {
        EXPECT_TRUE(names.insert(part.Name).second) << part.Name << " twice: actions could not tell them apart";
        EXPECT_EQ(part.TextureResourceName, atlas) << part.Name;
        ASSERT_TRUE(Resources::IsImage(part.TextureResourceName)) << part.Name;
        const int quads = QuadCount(part.TextureResourceName);
        // Valid quads run from 1 to the count minus one, so an atlas of 40 rectangles allows 1 to
        // 39. Quad 0 is kept fully transparent, as the atlas test at the end checks, and a part
        // drawing it would be invisible.
        EXPECT_GT(part.QuadToDraw, 0) << part.Name << " draws the stage's clear quad";
        EXPECT_LT(part.QuadToDraw, quads) << part.Name;
        for (const auto& [id, timeline] : part.Timelines) {
            for (const auto& group : timeline.Action) {
                for (const auto& command : group.Commands) {
                    // Param1 of this command is a quad number too, so it gets the same range check
                    // as QuadToDraw. Without it a part could start on a good quad and still name a
                    // bad one in the middle of a timeline.
                    if (command.Command == "AC_SDQ") {
                        const int quad = std::stoi(command.Param1);
                        EXPECT_GT(quad, 0) << part.Name << " timeline " << id;
                        EXPECT_LT(quad, quads) << part.Name << " timeline " << id;
                    }
                }
            }
        }
    }
}

TEST_P(Skin, EveryMappedTimelineHasARootTimelineThatItsPartsFill) {
    const SkinFile& skin = GetParam();
    const FlashXmlAnimationDefinition* definition = Import(skin.file);
    ASSERT_NE(definition, nullptr);
    ASSERT_FALSE(definition->Parts.empty());
    for (const auto& [state, value] : skin.entry["timelines"].items()) {
        const int id = value.get<int>();
        const float* root = definition->RootTimelineDurations.Find(id);
        // Find() gives null for an unknown id. The assertion has to stop the test here because the
        // next lines dereference the pointer.
        ASSERT_NE(root, nullptr) << state << " (" << id << ") has no root timeline";
        EXPECT_GT(*root, 0.1) << state;
        // The first part decides whether a state is playing, so it must hold every mapped id.
        EXPECT_TRUE(definition->Parts.front().Timelines.Contains(id))
            << "the first part lacks " << state << ": the back-end would think it never plays";
        double longest = 0;
        for (const auto& part : definition->Parts) {
            if (const FlashXmlTimelineDefinition* t = part.Timelines.Find(id)) {
                const double d = Duration(*t);
                // The 0.002 absorbs rounding between the float root duration and the sum of the
                // key times. With a root of 1.0, a part of 1.001 passes and one of 1.01 fails.
                EXPECT_LE(d, *root + 0.002) << part.Name << " runs past the end of " << state;
                longest = std::max(longest, d);
            }
        }
        // Together with the upper limit in the loop this pins the longest part to the root's
        // length. Parts that all stop at 0.9 under a root of 1.0 pass the limit but fail here. If
        // no part has the timeline, longest stays 0 and fails as well.
        EXPECT_NEAR(longest, *root, 0.002) << "no part lasts as long as " << state << ": nothing drives its end";
    }
    // The idle loop ticks the scene once per loop through its key frame 1.
    const auto* idle = definition->RootTimelines.Find(skin.entry["timelines"]["IdleLoop"].get<int>());
    ASSERT_NE(idle, nullptr);
    EXPECT_GE(idle->Actions.size(), 2u) << "a root idle loop needs a key frame 1 for the idle ticks";
}

TEST_P(Skin, TimelinesChainAsTheBackEndPlaysThem) {
    const SkinFile& skin = GetParam();
    const auto& timelines = skin.entry["timelines"];
    const auto& followups = skin.entry["followups"];
    // A state the skin does not map gives -1, which no valid id equals because ids are checked to
    // be 0 or more.
    auto idOf = [&](const char* state) { return timelines.contains(state) ? timelines[state].get<int>() : -1; };
    // Here -1 means that the state has no follow-up. The id is turned into text first, since JSON
    // object keys are strings.
    auto followupOf = [&](const char* state) {
        const std::string key = std::to_string(idOf(state));
        return followups.contains(key) ? followups[key].get<int>() : -1;
    };
    // This list must cover every state compared below. If Sleeping were missing, idOf would give
    // -1, and a missing follow-up of IdleToSleep would also give -1, so that comparison would
    // pass; the failure recorded here still exposes it.
    for (const char* state : {"IdleLoop", "MouthOpening", "Sleeping", "IdleToSleep", "Sad", "Greeting", "GreetLeft",
                              "GreetRight", "GreetUp", "GreetDown", "Excited", "MouthClosing", "Chewing"}) {
        EXPECT_GE(idOf(state), 0) << skin.id << " has no " << state;
    }
    EXPECT_EQ(followupOf("MouthOpening"), -1) << "an open mouth holds until the candy is eaten or gone";
    EXPECT_EQ(followupOf("Sad"), -1) << "a lost level keeps the sad face";
    EXPECT_EQ(followupOf("IdleToSleep"), idOf("Sleeping"));
    for (const char* state :
         {"Excited", "MouthClosing", "Chewing", "Greeting", "GreetLeft", "GreetRight", "GreetUp", "GreetDown"}) {
        EXPECT_EQ(followupOf(state), idOf("IdleLoop")) << state << " must lead back to the idle loop";
    }
    for (const auto& v : skin.entry["idleVariants"]) {
        // A variant with no follow-up takes the default -1 and so differs from the idle loop's id.
        EXPECT_EQ(followups.value(std::to_string(v.get<int>()), -1), idOf("IdleLoop"))
            << "idle variant " << v << " must lead back to the idle loop";
    }
    const FlashXmlAnimationDefinition* definition = Import(skin.file);
    ASSERT_NE(definition, nullptr);
    // Each target must have a root timeline of its own, or the chain would lead to an id the stage
    // has no duration for.
    for (const auto& [from, to] : followups.items()) {
        EXPECT_TRUE(definition->RootTimelineDurations.Contains(to.get<int>())) << "follow-up " << from << " -> " << to;
    }
}

// The skin id becomes the test's name suffix. GoogleTest accepts letters, digits and underscores
// there and needs the names to be unique, so an id with a space or a dash would break the
// registration.
INSTANTIATE_TEST_SUITE_P(Generated, Skin, testing::ValuesIn(SkinFiles()),
                         [](const testing::TestParamInfo<SkinFile>& info) { return info.param.id; });

// The skins' atlases with the generated quads, as the game's textures for the stage and parts.
class SkinStage : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"char_animations_smooth", "char_animations_body_prehistoric", "fx_sleep", "fx_bubbles"}) {
            const auto atlas = ReadAtlas(name);
            const auto png = ReadPngHeader(GeneratedRoot() / "images" / (std::string(name) + ".png"));
            // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests do not
            // run with some of the textures missing.
            ASSERT_TRUE(atlas && png) << name;
            std::vector<Testing::FakeQuad> quads;
            for (const auto& r : atlas->Rects) {
                quads.emplace_back(r);
            }
            const std::string path = std::string("images/") + name;
            assets.AddImage(path, png->width, png->height, quads);
            // The asset platform is addressed by the full "images/" path, while the map is keyed
            // by the bare name, because that is what the texture source below is asked for.
            textures[name] = assets.LoadTexture(path);
        }
        // The source hands out raw pointers, and ownership stays with the fixture's map. The
        // lambda also captures this, so it must be withdrawn before the fixture goes away, which
        // TearDown does. An unknown name gives null.
        Framework::Visual::Image::SetTextureSource([this](std::string_view name) -> Framework::Visual::Texture2D* {
            auto it = textures.find(std::string(name));
            return it == textures.end() ? nullptr : it->second.get();
        });
    }
    void TearDown() override { Framework::Visual::Image::SetTextureSource(nullptr); }

    // Members are destroyed in reverse order, so declaring the platform first means the textures
    // are released before the platform that loaded them.
    Testing::FakeAssetPlatform assets;
    std::map<std::string, std::unique_ptr<Framework::Visual::Texture2D>> textures;
};

TEST_F(SkinStage, EverySkinJumpsWhenExcitedOpensItsMouthAndCriesWhenSad) {
    using Backend = Framework::Visual::FlashXmlTargetAnimationBackend;
    for (const SkinFile& skin : SkinFiles()) {
        const FlashXmlAnimationDefinition* definition = Import(skin.file);
        ASSERT_NE(definition, nullptr);
        const auto& ids = skin.entry["timelines"];
        // The stage root comes first because the parts are built into it, and the root timelines
        // are then added to the same stage.
        auto stage = Backend::CreateStageRoot(*definition);
        Backend::PartsList parts;
        Backend::BuildParts(*definition, *stage, parts, ids["IdleLoop"], ids["Sleeping"]);
        Backend::BuildRootTimelines(*definition, *stage, ids["IdleLoop"], ids["Sleeping"]);
        // Parts are found by position: the built part i is taken to belong to Parts[i] of the
        // definition, so both lists must keep the same order. An unknown name records a failure
        // and returns the first part, so that the reference is valid and the other checks still
        // run.
        auto part = [&](const std::string& name) -> Framework::Visual::FlashXmlImage& {
            for (size_t i = 0; i < parts.size(); ++i) {
                if (definition->Parts[i].Name == name) {
                    return *parts[i];
                }
            }
            ADD_FAILURE() << skin.id << " has no part " << name;
            return *parts.front();
        };
        // A state has two halves with the same id, the parts' timelines and the stage's root
        // timeline. They are started together, with no update between them, so that they stay in
        // step.
        auto play = [&](const char* state) {
            Backend::PlayTimeline(parts, ids[state].get<int>());
            Backend::PlayRootTimeline(*stage, ids[state].get<int>());
        };
        // Advances the stage in steps of a sixtieth of a second. Adding 0.5 before the cast rounds
        // to the nearest step: 0.33 seconds is 19.8 steps and runs 20, and 0.1 seconds runs 6.
        auto run = [&](double seconds) {
            for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
                stage->Update(1.0f / 60);
            }
        };
        play("IdleLoop");
        run(0.1);
        auto& body = part("body");
        // The resting height is read after a moment of idling, so that the idle loop has already
        // placed the body.
        const float restY = body.y;
        EXPECT_TRUE(body.visible) << skin.id;
        EXPECT_FALSE(part("tear_l").visible) << skin.id << ": tears while idle";

        play("Excited");
        run(0.33);
        // y grows downwards, so a jump makes it smaller. From a resting y of 100, the body must be
        // above 80 at this point.
        EXPECT_LT(body.y, restY - 20) << skin.id << " does not leave the ground when excited";
        // This runs the full length of the state on top of the 0.33 seconds already played, so the
        // jump is over when the landing is checked. The 1.5 leaves room for the idle loop's own
        // movement.
        run(*definition->RootTimelineDurations.Find(ids["Excited"].get<int>()));
        EXPECT_NEAR(body.y, restY, 1.5) << skin.id << " does not land where it stood";

        auto& mouth = part("mouth");
        // The quad is copied before the mouth opens. The reference keeps following the live part,
        // so without the copy there would be nothing to compare with.
        const int closedQuad = mouth.drawQuad;
        play("MouthOpening");
        run(1.0);
        EXPECT_NE(mouth.drawQuad, closedQuad) << skin.id << ": the mouth never opens";

        play("Sad");
        run(1.0);
        EXPECT_TRUE(part("tear_l").visible) << skin.id << " does not cry";
        // The visible flag alone would also pass for a fully transparent tear, so the alpha is
        // checked too.
        EXPECT_GT(part("tear_l").color.a, 0.5f) << skin.id;
    }
}

// The skin window's still cards build only the timelines that pose them: on every shipped skin a
// card shows, part for part, what the whole mascot shows once it opened and struck the pose.
TEST_F(SkinStage, EveryStillSkinCardShowsWhatTheWholeMascotShows) {
    Framework::Platform::FileContentStore store(GeneratedRoot());
    Framework::Platform::PlatformServices::set_ContentStore(&store);
    GameMain::MawbitSkinRegistry::ResetForTesting();
    ASSERT_EQ(GameMain::MawbitSkinRegistry::Count(), static_cast<int>(SkinFiles().size()));
    // The registry numbers these skins from 1, so the last valid index is Count() itself, unlike
    // the manifest array, which starts at 0.
    for (int index = 1; index <= GameMain::MawbitSkinRegistry::Count(); ++index) {
        const GameMain::MawbitSkinDefinition& skin = GameMain::MawbitSkinRegistry::GetXmlSkinDefinition(index);
        GameMain::FlashXmlTargetAnimationBackend whole(skin);
        whole.Initialize(nullptr);
        GameMain::MawbitSlotPreview::PlayStaticXmlPreviewState(whole);
        const auto preview =
            GameMain::MawbitSlotPreview::Create(index, GameMain::MawbitSlotPreviewMode::Xml, false, {});
        // The cast is unchecked. It relies on Create() building this back-end type in Xml mode,
        // and must change if that mode ever returns another type.
        const auto& card = static_cast<const GameMain::FlashXmlTargetAnimationBackend&>(*preview);
        EXPECT_EQ(card.CurrentTimelineId(), whole.CurrentTimelineId()) << skin.Id;
        // The part lists are walked with one index, so a difference in length has to stop the test
        // first.
        ASSERT_EQ(card.Parts().size(), whole.Parts().size()) << skin.Id;
        for (std::size_t i = 0; i < card.Parts().size(); ++i) {
            const Framework::Visual::FlashXmlImage& a = *card.Parts()[i];
            const Framework::Visual::FlashXmlImage& b = *whole.Parts()[i];
            // A part with no current timeline reports -1, which keeps it distinct from a part
            // standing at time 0 of one.
            const auto time = [](const Framework::Visual::FlashXmlImage& part) {
                return part.currentTimeline != nullptr ? part.currentTimeline->time : -1.0f;
            };
            // The floats are compared exactly on purpose: both sides should reach the pose from
            // the same keys, so even a tiny difference counts. Folding the fields into one bool
            // gives one failure per part. A new field that affects drawing has to be added here to
            // be covered.
            const bool same = a.visible == b.visible && a.x == b.x && a.y == b.y && a.scaleX == b.scaleX &&
                              a.scaleY == b.scaleY && a.rotation == b.rotation && a.skewX == b.skewX &&
                              a.skewY == b.skewY && a.color.r == b.color.r && a.color.g == b.color.g &&
                              a.color.b == b.color.b && a.color.a == b.color.a && a.drawQuad == b.drawQuad &&
                              a.customAnchorX == b.customAnchorX && a.customAnchorY == b.customAnchorY &&
                              a.rotationCenterX == b.rotationCenterX && a.rotationCenterY == b.rotationCenterY &&
                              a.currentTimelineIndex == b.currentTimelineIndex && time(a) == time(b);
            EXPECT_TRUE(same) << skin.Id << ", part " << i << " (" << a.name << ")";
        }
    }
    Framework::Platform::PlatformServices::set_ContentStore(nullptr);
    GameMain::MawbitSkinRegistry::ResetForTesting();
}

TEST(SkinAtlases, QuadZeroIsTheClearStageQuad) {
    for (const char* name : {"char_animations_smooth", "char_animations_body_prehistoric"}) {
        const auto atlas = ReadAtlas(name);
        ASSERT_TRUE(atlas.has_value()) << name;
        // At least one rectangle must follow the clear one, or the atlas would have nothing for a
        // part to draw.
        ASSERT_GT(atlas->Rects.size(), 1u) << name;
        const auto image = DecodeAtlasImage(name);
        const auto& r = atlas->Rects[0];
        for (int y = int(r.y); y < int(r.y + r.height); ++y) {
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                // Pixels are four bytes each, row by row, with alpha last. In an image 100 wide,
                // the pixel (2, 1) is number 102, and its alpha is byte 102 * 4 + 3 = 411. The
                // factors are widened to size_t before they are multiplied.
                EXPECT_EQ(image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3], 0)
                    << name << " quad 0 shows at (" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace
} // namespace Vinesnap::ContentTests
