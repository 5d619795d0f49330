#pragma once

#include "core/framework/visual/flash_xml_definitions.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace Vinesnap::Framework::Visual {

// Reads Flash-XML animation files (root element "FlashAnimation") into definitions, and keeps
// every definition it parsed for the rest of the process, one per path string.
//
// Faults of a file, in the order they are checked: the file cannot be read (the content reader's
// std::runtime_error); it is not well-formed XML (Core::InvalidDataError "XML error: ..."); "Flash
// XML is missing a root element."; "Unexpected root element '<name>'."; part by part, a malformed
// keyframe token of its timelines, then its src; a malformed token of the root timelines; the
// root's src. A missing src is "Flash XML <what> src is
// missing." and one that names no image resource "Unsupported Flash XML <what> src '<src>'.", with
// <what> "image" for a part and "animation" for the root; a malformed token is a Core::FormatError
// "Invalid keyframe token: '<token>'.". Keyframes with the wrong number of values are dropped and
// unreadable numbers are 0, silently.
class FlashXmlImporter {
public:
    FlashXmlImporter() = delete;

    // The definition of the file at the path, parsed at most once per path string for the whole
    // process, from any thread: callers asking for a path being parsed wait for that parse and get
    // the same definition or the same error. A failed parse leaves nothing behind, so the next call
    // reads the file again. Throws std::invalid_argument "XML path is required. (Parameter
    // 'xmlPath')" for a blank path.
    static const FlashXmlAnimationDefinition& ParseFile(std::string_view xmlPath);

    // Tests: the next ParseFile of the path reads the file again. Nothing may still use the
    // definition that was kept.
    static void ForgetForTesting(std::string_view xmlPath);

    // One file's text, not cached.
    static FlashXmlAnimationDefinition ParseText(std::string_view xml);

    // Split one token (value "(" transition ")@" time) into its value text, transition and time.
    static void ParseToken(std::string_view token, std::string_view& value, int& transition, float& time);

private:
    struct FlashXmlActionGroupBuilder {
        std::vector<FlashXmlActionCommand> commands;
        int transition = 0;
        float time = 0;
        FlashXmlActionGroupKeyFrame Build();
    };

    static FlashXmlAnimationDefinition ParseFileCore(std::string_view path);
    static FlashXmlPartDefinition ParseImageNode(const pugi::xml_node& element);
    static FlashXmlTimelineDefinition ParseImageTimeline(const pugi::xml_node& element);
    static std::vector<FlashXmlFloat1KeyFrame> ParseFloat1Track(const std::string& text);
    static std::vector<FlashXmlFloat2KeyFrame> ParseFloat2Track(const std::string& text, std::size_t fields);
    static std::vector<FlashXmlFloat4KeyFrame> ParseFloat4Track(const std::string& text);
    static std::vector<FlashXmlActionGroupKeyFrame> ParseActionTrack(const std::string& text);
    static std::vector<int> ParseEmptyTimelineIds(const std::string& text);
    static std::string ResolveTextureResourceName(std::string_view src, std::string_view what);
};

} // namespace Vinesnap::Framework::Visual
