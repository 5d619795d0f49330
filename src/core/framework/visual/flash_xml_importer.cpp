/*
 * Turns the XML text of an animation into plain definition structs and keeps each result under its
 * path string. The first caller of a path parses it while later callers wait on a shared future,
 * and the reference they all get points into that future's state. Parsing goes from the root to
 * its parts, to their timelines and down to the track strings, whose tokens are split at '+' and
 * read by one common token parser. Structural faults throw and abandon the whole file, whereas a
 * keyframe with too few values is just skipped.
 */
#include "core/framework/visual/flash_xml_importer.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/parsing_helpers.hpp"
#include "core/common/resources.hpp"
#include "core/framework/core/format_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <pugixml.hpp>

#include <future>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace Vinesnap::Framework::Visual {

using Framework::Helpers::IsBlank;
using Vinesnap::Helpers::ParsingHelpers;

namespace {

// Action tokens this close in time belong to one moment.
constexpr float kSameMoment = 0.0001f;

// Pieces between the separators, empty pieces kept.
template <class Visit> void Split(std::string_view text, char separator, Visit&& visit) {
    // "a,,b" gives "a", "" and "b", and an empty text gives one empty piece, so the visitor runs
    // at least once.
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        visit(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return;
        }
        start = at + 1;
    }
}

// The fields are views into the value and must not outlive its text. A trailing comma counts:
// "1,2," has three fields, the last one empty, and so fails a check for exactly two.
std::vector<std::string_view> Fields(std::string_view value) {
    std::vector<std::string_view> fields;
    Split(value, ',', [&fields](std::string_view field) { fields.push_back(Framework::Helpers::TrimBlanks(field)); });
    return fields;
}

// The trimmed, non-empty tokens of a track string, handed with their value text, transition and
// time.
template <class Visit> void ForEachToken(const std::string& text, Visit&& visit) {
    if (IsBlank(text)) {
        return;
    }
    // Since '+' ends a token, no value or time may be written with a plus sign.
    Split(text, '+', [&visit](std::string_view piece) {
        const std::string_view token = Framework::Helpers::TrimBlanks(piece);
        // Allows a leading, trailing or doubled '+' between tokens; a non-empty token that is
        // malformed still throws in ParseToken.
        if (token.empty()) {
            return;
        }
        std::string_view value;
        int transition = 0;
        float time = 0;
        FlashXmlImporter::ParseToken(token, value, transition, time);
        visit(value, transition, time);
    });
}

// Gives unreadable ids, transitions and quad numbers a value instead of failing the file. Two
// timelines whose ids cannot be read both get id 0, and the later one then replaces the earlier.
int IntOrZero(std::string_view text) {
    int value = 0;
    return ParsingHelpers::TryParseInt(text, value) ? value : 0;
}

// All text and CDATA below the element, in document order (comments and markup left out).
std::string ElementText(const pugi::xml_node& element) {
    std::string text;
    // A missing child element arrives here as a null node, so an absent track reads as empty text
    // and ends up as a track without keyframes.
    if (!element) {
        return text;
    }
    // Walked without recursion, so that deep nesting cannot exhaust the stack.
    pugi::xml_node node = element.first_child();
    while (node && node != element) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text += node.value();
        }
        // Children come before siblings, which keeps the text in document order.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // At a leaf, climb to the nearest ancestor that has a next sibling. The climb stops at the
        // starting element, so text of that element's own siblings is never picked up.
        while (node && node != element && !node.next_sibling()) {
            node = node.parent();
        }
        if (node && node != element) {
            node = node.next_sibling();
        }
    }
    return text;
}

// "a:FlashAnimation" gives "FlashAnimation". This is applied to the root alone; the child elements
// are looked up by their full names, prefix included.
std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// One path's parse, shared by everyone who asks for the path while it runs and afterwards. The
// definition lives in the future's shared state, which the cache entry keeps for the whole process.
using SharedResult = std::shared_future<FlashXmlAnimationDefinition>;

// The lock guards the map, not the parsing: it is held just long enough to find, add or erase an
// entry.
struct DefinitionCache {
    std::mutex lock;
    std::unordered_map<std::string, SharedResult> entries;
};

// A function-local static is constructed on first use, and the language makes that safe when
// several threads arrive together.
DefinitionCache& Cache() {
    static DefinitionCache cache;
    return cache;
}

} // namespace

// Moves the commands out, so the builder has to be replaced before it collects another group.
FlashXmlActionGroupKeyFrame FlashXmlImporter::FlashXmlActionGroupBuilder::Build() {
    FlashXmlActionGroupKeyFrame group;
    group.Commands = std::move(commands);
    group.Transition = transition;
    group.Time = time;
    return group;
}

const FlashXmlAnimationDefinition& FlashXmlImporter::ParseFile(std::string_view xmlPath) {
    if (IsBlank(xmlPath)) {
        throw std::invalid_argument("XML path is required. (Parameter 'xmlPath')");
    }
    const std::string key(xmlPath);
    DefinitionCache& cache = Cache();
    std::promise<FlashXmlAnimationDefinition> promise;
    SharedResult result;
    bool parseHere = false;
    {
        std::lock_guard guard(cache.lock);
        // Whoever adds the entry does the parse. The future is stored before the lock is released,
        // so another thread can never find an entry without a valid future.
        const auto [entry, added] = cache.entries.try_emplace(key);
        if (added) {
            entry->second = promise.get_future().share();
            parseHere = true;
        }
        // A copy of its own lets a waiting caller still receive the error after a failed parse has
        // erased the entry.
        result = entry->second;
    }
    if (!parseHere) {
        // Waits outside the lock, so that parses of other paths go on meanwhile.
        return result.get();
    }
    try {
        promise.set_value(ParseFileCore(xmlPath));
        // Returns a reference into the shared state, not into this local future; the cache entry
        // keeps that state alive after the return.
        return result.get();
    } catch (...) {
        {
            std::lock_guard guard(cache.lock);
            // Erased before the waiters are woken, so that one of them retrying at once starts a
            // new parse instead of finding the failed future again.
            cache.entries.erase(key);
        }
        promise.set_exception(std::current_exception());
        throw;
    }
}

void FlashXmlImporter::ForgetForTesting(std::string_view xmlPath) {
    DefinitionCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    cache.entries.erase(std::string(xmlPath));
}

// The definition owns copies of its strings, so the file's text is not needed once the parse has
// returned.
FlashXmlAnimationDefinition FlashXmlImporter::ParseFileCore(std::string_view path) {
    return ParseText(Vinesnap::Helpers::ContentPaths::OpenStream(path));
}

FlashXmlAnimationDefinition FlashXmlImporter::ParseText(std::string_view xml) {
    pugi::xml_document document;
    // The default options: the predefined entities and character references are read, a document
    // type declaration is skipped and nothing it declares is ever expanded.
    const pugi::xml_parse_result loaded = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    // Tested before the general failure, because this status is a failure as well and would
    // otherwise be reported as an XML error.
    if (loaded.status == pugi::status_no_document_element) {
        throw Core::InvalidDataError("Flash XML is missing a root element.");
    }
    if (!loaded) {
        throw Core::InvalidDataError(std::string("XML error: ") + loaded.description() + " at offset " +
                                     std::to_string(loaded.offset));
    }
    const pugi::xml_node root = document.document_element();
    if (!root) {
        throw Core::InvalidDataError("Flash XML is missing a root element.");
    }
    const std::string_view rootName = LocalName(root.name());
    if (rootName != "FlashAnimation") {
        throw Core::InvalidDataError("Unexpected root element '" + std::string(rootName) + "'.");
    }

    FlashXmlAnimationDefinition definition;
    for (const pugi::xml_node image : root.children("Image")) {
        definition.Parts.push_back(ParseImageNode(image));
    }
    for (const pugi::xml_node timeline : root.children("Timeline")) {
        FlashXmlRootTimelineDefinition rootTimeline;
        rootTimeline.Id = IntOrZero(timeline.attribute("ID").value());
        rootTimeline.Actions = ParseActionTrack(ElementText(timeline.child("Action")));
        // Each time is a delay after the previous group, so the sum is the moment of the last
        // group: 0, 0.5 and 1.25 give 1.75 seconds.
        for (const FlashXmlActionGroupKeyFrame& group : rootTimeline.Actions) {
            rootTimeline.Duration += group.Time;
        }
        // Both maps are written under the same id, and a repeated id replaces the earlier entry in
        // both, so they stay in step.
        definition.RootTimelineDurations.InsertOrAssign(rootTimeline.Id, rootTimeline.Duration);
        definition.RootTimelines.InsertOrAssign(rootTimeline.Id, std::move(rootTimeline));
    }
    definition.Width = ParsingHelpers::ParseFloatOrZero(root.attribute("width").value());
    definition.Height = ParsingHelpers::ParseFloatOrZero(root.attribute("height").value());
    // Checked last, so a bad part or keyframe token is reported ahead of a bad root src.
    definition.TextureResourceName = ResolveTextureResourceName(root.attribute("src").value(), "animation");
    return definition;
}

FlashXmlPartDefinition FlashXmlImporter::ParseImageNode(const pugi::xml_node& element) {
    FlashXmlPartDefinition part;
    for (const pugi::xml_node timeline : element.children("Timeline")) {
        FlashXmlTimelineDefinition parsed = ParseImageTimeline(timeline);
        // Copied first, because the timeline is moved from in the call that uses the id.
        const int id = parsed.Id;
        part.Timelines.InsertOrAssign(id, std::move(parsed));
    }
    part.Name = element.attribute("name").value();
    part.TextureResourceName = ResolveTextureResourceName(element.attribute("src").value(), "image");
    part.QuadToDraw = IntOrZero(element.attribute("quadToDraw").value());
    part.AnchorX = ParsingHelpers::ParseFloatOrZero(element.attribute("anchorX").value());
    part.AnchorY = ParsingHelpers::ParseFloatOrZero(element.attribute("anchorY").value());
    part.RotationCenterX = ParsingHelpers::ParseFloatOrZero(element.attribute("rotationCenterX").value());
    part.RotationCenterY = ParsingHelpers::ParseFloatOrZero(element.attribute("rotationCenterY").value());
    part.EmptyTimelineIds = ParseEmptyTimelineIds(ElementText(element.child("EmptyTimelines")));
    return part;
}

// A track's text looks like "10,20(0)@0+30,40(1)@0.5": here two keyframes, the second half a
// second after the first.
FlashXmlTimelineDefinition FlashXmlImporter::ParseImageTimeline(const pugi::xml_node& element) {
    FlashXmlTimelineDefinition timeline;
    timeline.Id = IntOrZero(element.attribute("ID").value());
    timeline.Pos = ParseFloat2Track(ElementText(element.child("Pos")), 2);
    timeline.Scale = ParseFloat2Track(ElementText(element.child("Scale")), 2);
    timeline.Rot = ParseFloat1Track(ElementText(element.child("Rot")));
    timeline.Skew = ParseFloat2Track(ElementText(element.child("Skew")), 2);
    timeline.Color = ParseFloat4Track(ElementText(element.child("Color")));
    timeline.Action = ParseActionTrack(ElementText(element.child("Action")));
    return timeline;
}

// "10,20(3)@0.5" has '(' at 5 and ")@" at 7, which gives the value "10,20", transition 3 and time
// 0.5. The value is a view into the token.
void FlashXmlImporter::ParseToken(std::string_view token, std::string_view& value, int& transition, float& time) {
    // Searching from the end lets a value contain brackets itself: "f(1)(2)@0.5" has the value
    // "f(1)" and transition 2.
    const std::size_t open = token.rfind('(');
    const std::size_t close = token.rfind(")@");
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close) {
        throw Core::FormatError("Invalid keyframe token: '" + std::string(token) + "'.");
    }
    value = token.substr(0, open);
    transition = IntOrZero(token.substr(open + 1, close - open - 1));
    time = ParsingHelpers::ParseFloatOrZero(token.substr(close + 2));
}

// The value is not split into fields, so no token is dropped here: an unreadable one still becomes
// a keyframe with value 0.
std::vector<FlashXmlFloat1KeyFrame> FlashXmlImporter::ParseFloat1Track(const std::string& text) {
    std::vector<FlashXmlFloat1KeyFrame> frames;
    ForEachToken(text, [&frames](std::string_view value, int transition, float time) {
        frames.push_back({ParsingHelpers::ParseFloatOrZero(value), transition, time});
    });
    return frames;
}

std::vector<FlashXmlFloat2KeyFrame> FlashXmlImporter::ParseFloat2Track(const std::string& text, std::size_t fields) {
    std::vector<FlashXmlFloat2KeyFrame> frames;
    ForEachToken(text, [&frames, fields](std::string_view value, int transition, float time) {
        const std::vector<std::string_view> parts = Fields(value);
        // The second test protects parts[1] should a caller ask for fewer than two fields. A
        // dropped keyframe takes its delay with it, so the later ones of the track come that much
        // earlier.
        if (parts.size() != fields || parts.size() < 2) {
            return;
        }
        frames.push_back(
            {ParsingHelpers::ParseFloatOrZero(parts[0]), ParsingHelpers::ParseFloatOrZero(parts[1]), transition, time});
    });
    return frames;
}

std::vector<FlashXmlFloat4KeyFrame> FlashXmlImporter::ParseFloat4Track(const std::string& text) {
    std::vector<FlashXmlFloat4KeyFrame> frames;
    ForEachToken(text, [&frames](std::string_view value, int transition, float time) {
        const std::vector<std::string_view> parts = Fields(value);
        // The four fields are red, green, blue and alpha in that order; a colour without alpha is
        // dropped, not completed.
        if (parts.size() != 4) {
            return;
        }
        frames.push_back({ParsingHelpers::ParseFloatOrZero(parts[0]), ParsingHelpers::ParseFloatOrZero(parts[1]),
                          ParsingHelpers::ParseFloatOrZero(parts[2]), ParsingHelpers::ParseFloatOrZero(parts[3]),
                          transition, time});
    });
    return frames;
}

std::vector<FlashXmlActionGroupKeyFrame> FlashXmlImporter::ParseActionTrack(const std::string& text) {
    std::vector<FlashXmlActionGroupKeyFrame> groups;
    FlashXmlActionGroupBuilder current;
    bool open = false;
    ForEachToken(text, [&](std::string_view value, int transition, float time) {
        const std::vector<std::string_view> parts = Fields(value);
        // Command, target and two parameters are required, and further fields are ignored. A
        // shorter token is skipped before the grouping, so its delay is lost too.
        if (parts.size() < 4) {
            return;
        }
        // A delay above the tolerance starts a new moment. A token that joins the open group adds
        // its command alone; its own transition and tiny delay are discarded.
        if (open && time > kSameMoment) {
            groups.push_back(current.Build());
            open = false;
        }
        if (!open) {
            current = FlashXmlActionGroupBuilder{};
            current.transition = transition;
            current.time = time;
            open = true;
        }
        current.commands.push_back(
            {std::string(parts[0]), std::string(parts[1]), std::string(parts[2]), std::string(parts[3])});
    });
    // A group is otherwise closed by the next moment's token, so the last one must be closed here.
    if (open) {
        groups.push_back(current.Build());
    }
    return groups;
}

// "3; 7;" gives 3 and 7. Repeated ids are kept, and an unreadable entry becomes 0.
std::vector<int> FlashXmlImporter::ParseEmptyTimelineIds(const std::string& text) {
    std::vector<int> ids;
    if (IsBlank(text)) {
        return ids;
    }
    Split(text, ';', [&ids](std::string_view entry) {
        entry = Framework::Helpers::TrimBlanks(entry);
        if (!entry.empty()) {
            ids.push_back(IntOrZero(entry));
        }
    });
    return ids;
}

// Checking the name during the parse makes a bad src fail the whole file here, before a stage is
// built from it. The name is returned unchanged.
std::string FlashXmlImporter::ResolveTextureResourceName(std::string_view src, std::string_view what) {
    if (IsBlank(src)) {
        throw Core::InvalidDataError("Flash XML " + std::string(what) + " src is missing.");
    }
    if (!GameMain::Resources::IsImage(src)) {
        throw Core::InvalidDataError("Unsupported Flash XML " + std::string(what) + " src '" + std::string(src) + "'.");
    }
    return std::string(src);
}

} // namespace Vinesnap::Framework::Visual
