/*
 * Feeds TexturePacker JSON texts to the parser and checks the lists it returns, where entry i of
 * the rectangles, offsets and source sizes belongs to the same frame. Frames of an object come out
 * sorted by name and those of an array in file order, unless the options name frames that go
 * first. Offsets come from the trim data or, when the options ask for it, from centring the frame
 * in its source size. Unusable input ends in an InvalidDataError, while a rotated frame is only
 * logged.
 */
#include "core/framework/core/texture_packer_atlas_parser.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <cfenv>

using namespace Vinesnap::Framework::Core;
using Vinesnap::Testing::LogCapture;

namespace {

// The x values serve as tags: each frame in the order tests has its own x, so this list shows the
// order of the frames.
std::vector<float> Xs(const ParsedTexturePackerAtlas& atlas) {
    std::vector<float> xs;
    for (const Rectangle& r : atlas.Rects) {
        xs.push_back(r.x);
    }
    return xs;
}

// Only InvalidDataError is turned into text; an exception of another type escapes and fails the
// test.
std::string FailureOf(std::string_view json) {
    try {
        TexturePackerAtlasParser::Parse(json);
    } catch (const InvalidDataError& error) {
        return error.what();
    }
    return "no failure";
}

} // namespace

TEST(TexturePackerAtlasParserTest, ObjectFramesAreReadInNameOrderAndArrayFramesInArrayOrder) {
    const auto object = TexturePackerAtlasParser::Parse(R"({"frames": {
        "b": {"frame": {"x": 2, "y": 0, "w": 1, "h": 1}},
        "a": {"frame": {"x": 1, "y": 0, "w": 1, "h": 1}},
        "B": {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
        "c": {"frame": {"x": 3, "y": 0, "w": 1, "h": 1}}}})");
    EXPECT_EQ(Xs(object), (std::vector<float>{0, 1, 2, 3})) << "ordinal order puts capitals first";

    const auto array = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"filename": "b", "frame": {"x": 2, "y": 0, "w": 1, "h": 1}},
        {"filename": "a", "frame": {"x": 1, "y": 0, "w": 1, "h": 1}},
        {"filename": "c", "frame": {"x": 3, "y": 0, "w": 1, "h": 1}}]})");
    EXPECT_EQ(Xs(array), (std::vector<float>{2, 1, 3}));
}

TEST(TexturePackerAtlasParserTest, FrameGeometryOffsetsAndSourceSizes) {
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": {
        "plain": {"frame": {"x": 4, "y": 5, "w": 30, "h": 40}},
        "trimmed": {"frame": {"x": 1.5, "y": 2, "w": 10, "h": 12}, "spriteSourceSize": {"x": 3, "y": 0, "w": 10, "h": 12},
                    "sourceSize": {"w": 16, "h": 20}},
        "odd": {"frame": {"x": "12", "y": true, "w": 7}, "spriteSourceSize": 5, "sourceSize": {"w": 9}}}})");
    // Sorted by name the frames are odd, plain, trimmed, so odd has index 0 although it stands
    // last in the text.
    ASSERT_EQ(atlas.Rects.size(), 3u);
    // odd: texts and other values read as 0, a missing member as 0.
    EXPECT_EQ(atlas.Rects[0].x, 0.0f);
    EXPECT_EQ(atlas.Rects[0].y, 0.0f);
    EXPECT_EQ(atlas.Rects[0].width, 7.0f);
    EXPECT_EQ(atlas.Rects[0].height, 0.0f);
    EXPECT_EQ(atlas.Offsets[0].x, 0.0f);
    EXPECT_EQ(atlas.SourceSizes[0].x, 9.0f);
    EXPECT_EQ(atlas.SourceSizes[0].y, 0.0f);
    // plain: no trim, the source size is the frame's own size.
    EXPECT_EQ(atlas.Rects[1].width, 30.0f);
    EXPECT_EQ(atlas.Offsets[1].x, 0.0f);
    EXPECT_EQ(atlas.SourceSizes[1].x, 30.0f);
    EXPECT_EQ(atlas.SourceSizes[1].y, 40.0f);
    // trimmed
    EXPECT_EQ(atlas.Rects[2].x, 1.5f);
    EXPECT_EQ(atlas.Offsets[2].x, 3.0f);
    EXPECT_EQ(atlas.SourceSizes[2].x, 16.0f);
    EXPECT_TRUE(atlas.HasOffsets);
    // Largest of the given widths 9 (odd) and 16 (trimmed); the 30 that plain takes from its own
    // frame is left out.
    EXPECT_EQ(atlas.MaxSourceWidth, 16.0f);
    EXPECT_EQ(atlas.MaxSourceHeight, 20.0f) << "only source sizes that were given count";
}

TEST(TexturePackerAtlasParserTest, WithoutSourceSizesTheLargestStaysZero) {
    const auto atlas =
        TexturePackerAtlasParser::Parse(R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 50, "h": 60}}]})");
    EXPECT_EQ(atlas.MaxSourceWidth, 0.0f);
    EXPECT_EQ(atlas.MaxSourceHeight, 0.0f);
    EXPECT_FALSE(atlas.HasOffsets);
}

TEST(TexturePackerAtlasParserTest, EachFaultFailsWithItsSentence) {
    struct Case {
        const char* json;
        std::string failure;
    };
    // Blank text counts as empty, and a frames value that is neither object nor array counts as
    // having no frames. An empty frame object is accepted, so in the list with 7 the fault lies at
    // index 1, which also serves as the name. In the last case filename is not a text, so name is
    // used.
    const Case cases[] = {
        {"", "TexturePacker atlas JSON is empty."},
        {" \n\t", "TexturePacker atlas JSON is empty."},
        {"{}", "TexturePacker atlas is missing the frames block."},
        {"[1, 2]", "TexturePacker atlas is missing the frames block."},
        {R"({"meta": {}})", "TexturePacker atlas is missing the frames block."},
        {R"({"frames": {}})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": []})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": "a.png"})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": {"a": {"frame": {"x": 0}}, "b": {}}})",
         "TexturePacker frame \"b\" is missing frame coordinates."},
        {R"({"frames": {"a": {"frame": [0, 0, 1, 1]}}})", "TexturePacker frame \"a\" is missing frame coordinates."},
        {R"({"frames": [{"frame": {}}, 7]})", "TexturePacker frame \"1\" is missing frame coordinates."},
        {R"({"frames": [{"name": "n", "filename": 3}]})", "TexturePacker frame \"n\" is missing frame coordinates."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureOf(c.json), c.failure) << c.json;
    }
}

TEST(TexturePackerAtlasParserTest, MalformedJsonAndHugeNumbersAreInvalidData) {
    // 1e39 and -1e300 are valid JSON numbers but lie beyond the float range of about 3.4e38. The
    // other two are an unclosed object and a byte that cannot occur in UTF-8.
    for (const char* json : {R"({"frames": {)", R"({"frames": {"a": {"frame": {"x": 1e39}}}})",
                             R"({"frames": {"a": {"frame": {"w": -1e300}}}})", "\xff"}) {
        EXPECT_THROW(TexturePackerAtlasParser::Parse(json), InvalidDataError) << json;
    }
}

TEST(TexturePackerAtlasParserTest, RotatedFrameIsReadUnrotatedWithAWarning) {
    // Has to exist before the parse, whose warning it records.
    LogCapture logs;
    const auto atlas = TexturePackerAtlasParser::Parse(
        R"({"frames": {"spin\n": {"frame": {"x": 1, "y": 2, "w": 3, "h": 4}, "rotated": true},
                       "still": {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "rotated": false}}})");
    EXPECT_EQ(atlas.Rects[0].width, 3.0f);
    const auto lines = logs.WithName("RotatedFrame");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Category, "Content.Atlas");
    // The line break in the name is written as \x0A, so the message stays on one line.
    EXPECT_EQ(lines[0].Message, "TexturePacker frame \"spin\\x0A\" is rotated - rotation is not supported.");
}

TEST(TexturePackerAtlasParserTest, FrameOrderPutsNamedFramesFirstInItsOrder) {
    // The empty name and the second c have no effect: c and a come first (3, 1), then the rest
    // sorted by name, 0, b and d (0, 2, 4).
    const TexturePackerParserOptions options{{"c", "", "a", "c"}, false};
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": {
        "a": {"frame": {"x": 1}}, "b": {"frame": {"x": 2}}, "c": {"frame": {"x": 3}},
        "d": {"frame": {"x": 4}}, "0": {"frame": {"x": 0}}}})",
                                                       &options);
    EXPECT_EQ(Xs(atlas), (std::vector<float>{3, 1, 0, 2, 4}));

    const TexturePackerParserOptions byIndex{{"1", "0"}, false};
    const auto array =
        TexturePackerAtlasParser::Parse(R"({"frames": [{"frame": {"x": 10}}, {"frame": {"x": 20}}]})", &byIndex);
    EXPECT_EQ(Xs(array), (std::vector<float>{20, 10})) << "unnamed array frames are named by their index";
}

TEST(TexturePackerAtlasParserTest, CentredOffsetsRoundHalvesToEven) {
    // The flag sets each offset to half of source size minus frame size: (11 - 8) / 2 = 1.5 and
    // (13 - 8) / 2 = 2.5.
    const TexturePackerParserOptions options{{}, true};
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"frame": {"w": 8, "h": 8}, "sourceSize": {"w": 11, "h": 13}},
        {"frame": {"w": 8, "h": 8}, "sourceSize": {"w": 0, "h": 9}, "spriteSourceSize": {"x": 5, "y": 5}},
        {"frame": {"w": 4, "h": 4}}]})",
                                                       &options);
    EXPECT_EQ(atlas.Offsets[0].x, 2.0f); // 1.5 rounds to 2
    EXPECT_EQ(atlas.Offsets[0].y, 2.0f); // 2.5 rounds to 2
    EXPECT_EQ(atlas.Offsets[1].x, 0.0f); // no source width: the frame's own
    EXPECT_EQ(atlas.Offsets[1].y, 0.0f); // 0.5 rounds to 0; the file's trim offset is replaced
    EXPECT_EQ(atlas.Offsets[2].x, 0.0f);
    EXPECT_TRUE(atlas.HasOffsets);

    // Without a source size the frame is centred in itself, which gives 0.
    const auto none = TexturePackerAtlasParser::Parse(
        R"({"frames": [{"frame": {"w": 8, "h": 8}, "spriteSourceSize": {"x": 5, "y": 5}}]})", &options);
    EXPECT_FALSE(none.HasOffsets) << "centred offsets replace the trim offsets";
}

TEST(TexturePackerAtlasParserTest, CentredOffsetsDoNotDependOnTheRoundingMode) {
    // Something else in the process (a driver, a codec) may leave another rounding mode set.
    const TexturePackerParserOptions options{{}, true};
    const char* json = R"({"frames": [{"frame": {"w": 8, "h": 8}, "sourceSize": {"w": 13, "h": 11}}]})";
    const int saved = std::fegetround();
    // Rounding by the current mode would turn 2.5 into 3 upward, and 1.5 into 1 downward or toward
    // zero, so each mode would break one of the two values.
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        const auto atlas = TexturePackerAtlasParser::Parse(json, &options);
        // Restored right after the parse, so the checks and later tests run in the normal mode.
        std::fesetround(saved);
        EXPECT_EQ(atlas.Offsets[0].x, 2.0f) << "2.5 rounds to 2 in mode " << mode;
        EXPECT_EQ(atlas.Offsets[0].y, 2.0f) << "1.5 rounds to 2 in mode " << mode;
    }
}
