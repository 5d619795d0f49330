// The fixed Flash-XML effect files: they follow the file format, name catalogue images and
// existing quads, and have a root timeline for every id the game plays.
//
// Each file is read with the game's own importer; the raw track strings are read as well, so that a
// keyframe the importer would drop silently shows up here.

#include "content/generated_content.hpp"
#include "core/common/resources.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

// An optionally signed run of digits with blanks around it, as a transition code is written.
bool IsInteger(const std::string& text) {
    // For a text that is empty or all blanks both searches give npos, so the check of i alone
    // covers both.
    std::size_t i = text.find_first_not_of(" \t\r\n");
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    if (i == std::string::npos) {
        return false;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    // A sign with nothing after it lands here: for "-" the index moves to 1 while end stays 0.
    if (i > end) {
        return false;
    }
    for (; i <= end; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

using Framework::Visual::FlashXmlAnimationDefinition;
using Framework::Visual::FlashXmlImporter;
using GameMain::Resources;

struct EffectFile {
    std::string file;
    std::string stage;    // texture of the stage root
    std::vector<int> ids; // ids the game plays
};

// The table that drives the parameterized test: a new entry is enough to have another effect file
// checked. The list is built on the first call and the same one is returned afterwards.
const std::vector<EffectFile>& EffectFiles() {
    static const std::vector<EffectFile> files = {
        {"korv_splash.xml", "korvath_logo_anim", {0}}, {"fx_explosion.xml", "fx_explosion", {0}},
        {"fx_cut_chain.xml", "fx_cut_chain", {0}},     {"fx_pause.xml", "fx_pause", {0}},
        {"obj_pause_ani.xml", "obj_pause", {0, 1}},    {"fx_sleep.xml", "fx_sleep", {0}},
        {"fx_bubbles.xml", "fx_bubbles", {0}},
    };
    return files;
}

// A missing or malformed atlas counts as 0 quads, after ReadAtlas has recorded the failure, so the
// callers' comparisons against the count fail as well instead of stopping the test.
int QuadCount(const std::string& texture) {
    const auto atlas = ReadAtlas(texture);
    return atlas ? int(atlas->Rects.size()) : 0;
}

// One token: value "(" transition ")@" time, split by the importer.
struct Token {
    std::vector<std::string> fields;
    // Kept as text, unlike the int the importer gives, so that IsInteger can judge what the file
    // really says.
    std::string transition;
    double time = 0;
};

// Returns false when the importer throws on the token, and then leaves out untouched. The importer
// decides what is valid; this function only cuts the accepted text into pieces.
bool SplitToken(const std::string& token, Token& out) {
    std::string_view value;
    int transition = 0;
    float time = 0;
    try {
        FlashXmlImporter::ParseToken(token, value, transition, time);
    } catch (const std::exception&) {
        return false;
    }
    // Relies on ParseToken having accepted the token, so that both markers are there. In
    // "10,20(1)@0.5" the parenthesis is at 5 and ")@" at 7, which leaves one character, "1".
    const size_t open = token.rfind('(');
    out.transition = token.substr(open + 1, token.rfind(")@") - open - 1);
    out.time = time;
    out.fields.clear();
    size_t start = 0;
    for (;;) {
        // Empty fields are kept, so "1,,2" counts as three and an empty value as one; the caller's
        // field count depends on that. After the last comma the length passed to substr is huge
        // and is clamped to the end of the value.
        size_t comma = value.find(',', start);
        out.fields.emplace_back(value.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

// The game's definition of an effect file; none (and a test failure) when the importer rejects it.
const FlashXmlAnimationDefinition* Import(const std::string& file) {
    const auto path = GeneratedRoot() / "images" / "animations" / file;
    try {
        // This is the address of the object ParseFile refers to, not a copy, so callers must not
        // delete it.
        return &FlashXmlImporter::ParseFile(path.string());
    } catch (const std::exception& error) {
        ADD_FAILURE() << file << ": " << error.what();
        return nullptr;
    }
}

// Cuts a track into its keyframes at each plus sign and trims the blanks around them, so "1,2(0)@0
// + 3,4(0)@1" gives two tokens. Empty pieces, as from a track without text or a trailing plus
// sign, are left out.
std::vector<std::string> Tokens(const std::string& track) {
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        size_t plus = track.find('+', start);
        std::string t = track.substr(start, plus - start);
        t.erase(0, t.find_first_not_of(" \t\r\n"));
        // For a piece that was all blanks the line above has emptied the string; the search then
        // gives npos, and npos + 1 wraps to 0, a valid position for erase.
        t.erase(t.find_last_not_of(" \t\r\n") + 1);
        if (!t.empty()) {
            tokens.push_back(t);
        }
        if (plus == std::string::npos) {
            return tokens;
        }
        start = plus + 1;
    }
}

class FlashXmlFile : public testing::TestWithParam<EffectFile> {};

// Reads each file twice, once through the importer and once as raw XML, and walks both side by
// side. The importer's result supplies names, quads and durations; the raw text supplies every
// keyframe as written, to be checked for the field count its track needs.
TEST_P(FlashXmlFile, FollowsTheFormatAndNamesExistingQuads) {
    const EffectFile& expected = GetParam();
    const FlashXmlAnimationDefinition* definition = Import(expected.file);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->TextureResourceName, expected.stage);
    EXPECT_GT(definition->Width, 0);
    EXPECT_GT(definition->Height, 0);
    EXPECT_GE(QuadCount(expected.stage), 1) << "the stage root draws quad 0";

    pugi::xml_document doc;
    const auto path = GeneratedRoot() / "images" / "animations" / expected.file;
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    pugi::xml_node root = doc.document_element();

    const std::set<std::string> vectorTracks = {"Pos", "Scale", "Skew"};
    std::size_t parts = 0;
    for (pugi::xml_node image : root.children("Image")) {
        // Image elements are matched to the importer's parts by position, so the two must keep the
        // same order. The assertion stops the test before the index below can run past the end.
        ASSERT_LT(parts, definition->Parts.size());
        const auto& part = definition->Parts[parts++];
        const std::string& src = part.TextureResourceName;
        const std::string& name = part.Name;
        ASSERT_TRUE(Resources::IsImage(src)) << name << " uses " << src;
        const int quads = QuadCount(src);
        // Quads count from 0, so an atlas with 3 rectangles allows 2 as the highest index.
        EXPECT_LT(part.QuadToDraw, quads) << name;
        for (pugi::xml_node timeline : image.children("Timeline")) {
            for (pugi::xml_node track : timeline.children()) {
                const std::string tag = track.name();
                for (const std::string& text : Tokens(track.text().get())) {
                    Token token;
                    ASSERT_TRUE(SplitToken(text, token)) << name << " " << tag << ": invalid token " << text;
                    EXPECT_TRUE(IsInteger(token.transition)) << text;
                    EXPECT_GE(token.time, 0) << text;
                    // Fields per keyframe: two for Pos, Scale and Skew, four for Color, one for
                    // Rot. Anything else needs four, which for Action is a minimum and for other
                    // tags an exact count.
                    size_t want = vectorTracks.count(tag) ? 2 : tag == "Color" ? 4 : tag == "Rot" ? 1 : 4;
                    if (tag == "Action") {
                        // An assertion, not an expectation, because fields 0 to 2 are indexed
                        // below.
                        ASSERT_GE(token.fields.size(), want) << text;
                        // This action carries a quad index in its third field, which has to fit
                        // the image of the part that holds it. The second field must be "self", so
                        // that the quad count of this same image is the right limit.
                        if (token.fields[0] == "AC_SDQ") {
                            EXPECT_EQ(token.fields[1], "self") << text;
                            EXPECT_LT(std::stoi(token.fields[2]), quads) << name << ": " << text;
                        }
                    } else {
                        EXPECT_EQ(token.fields.size(), want)
                            << name << " " << tag << ": " << text << " would be dropped";
                    }
                }
            }
        }
    }
    EXPECT_GT(parts, 0u);
    // The assertion in the loop catches more Image elements than parts; this catches fewer.
    EXPECT_EQ(parts, definition->Parts.size());

    // Goes over every root timeline the importer found, including ids that the table does not
    // list.
    for (const auto& [id, duration] : definition->RootTimelineDurations) {
        EXPECT_GT(duration, 0) << "root timeline " << id << " never ends";
    }
    for (int id : expected.ids) {
        EXPECT_TRUE(definition->RootTimelineDurations.Contains(id)) << expected.file << " has no root timeline " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, FlashXmlFile, testing::ValuesIn(EffectFiles()),
                         [](const testing::TestParamInfo<EffectFile>& info) {
                             std::string name = info.param.file;
                             // A gtest parameter name may hold only letters, digits and
                             // underscores, so the extension is cut at the first dot:
                             // "fx_pause.xml" becomes "fx_pause". What remains must be unique
                             // within the table.
                             return name.substr(0, name.find('.'));
                         });

TEST(FlashXmlSplash, LastsAboutThreeSeconds) {
    const FlashXmlAnimationDefinition* definition = Import("korv_splash.xml");
    ASSERT_NE(definition, nullptr);
    // Find gives a pointer, and it is asserted before use, so a splash without root timeline 0
    // fails here instead of crashing below.
    const float* duration = definition->RootTimelineDurations.Find(0);
    ASSERT_NE(duration, nullptr);
    // The bounds are wide and exclusive: a length of exactly 2 or 5 fails.
    EXPECT_GT(*duration, 2.0);
    EXPECT_LT(*duration, 5.0);
}

} // namespace
} // namespace Vinesnap::ContentTests
