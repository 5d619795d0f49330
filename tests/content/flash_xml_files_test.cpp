// The fixed Flash-XML effect files: they follow the file format, name catalogue images and
// existing quads, and have a root timeline for every id the game plays.
//
// The checks read the files with pugixml against the format's rules; once the game's own
// importer exists they should read through it instead.

#include "content/generated_content.hpp"
#include "core/common/resources.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

using GameMain::Resources;

struct EffectFile {
    std::string file;
    std::string stage;    // texture of the stage root
    std::vector<int> ids; // ids the game plays
};

const std::vector<EffectFile>& EffectFiles() {
    static const std::vector<EffectFile> files = {
        {"korv_splash.xml", "korvath_logo_anim", {0}}, {"fx_explosion.xml", "fx_explosion", {0}},
        {"fx_cut_chain.xml", "fx_cut_chain", {0}},     {"fx_pause.xml", "fx_pause", {0}},
        {"obj_pause_ani.xml", "obj_pause", {0, 1}},    {"fx_sleep.xml", "fx_sleep", {0}},
        {"fx_bubbles.xml", "fx_bubbles", {0}},
    };
    return files;
}

int QuadCount(const std::string& texture) {
    const auto atlas = ReadAtlas(texture);
    return atlas ? int(atlas->Rects.size()) : 0;
}

// One token: value "(" transition ")@" time, split the way the importer splits it.
struct Token {
    std::vector<std::string> fields;
    std::string transition;
    double time = 0;
};

bool SplitToken(const std::string& token, Token& out) {
    const size_t open = token.rfind('(');
    const size_t close = token.rfind(")@");
    if (open == std::string::npos || close == std::string::npos || open > close) {
        return false;
    }
    std::string value = token.substr(0, open);
    out.transition = token.substr(open + 1, close - open - 1);
    out.time = std::stod(token.substr(close + 2));
    out.fields.clear();
    size_t start = 0;
    for (;;) {
        size_t comma = value.find(',', start);
        out.fields.push_back(value.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

std::vector<std::string> Tokens(const std::string& track) {
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        size_t plus = track.find('+', start);
        std::string t = track.substr(start, plus - start);
        t.erase(0, t.find_first_not_of(" \t\r\n"));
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

TEST_P(FlashXmlFile, FollowsTheFormatAndNamesExistingQuads) {
    const EffectFile& expected = GetParam();
    pugi::xml_document doc;
    const auto path = GeneratedRoot() / "images" / "animations" / expected.file;
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    pugi::xml_node root = doc.document_element();
    ASSERT_STREQ(root.name(), "FlashAnimation");
    EXPECT_EQ(std::string(root.attribute("src").value()), expected.stage);
    EXPECT_GT(root.attribute("width").as_float(), 0);
    EXPECT_GT(root.attribute("height").as_float(), 0);
    EXPECT_GE(QuadCount(expected.stage), 1) << "the stage root draws quad 0";

    const std::set<std::string> vectorTracks = {"Pos", "Scale", "Skew"};
    const std::regex integer(R"(\s*[-+]?\d+\s*)");
    int parts = 0;
    for (pugi::xml_node image : root.children("Image")) {
        ++parts;
        const std::string src = image.attribute("src").value();
        const std::string name = image.attribute("name").value();
        ASSERT_TRUE(Resources::IsImage(src)) << name << " uses " << src;
        const int quads = QuadCount(src);
        EXPECT_LT(image.attribute("quadToDraw").as_int(), quads) << name;
        for (pugi::xml_node timeline : image.children("Timeline")) {
            for (pugi::xml_node track : timeline.children()) {
                const std::string tag = track.name();
                for (const std::string& text : Tokens(track.text().get())) {
                    Token token;
                    ASSERT_TRUE(SplitToken(text, token)) << name << " " << tag << ": invalid token " << text;
                    EXPECT_TRUE(std::regex_match(token.transition, integer)) << text;
                    EXPECT_GE(token.time, 0) << text;
                    size_t want = vectorTracks.count(tag) ? 2 : tag == "Color" ? 4 : tag == "Rot" ? 1 : 4;
                    if (tag == "Action") {
                        ASSERT_GE(token.fields.size(), want) << text;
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
    EXPECT_GT(parts, 0);

    std::set<int> rootIds;
    for (pugi::xml_node timeline : root.children("Timeline")) {
        double duration = 0;
        for (const std::string& text : Tokens(timeline.child("Action").text().get())) {
            Token token;
            ASSERT_TRUE(SplitToken(text, token)) << text;
            duration += token.time;
        }
        EXPECT_GT(duration, 0) << "root timeline " << timeline.attribute("ID").value() << " never ends";
        rootIds.insert(timeline.attribute("ID").as_int());
    }
    for (int id : expected.ids) {
        EXPECT_EQ(rootIds.count(id), 1u) << expected.file << " has no root timeline " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, FlashXmlFile, testing::ValuesIn(EffectFiles()),
                         [](const testing::TestParamInfo<EffectFile>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(FlashXmlSplash, LastsAboutThreeSeconds) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((GeneratedRoot() / "images" / "animations" / "korv_splash.xml").c_str()));
    double duration = 0;
    for (const std::string& text :
         Tokens(doc.document_element().find_child_by_attribute("Timeline", "ID", "0").child("Action").text().get())) {
        Token token;
        ASSERT_TRUE(SplitToken(text, token));
        duration += token.time;
    }
    EXPECT_GT(duration, 2.0);
    EXPECT_LT(duration, 5.0);
}

} // namespace
} // namespace Vinesnap::ContentTests
