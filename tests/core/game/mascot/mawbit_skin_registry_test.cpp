/*
 * Checks how the skin registry turns the JSON manifest into skin definitions. A test writes a
 * manifest and asks the registry, which reads the file at the first question and keeps the result;
 * reading again within a test takes ResetForTesting. Manifest skins are numbered from 1 in the
 * order they are kept, and a selection of 0 means none of them. The tests separate values that
 * quietly fall back to a default from faults that end the reading with a warning.
 */
#include "core/game/mascot/mawbit_skin_registry.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/game/mascot/skin_manifest_fixture.hpp"
#include "support/log_capture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Diagnostics::LogLevel;
using ::testing::ElementsAre;
using Testing::LogCapture;

class MawbitSkinRegistryTest : public Testing::SkinManifestFixture {
protected:
    // A silent skip and a reported fault can leave the same skins behind; the log tells them
    // apart.
    LogCapture logs;
};

TEST_F(MawbitSkinRegistryTest, ReadsEveryKeyOfASkinEntry) {
    // A timeline key names a state by its exact name or its number, so "10" is Sleeping. Follow-up
    // keys may carry spaces or a plus sign: " 9 " and "+4" become 9 and 4. The entry with
    // 4000000000 is dropped, as that does not fit a 32-bit int.
    WriteManifest(R"([{
        "id": "  MAWBIT_ARTIST ", "name": " Artist ", "animationXml": "mawbit_artist.xml",
        "timelines": {"IdleLoop": 3, "10": 7, "idleloop": 5, "16": 2, "-1": 4, "Greeting": 2.5, "GreetUp": 9},
        "followups": {" 9 ": 0, "+4": 0, "x": 1, "1.5": 2, "6": 4000000000},
        "idleVariants": [1, 2.5, 3],
        "idleToSleepTrimFrames": 12,
        "slowTimelines": [9, -3],
        "startWithGreeting": true,
        "uniqueSounds": ["MonsterOpen", " monster_sad ", "monster_open", "no_such_sound", 5]
    }])");
    ASSERT_EQ(MawbitSkinRegistry::Count(), 1);
    const MawbitSkinDefinition& skin = MawbitSkinRegistry::GetXmlSkinDefinition(1);
    EXPECT_EQ(skin.Id, "MAWBIT_ARTIST");
    EXPECT_EQ(skin.Name, "Artist");
    EXPECT_THAT(skin.AnimationPath, ::testing::EndsWith("/content/images/animations/mawbit_artist.xml"));
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::IdleLoop), 3) << "the lower-case key is not a state";
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Sleeping), 7);
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::GreetUp), 9);
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Greeting), -1) << "2.5 is no timeline id";
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::GreetDown), -1) << "16 names no state";
    EXPECT_EQ(skin.Followups, (std::map<int, int>{{4, 0}, {9, 0}}));
    EXPECT_THAT(skin.IdleVariants, ElementsAre(1, 3));
    EXPECT_EQ(skin.IdleToSleepTrimFrames, 12);
    // Negative ids are not filtered out of this list.
    EXPECT_THAT(skin.SlowTimelines, ElementsAre(9, -3));
    EXPECT_TRUE(skin.StartWithGreeting);
    // Names are trimmed and turned into the sound's own name. Unknown names and the number 5 drop
    // out, but a duplicate stays, so the length is not the number of different sounds.
    EXPECT_THAT(skin.UniqueSounds, ElementsAre("monster_open", "monster_sad", "monster_open"));
    EXPECT_TRUE(skin.HasUniqueSound("monster_open"));
    EXPECT_FALSE(skin.HasUniqueSound("MonsterOpen")) << "the sound name is kept, not the identifier";
    EXPECT_FALSE(skin.HasUniqueSound("Monster_open"));
    EXPECT_EQ(logs.Count("ManifestUnavailable"), 0u);
}

TEST_F(MawbitSkinRegistryTest, OptionalKeysFallBackToTheirDefaults) {
    struct Case {
        const char* members;
        int trim;
        bool greeting;
        bool hasName;
    };
    // A blank name differs from one of the wrong type: it is still present after trimming. The
    // greeting needs a JSON true; neither "true" nor 1 will do.
    const Case cases[] = {
        {R"("idleToSleepTrimFrames": 0)", 0, false, false},
        {R"("idleToSleepTrimFrames": -4)", 0, false, false},
        {R"("idleToSleepTrimFrames": 2.5)", 0, false, false},
        {R"("startWithGreeting": "true")", 0, false, false},
        {R"("startWithGreeting": 1)", 0, false, false},
        {R"("name": 7, "timelines": [1, 2], "followups": 3, "idleVariants": {"a": 1}, "uniqueSounds": "tap")", 0, false,
         false},
        {R"("name": "  ")", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // The registry still holds the skin of the case before, so without this the new manifest
        // would not be read.
        MawbitSkinRegistry::ResetForTesting();
        WriteManifest(std::string(R"([{"id": "S", "animationXml": "s.xml", )") + c.members + "}]");
        ASSERT_EQ(MawbitSkinRegistry::Count(), 1);
        const MawbitSkinDefinition& skin = MawbitSkinRegistry::GetXmlSkinDefinition(1);
        EXPECT_EQ(skin.IdleToSleepTrimFrames, c.trim);
        EXPECT_EQ(skin.StartWithGreeting, c.greeting);
        EXPECT_EQ(skin.Name.has_value(), c.hasName);
        EXPECT_TRUE(skin.IdleVariants.empty());
        EXPECT_TRUE(skin.Followups.empty());
        EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::IdleLoop), -1);
    }
    EXPECT_EQ(logs.Count("ManifestUnavailable"), 0u);
}

TEST_F(MawbitSkinRegistryTest, ALaterDuplicateOfAStateReplacesTheEarlierOne) {
    WriteManifest(R"([{"id": "S", "animationXml": "s.xml",
                       "timelines": {"Sleeping": 1, "0": 4, "10": 2, "IdleLoop": 6, "Sleeping": 3}}])");
    // Name and number are two keys for one state, and the later key wins: IdleLoop with 6 replaces
    // "0" with 4. The repeated Sleeping does not count as a later key, so its 3 loses to the 2 of
    // "10".
    const MawbitSkinDefinition& skin = MawbitSkinRegistry::GetXmlSkinDefinition(1);
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::IdleLoop), 6);
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Sleeping), 2) << "the number 10 came after the first Sleeping";
}

TEST_F(MawbitSkinRegistryTest, EntriesWithoutAUsableIdOrAnimationAreSkippedSilently) {
    WriteManifest(R"([5, "S", null, [], {},
        {"id": " ", "animationXml": "a.xml"},
        {"id": 3, "animationXml": "a.xml"},
        {"id": "A"},
        {"id": "B", "animationXml": "\t"},
        {"id": "C", "animationXml": "c.xml"},
        {"animationXml": "d.xml"}])");
    // C is the tenth entry but gets index 1: skipped entries take up no number, so an index is not
    // a position in the file.
    ASSERT_EQ(MawbitSkinRegistry::Count(), 1);
    EXPECT_EQ(MawbitSkinRegistry::GetXmlSkinDefinition(1).Id, "C");
    EXPECT_EQ(logs.Count("ManifestUnavailable"), 0u);
}

TEST_F(MawbitSkinRegistryTest, ARootThatIsNoArrayOffersNoSkinAndWarnsNothing) {
    WriteManifest(R"({"id": "A", "animationXml": "a.xml"})");
    EXPECT_EQ(MawbitSkinRegistry::Count(), 0);
    // An object is valid JSON, so this is not treated as an unreadable manifest.
    EXPECT_TRUE(logs.Entries().empty());
}

TEST_F(MawbitSkinRegistryTest, AnUnreadableManifestWarnsAndKeepsTheSkinsReadBeforeTheFault) {
    struct Case {
        const char* name;
        const char* json; // none: no file
        std::vector<std::string> kept;
    };
    // Bad syntax loses even the complete entry before it. A faulty value keeps the skins finished
    // before it, drops the one that holds it and ends the reading, so the bad variant in B also
    // costs C. A quoted "12" as trim is such a fault, whereas the fraction 2.5 just falls back to
    // 0.
    const Case cases[] = {
        {"missing", nullptr, {}},
        {"malformed", R"([{"id": "A", "animationXml": "a.xml"},])", {}},
        {"comment", "// skins\n[]", {}},
        {"string in idleVariants",
         R"([{"id": "A", "animationXml": "a.xml"}, {"id": "B", "animationXml": "b.xml", "idleVariants": [1, "2"]},
             {"id": "C", "animationXml": "c.xml"}])",
         {"A"}},
        {"string as trim", R"([{"id": "A", "animationXml": "a.xml", "idleToSleepTrimFrames": "12"}])", {}},
        {"null as timeline id",
         R"([{"id": "A", "animationXml": "a.xml"}, {"id": "B", "animationXml": "b.xml",
             "timelines": {"IdleLoop": null}}])",
         {"A"}},
        {"boolean follow-up", R"([{"id": "A", "animationXml": "a.xml", "followups": {"1": true}}])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MawbitSkinRegistry::ResetForTesting();
        logs.Clear();
        // The case without a file would otherwise find a manifest left by an earlier one. Removing
        // a file that is not there is no error.
        std::filesystem::remove(content.Path() / MawbitSkinRegistry::ManifestPath);
        if (c.json != nullptr) {
            WriteManifest(c.json);
        }
        std::vector<std::string> ids;
        // The first question since the reset, so the file is read here and the warning is logged
        // here.
        for (const MawbitSkinDefinition& skin : MawbitSkinRegistry::Skins()) {
            ids.push_back(skin.Id);
        }
        EXPECT_EQ(ids, c.kept);
        const auto warnings = logs.WithName("ManifestUnavailable");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].EventId, 1678362118);
        EXPECT_EQ(warnings[0].Level, LogLevel::Warning);
        EXPECT_EQ(warnings[0].Category, "Content.Packs");
        EXPECT_EQ(warnings[0].Message, "Could not read the Mawbit skin manifest; only the classic skin is available.");
        EXPECT_FALSE(warnings[0].Exception.empty()) << "the failure is attached";
    }
}

TEST_F(MawbitSkinRegistryTest, TheManifestIsReadOnceEvenWhenTwoThreadsAskFirst) {
    WriteManifest(R"([{"id": "A", "animationXml": "a.xml"}, {"id": "B", "animationXml": "b.xml"}])");
    // The threads write to separate elements, and both are read only after the joins.
    const std::vector<MawbitSkinDefinition>* seen[2] = {};
    std::thread first([&] { seen[0] = &MawbitSkinRegistry::Skins(); });
    std::thread second([&] { seen[1] = &MawbitSkinRegistry::Skins(); });
    first.join();
    second.join();
    // Compares addresses, so two readings with equal content would not pass.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->size(), 2u);

    WriteManifest("[]");
    EXPECT_EQ(MawbitSkinRegistry::Count(), 2) << "a changed manifest counts at the next start";
    // The list is not rebuilt either, so a reference taken earlier still points at it.
    EXPECT_EQ(&MawbitSkinRegistry::Skins(), seen[0]);
}

TEST_F(MawbitSkinRegistryTest, TheSelectedSkinIsThePreferenceWhenItNamesASkin) {
    WriteManifest(R"([{"id": "A", "animationXml": "a.xml"}, {"id": "B", "animationXml": "b.xml"}])");
    // With two skins, 1 and 2 are valid. A preference below or above selects 0, not the nearest
    // skin.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {100, 0}};
    for (const auto& [preference, selected] : cases) {
        SelectSkin(preference);
        EXPECT_EQ(MawbitSkinRegistry::GetSelectedSkinIndex(), selected) << preference;
    }
}

TEST_F(MawbitSkinRegistryTest, ASkinIndexOutsideTheManifestIsAnArgumentError) {
    WriteManifest(R"([{"id": "A", "animationXml": "a.xml"}, {"id": "B", "animationXml": "b.xml"}])");
    EXPECT_EQ(MawbitSkinRegistry::GetXmlSkinDefinition(2).Id, "B");
    // 0 is a valid selection but no manifest skin, so a caller has to rule it out before asking
    // for a definition with the selected index.
    for (const int index : {0, 3, -1}) {
        try {
            (void)MawbitSkinRegistry::GetXmlSkinDefinition(index);
            ADD_FAILURE() << index;
        } catch (const Framework::Core::ArgumentError& error) {
            // The upper end of the range in the message is the number of skins kept, two here.
            EXPECT_EQ(error.what(), "Skin index " + std::to_string(index) + " is out of range. Valid range: 1-2.");
            EXPECT_EQ(error.ParamName(), "skinIndex");
        }
    }
}

} // namespace
} // namespace Vinesnap::GameMain
