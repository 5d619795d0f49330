/*
 * Checks how Flash animation XML becomes a definition of parts, timelines and keyframes, and which
 * input is refused. ParseText works on a string and reports faults as InvalidDataError, with
 * FormatError for malformed keyframe tokens; milder oddities, such as a wrong number of values,
 * are dropped or read as 0. Timelines keep the order in which their ids first appear, not numeric
 * order. ParseFile adds a cache keyed by the path as spelled, which hands out references to one
 * shared definition and keeps no failed parse.
 */
#include "core/framework/visual/flash_xml_importer.hpp"

#include "core/framework/core/format_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Vinesnap::Framework::Visual;
using Vinesnap::Framework::Core::FormatError;
using Vinesnap::Framework::Core::InvalidDataError;
using Vinesnap::Testing::TemporaryContentFolder;

namespace {

// A file with one part whose timeline 0 has the given track elements.
std::string WithTrack(const std::string& tracks) {
    // The src names and the surrounding elements are valid, so an error from this text comes from
    // the tracks.
    return R"(<FlashAnimation src="fx_pause" width="10" height="10"><Image name="arm" src="fx_pause"><Timeline ID="0">)" +
           tracks + "</Timeline></Image></FlashAnimation>";
}

// The result points into the definition, which must outlive it. The definition needs a part with
// at least one timeline: at() throws without a part, but an empty timeline map would be
// dereferenced at its end.
const FlashXmlTimelineDefinition& FirstTimeline(const FlashXmlAnimationDefinition& definition) {
    return definition.Parts.at(0).Timelines.begin()->second;
}

struct FaultCase {
    const char* name;
    std::string xml;
    std::string message;
};

class FlashXmlFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Token faults pass through this handler too, so a FormatError must be catchable as an
// InvalidDataError. The whole sentence is compared, including the quoted token.
TEST_P(FlashXmlFaultTest, FailsWithItsSentence) {
    const FaultCase& c = GetParam();
    try {
        FlashXmlImporter::ParseText(c.xml);
        FAIL() << "no error";
    } catch (const InvalidDataError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

// Several cases fix which fault is reported first: children are read before the root's src is
// checked, so a bad part or token wins over a missing root src. Tokens are split at each plus sign
// before they are examined, so "1e+5,2(0)@0" yields "1e", which has no transition or time. Names
// are compared with case, so "Fx_Pause" is unknown. A declared entity stays as the literal text
// "&k;". The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Files, FlashXmlFaultTest,
    ::testing::Values(
        FaultCase{"EmptyFile", "", "Flash XML is missing a root element."},
        FaultCase{"DeclarationOnly", "<?xml version=\"1.0\"?><!-- nothing -->", "Flash XML is missing a root element."},
        FaultCase{"LowerCaseRoot", R"(<flashAnimation src="fx_pause"/>)", "Unexpected root element 'flashAnimation'."},
        FaultCase{"PartSrcIsReadBeforeTheRootSrc", R"(<FlashAnimation><Image name="a"/></FlashAnimation>)",
                  "Flash XML image src is missing."},
        FaultCase{"BlankRootSrc", R"(<FlashAnimation src="  " width="3"/>)", "Flash XML animation src is missing."},
        FaultCase{"UnknownRootSrc", R"(<FlashAnimation src="no_such_art"/>)",
                  "Unsupported Flash XML animation src 'no_such_art'."},
        FaultCase{"UnknownPartSrc", R"(<FlashAnimation src="fx_pause"><Image src="Fx_Pause"/></FlashAnimation>)",
                  "Unsupported Flash XML image src 'Fx_Pause'."},
        FaultCase{"TokenWithoutTime", WithTrack("<Pos>10,20(0)@0 + 30,40(2) 0.5 </Pos>"),
                  "Invalid keyframe token: '30,40(2) 0.5'."},
        FaultCase{"TokenWithTheParenthesisAfterTheTime", WithTrack("<Rot>5)@1(0</Rot>"),
                  "Invalid keyframe token: '5)@1(0'."},
        FaultCase{"PlusInAnExponentSplitsTheToken", WithTrack("<Scale>1e+5,2(0)@0</Scale>"),
                  "Invalid keyframe token: '1e'."},
        FaultCase{"TokenErrorComesBeforeTheRootSrc",
                  R"(<FlashAnimation><Timeline ID="0"><Action>x</Action></Timeline></FlashAnimation>)",
                  "Invalid keyframe token: 'x'."},
        FaultCase{"DeclaredEntitiesAreNotExpanded",
                  "<!DOCTYPE FlashAnimation [<!ENTITY k \"1,2(0)@0\">]>" + WithTrack("<Pos>&k;</Pos>"),
                  "Invalid keyframe token: '&k;'."}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(FlashXmlImporterTest, MalformedTokensAreFormatErrorsAndBrokenXmlIsInvalidData) {
    EXPECT_THROW(FlashXmlImporter::ParseText(WithTrack("<Pos>1,2</Pos>")), FormatError);
    // The FormatError handler must come first, because the InvalidDataError handler would accept
    // token errors as well and hide the difference.
    try {
        FlashXmlImporter::ParseText("<FlashAnimation src=\"fx_pause\"><Image>");
        FAIL();
    } catch (const FormatError&) {
        FAIL() << "a reader error is not a token error";
    } catch (const InvalidDataError& error) {
        // rfind with position 0 tests for a prefix; the text after it is the XML reader's own and
        // is not fixed here.
        EXPECT_EQ(std::string(error.what()).rfind("XML error: ", 0), 0u) << error.what();
    }
}

TEST(FlashXmlImporterTest, ReadsTheStageAndItsParts) {
    // Numbers may have blanks around them, an exponent or a leading plus. The unknown attribute
    // and the unknown element are passed over without an error.
    const auto definition = FlashXmlImporter::ParseText(R"(
        <FlashAnimation src="fx_explosion" width=" 1.5e2 " height="80.25" extra="ignored">
          <Image name="arm" src="fx_pause" quadToDraw=" +2 " anchorX="3.5" anchorY="-4" rotationCenterX="1"
                 rotationCenterY="2"><Unknown/></Image>
          <Image src="fx_explosion" quadToDraw="2.5" anchorX="1,5"/>
        </FlashAnimation>)");
    EXPECT_EQ(definition.TextureResourceName, "fx_explosion");
    EXPECT_FLOAT_EQ(definition.Width, 150);
    EXPECT_FLOAT_EQ(definition.Height, 80.25f);
    ASSERT_EQ(definition.Parts.size(), 2u);
    const FlashXmlPartDefinition& arm = definition.Parts[0];
    EXPECT_EQ(arm.Name, "arm");
    EXPECT_EQ(arm.TextureResourceName, "fx_pause");
    EXPECT_EQ(arm.QuadToDraw, 2);
    EXPECT_FLOAT_EQ(arm.AnchorX, 3.5f);
    EXPECT_FLOAT_EQ(arm.AnchorY, -4);
    EXPECT_FLOAT_EQ(arm.RotationCenterY, 2);
    const FlashXmlPartDefinition& plain = definition.Parts[1];
    EXPECT_EQ(plain.Name, "");
    EXPECT_EQ(plain.QuadToDraw, 0) << "an integer field does not take a fraction";
    EXPECT_FLOAT_EQ(plain.AnchorX, 0) << "the decimal separator is a point whatever the locale";
}

TEST(FlashXmlImporterTest, PositionTokensBecomeKeyframesAndBadValueCountsAreDropped) {
    const auto definition = FlashXmlImporter::ParseText(
        WithTrack("<Pos> 10,20(0)@0 + 30,40(2)@0.5 + 1,2,3(0)@9 + + </Pos><Pos>7,7(0)@0</Pos>"
                  "<Color>1,0.5,0,1(6)@0.25 + 1,1,1(0)@1</Color><Rot>-45(3)@1.5</Rot><Skew>, 3(1)@0</Skew>"));
    const FlashXmlTimelineDefinition& timeline = FirstTimeline(definition);
    // Of the tokens in the first Pos, "1,2,3" has three values where a position takes two, and the
    // blank ones after the last plus signs are skipped. The second Pos element adds nothing: the
    // first track of a kind is the one used.
    ASSERT_EQ(timeline.Pos.size(), 2u);
    EXPECT_FLOAT_EQ(timeline.Pos[0].X, 10);
    EXPECT_FLOAT_EQ(timeline.Pos[0].Y, 20);
    EXPECT_EQ(timeline.Pos[0].Transition, 0);
    EXPECT_FLOAT_EQ(timeline.Pos[1].X, 30);
    EXPECT_EQ(timeline.Pos[1].Transition, 2);
    EXPECT_FLOAT_EQ(timeline.Pos[1].Time, 0.5f);
    // A colour needs four values, so "1,1,1" is dropped.
    ASSERT_EQ(timeline.Color.size(), 1u);
    EXPECT_FLOAT_EQ(timeline.Color[0].G, 0.5f);
    EXPECT_EQ(timeline.Color[0].Transition, 6);
    ASSERT_EQ(timeline.Rot.size(), 1u);
    EXPECT_FLOAT_EQ(timeline.Rot[0].Value, -45);
    EXPECT_FLOAT_EQ(timeline.Rot[0].Time, 1.5f);
    ASSERT_EQ(timeline.Skew.size(), 1u) << "an empty field is kept and reads as 0";
    EXPECT_FLOAT_EQ(timeline.Skew[0].Y, 3);
    EXPECT_TRUE(timeline.Scale.empty());
}

TEST(FlashXmlImporterTest, ActionTokensOfOneMomentFormOneGroup) {
    const auto definition = FlashXmlImporter::ParseText(
        WithTrack("<Action>AC_SV,self,0,1(0)@0 + AC_SDQ, arm ,3,0(0)@0 + AC_SV,self,0,0(4)@0.5 + AC_X,a,b(0)@0 + "
                  "AC_SV,self,0,1,extra(0)@0.0001 + AC_SV,self,1,1(0)@0.00011</Action>"));
    const auto& groups = FirstTimeline(definition).Action;
    // The number after @ is the delay since the previous token, so tokens with delay 0 share a
    // moment. The first two form group 0. The third starts group 1 at 0.5, "AC_X,a,b" has too few
    // fields and is dropped, and the 0.0001 token still joins group 1, its fifth field ignored.
    // The last one, at 0.00011, is just over the limit and starts group 2. A group keeps the
    // transition and time of its first token.
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].Commands.size(), 2u);
    EXPECT_EQ(groups[0].Commands[1].Command, "AC_SDQ");
    EXPECT_EQ(groups[0].Commands[1].Target, "arm");
    EXPECT_EQ(groups[0].Commands[1].Param1, "3");
    EXPECT_FLOAT_EQ(groups[0].Time, 0);
    ASSERT_EQ(groups[1].Commands.size(), 2u) << "a token 0.0001 later joins the moment; a short token is dropped";
    EXPECT_EQ(groups[1].Transition, 4);
    EXPECT_FLOAT_EQ(groups[1].Time, 0.5f);
    EXPECT_EQ(groups[1].Commands[1].Param2, "1");
    ASSERT_EQ(groups[2].Commands.size(), 1u);
    EXPECT_FLOAT_EQ(groups[2].Time, 0.00011f);
}

TEST(FlashXmlImporterTest, RootTimelinesLastAsLongAsTheirGroups) {
    // The Pos text "x" would be an invalid token in a part's timeline. Here it does no harm,
    // because a root timeline reads its actions alone.
    const auto definition = FlashXmlImporter::ParseText(R"(<FlashAnimation src="fx_pause">
        <Timeline ID="4"><Action>a,b,c,d(0)@0 + a,b,c,d(0)@0.5 + a,b,c,d(0)@0.25</Action><Pos>x</Pos></Timeline>
        <Timeline ID="1"/>
        </FlashAnimation>)");
    ASSERT_EQ(definition.RootTimelines.size(), 2u);
    // Delays add up: 0 + 0.5 + 0.25 = 0.75. The largest single time, 0.5, would be too short.
    EXPECT_FLOAT_EQ(*definition.RootTimelineDurations.Find(4), 0.75f);
    EXPECT_FLOAT_EQ(definition.RootTimelines.Find(4)->Duration, 0.75f);
    EXPECT_EQ(definition.RootTimelines.Find(4)->Actions.size(), 3u);
    EXPECT_FLOAT_EQ(*definition.RootTimelineDurations.Find(1), 0);
    // Id 4 comes before id 1 because it is first in the text.
    EXPECT_EQ(definition.RootTimelines.begin()->first, 4);
}

TEST(FlashXmlImporterTest, ARepeatedIdReplacesTheEarlierTimelineInItsPlace) {
    const auto definition = FlashXmlImporter::ParseText(R"(<FlashAnimation src="fx_pause">
        <Image src="fx_pause">
          <Timeline ID="5"><Rot>1(0)@0</Rot></Timeline>
          <Timeline ID="2"><Rot>2(0)@0</Rot></Timeline>
          <Timeline ID="5"><Rot>3(0)@0</Rot></Timeline>
        </Image>
        <Timeline ID="9"><Action>a,b,c,d(0)@1</Action></Timeline>
        <Timeline ID="3"/>
        <Timeline ID="9"><Action>a,b,c,d(0)@2</Action></Timeline>
        </FlashAnimation>)");
    const auto& timelines = definition.Parts[0].Timelines;
    // The second timeline 5 takes over the slot of the first, so the order stays 5, 2 rather than
    // becoming 2, 5. Its content is replaced, not merged.
    ASSERT_EQ(timelines.size(), 2u);
    std::vector<int> order;
    for (const auto& [id, timeline] : timelines) {
        order.push_back(id);
    }
    EXPECT_EQ(order, (std::vector<int>{5, 2}));
    EXPECT_FLOAT_EQ(timelines.Find(5)->Rot[0].Value, 3);
    EXPECT_EQ(definition.RootTimelineDurations.begin()->first, 9);
    // The replaced timeline's delay of 1 is not added to the new 2.
    EXPECT_FLOAT_EQ(definition.RootTimelineDurations.begin()->second, 2);
}

TEST(FlashXmlImporterTest, EmptyTimelineIdsSkipBlanksAndReadUnreadableAsZero) {
    const auto definition = FlashXmlImporter::ParseText(R"(<FlashAnimation src="fx_pause">
        <Image src="fx_pause"><EmptyTimelines> 3; ;x;5 </EmptyTimelines><EmptyTimelines>8</EmptyTimelines></Image>
        <Image src="fx_pause"><EmptyTimelines>   </EmptyTimelines></Image>
        </FlashAnimation>)");
    // The blank between semicolons is skipped, while "x" is kept as 0. The second EmptyTimelines
    // element, with 8, is not read.
    EXPECT_EQ(definition.Parts[0].EmptyTimelineIds, (std::vector<int>{3, 0, 5}));
    EXPECT_TRUE(definition.Parts[1].EmptyTimelineIds.empty());
}

TEST(FlashXmlImporterTest, TrackTextJoinsEveryTextAndCdataPiece) {
    const auto definition =
        FlashXmlImporter::ParseText(WithTrack("<Pos>1,2(0)@0<!-- note --><![CDATA[+3,4(0)@1]]>+5,<b>6</b>(0)@2</Pos>"));
    // The pieces join to "1,2(0)@0+3,4(0)@1+5,6(0)@2" before splitting, so a token may be spread
    // over CDATA and nested elements. The XML comment adds nothing.
    const auto& pos = FirstTimeline(definition).Pos;
    ASSERT_EQ(pos.size(), 3u);
    EXPECT_FLOAT_EQ(pos[1].X, 3);
    EXPECT_FLOAT_EQ(pos[2].Y, 6);
}

class FlashXmlCacheTest : public ::testing::Test {
protected:
    // Paths are unique per test: the cache lives for the whole process.
    std::string Path(const std::string& name) const {
        return "images/animations/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + name;
    }
    TemporaryContentFolder content;
};

TEST_F(FlashXmlCacheTest, APathIsReadOnceAndSharedByEveryCaller) {
    const std::string path = Path("once.xml");
    content.Write(path, R"(<FlashAnimation src="fx_pause" width="10"/>)");
    const FlashXmlAnimationDefinition& first = FlashXmlImporter::ParseFile(path);
    // The new width makes a second read visible: 20 would mean the file was opened again, 10 means
    // the cached definition was returned.
    content.Write(path, R"(<FlashAnimation src="fx_pause" width="20"/>)");
    const FlashXmlAnimationDefinition& second = FlashXmlImporter::ParseFile(path);
    EXPECT_EQ(&first, &second);
    EXPECT_FLOAT_EQ(second.Width, 10);
    // Another spelling of the same file is another entry.
    EXPECT_FLOAT_EQ(FlashXmlImporter::ParseFile("content/" + path).Width, 20);
}

TEST_F(FlashXmlCacheTest, AFailedParseIsReadAgainOnTheNextCall) {
    // The same path fails twice, once for a missing file and once for a part without src. Had
    // either failure been remembered, the corrected file would not be read.
    const std::string path = Path("fixed.xml");
    EXPECT_THROW(FlashXmlImporter::ParseFile(path), std::runtime_error) << "missing file";
    content.Write(path, R"(<FlashAnimation src="fx_pause"><Image/></FlashAnimation>)");
    EXPECT_THROW(FlashXmlImporter::ParseFile(path), InvalidDataError);
    content.Write(path, R"(<FlashAnimation src="fx_pause" height="7"/>)");
    EXPECT_FLOAT_EQ(FlashXmlImporter::ParseFile(path).Height, 7);
}

TEST_F(FlashXmlCacheTest, ABlankPathIsAnArgumentError) {
    for (const char* path : {"", "  \t"}) {
        try {
            FlashXmlImporter::ParseFile(path);
            FAIL();
        } catch (const std::invalid_argument& error) {
            // std::invalid_argument is a logic_error, so a handler for std::runtime_error, the
            // type expected for a missing file, does not catch it.
            EXPECT_STREQ(error.what(), "XML path is required. (Parameter 'xmlPath')");
        }
    }
}

TEST_F(FlashXmlCacheTest, ThreadsAskingForOnePathGetOneDefinition) {
    std::string big = R"(<FlashAnimation src="fx_pause">)";
    // The 2000 parts make the parse long enough for the threads to overlap while the first of them
    // is still working.
    for (int i = 0; i < 2000; ++i) {
        big += R"(<Image src="fx_pause"><Timeline ID="0"><Pos>1,2(0)@0 + 3,4(0)@1</Pos></Timeline></Image>)";
    }
    big += "</FlashAnimation>";
    const std::string good = Path("shared.xml");
    const std::string bad = Path("bad.xml");
    content.Write(good, big);
    content.Write(bad, "<FlashAnimation>");
    std::vector<const FlashXmlAnimationDefinition*> seen(8, nullptr);
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // The index t is captured by value because the loop goes on changing it. Each thread
        // writes its own slot of seen, which is sized beforehand and never grows, so no lock is
        // needed; the shared counter is atomic.
        threads.emplace_back([&, t] {
            seen[t] = &FlashXmlImporter::ParseFile(good);
            try {
                FlashXmlImporter::ParseFile(bad);
            } catch (const InvalidDataError&) {
                ++failures;
            }
        });
    }
    // Joining has to come before seen is read, and before the vectors that the threads refer to go
    // away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const FlashXmlAnimationDefinition* definition : seen) {
        EXPECT_EQ(definition, seen[0]);
    }
    EXPECT_EQ(seen[0]->Parts.size(), 2000u);
    // A failure must reach each caller, including one that waited for another thread's parse.
    EXPECT_EQ(failures.load(), 8);
}

} // namespace
