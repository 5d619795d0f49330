/*
 * Turns the JSON manifest and the pack files it names into one PackCatalogueContents. Read() first
 * collects the manifest's entries, or one default entry when there are none, then opens those
 * files in order and appends a PackDefinition for each element. PropertyReader does the typed
 * lookups for one file and throws InvalidDataError with that file's name, while the readJson
 * helper turns a failed open or parse into an empty result and a log line. Read() then decides
 * what the empty result means: the manifest may be absent, a pack file may not. The two failure
 * fields are updated along the way, so their values after a throw belong to the file being read.
 */
#include "core/game/menus/pack_config_reader.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/game/menus/pack_config_log.hpp"

#include <nlohmann/json.hpp>

#include <limits>

namespace Vinesnap::GameMain {

namespace {

using Framework::Core::InvalidDataError;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Diagnostics::EscapeControlCharacters;
using Helpers::ParsingHelpers;
using Json = nlohmann::json;

using Framework::Helpers::IsBlank;
using Framework::Helpers::ToLowerAscii;
using Framework::Helpers::TrimBlanks;

std::string Trim(std::string_view text) {
    return std::string(TrimBlanks(text));
}

// Cuts at commas and leaves blanks around the pieces. With keepEmpty "a,,b" gives "a", "" and "b",
// without it "a" and "b". An empty text gives one empty piece or none. A piece of blanks is not
// empty here and is kept either way.
std::vector<std::string> Split(std::string_view text, bool keepEmpty) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the count is npos, which makes substr run to the end of the
        // text.
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (keepEmpty || !piece.empty()) {
            pieces.emplace_back(piece);
        }
        if (comma == std::string_view::npos) {
            return pieces;
        }
        // After a trailing comma start equals the text's size, which substr still accepts, so the
        // last piece is empty and the loop ends there.
        start = comma + 1;
    }
}

// The pointer leads into the given object and is valid only while that object lives unchanged.
const Json* Find(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Treats an explicit null like an absent key. Integer() and Boolean() use Find() instead, so a
// null there is an error and not a request for the fallback.
const Json* FindNonNull(const Json& object, std::string_view key) {
    const Json* value = Find(object, key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

// The property readers of one file; `file` names it in every message.
class PropertyReader {
public:
    // Keeps a view of the file name and a reference to the name test, not copies, so both must
    // outlive the reader.
    PropertyReader(std::string_view file, const PackConfigReader::ResourceNameTest& isValidResourceName)
        : file_(file), isValidResourceName_(isValidResourceName) {}

    // The fallback stands only for an absent key; a value that is present but unusable throws.
    // Range checks are left to the caller.
    std::int32_t Integer(const Json& object, std::string_view key, std::int32_t fallback) const {
        const Json* value = Find(object, key);
        if (value == nullptr) {
            return fallback;
        }
        switch (value->type()) {
        case Json::value_t::number_integer:
            // A whole number beyond 32 bits gives its low 32 bits.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value->get<std::int64_t>()));
        // The JSON parser stores non-negative whole numbers as unsigned, so ordinary values come
        // through here. 4294967295 passes the test below and its low 32 bits give -1; a number
        // above the signed 64-bit maximum is refused.
        case Json::value_t::number_unsigned: {
            const std::uint64_t n = value->get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
            }
            break;
        }
        // A number written as text, such as "12", is accepted if the whole-number parser takes it.
        case Json::value_t::string: {
            int parsed = 0;
            if (ParsingHelpers::TryParseInt(value->get_ref<const std::string&>(), parsed)) {
                return parsed;
            }
            break;
        }
        // Fractional numbers, even 3.0, as well as booleans, null, arrays and objects end up here
        // and fail.
        default:
            break;
        }
        Fail(" has invalid integer value for '", key, "'.");
    }

    // Takes a JSON boolean or the words true and false in either case, with blanks around them.
    // The numbers 0 and 1 are refused.
    bool Boolean(const Json& object, std::string_view key, bool fallback) const {
        const Json* value = Find(object, key);
        if (value == nullptr) {
            return fallback;
        }
        if (value->is_boolean()) {
            return value->get<bool>();
        }
        if (value->is_string()) {
            const std::string text = ToLowerAscii(TrimBlanks(value->get_ref<const std::string&>()));
            if (text == "true" || text == "false") {
                return text == "true";
            }
        }
        Fail(" has invalid boolean value for '", key, "'.");
    }

    // A value of another type counts as absent and raises no error. A blank string is different:
    // it gives a present but empty text, which callers have to test for themselves.
    static std::optional<std::string> String(const Json& object, std::string_view key) {
        const Json* value = Find(object, key);
        if (value == nullptr || !value->is_string()) {
            return std::nullopt;
        }
        return Trim(value->get_ref<const std::string&>());
    }

    std::string RequiredString(const Json& object, std::string_view key) const {
        std::optional<std::string> text = String(object, key);
        // A missing key, a value that is not a string and a blank string all end in the same
        // message.
        if (!text || IsBlank(*text)) {
            Fail(" is missing required property '", key, "'.");
        }
        return *text;
    }

    // The names with the terminating empty entry appended. A required list needs a usable first
    // name; a validated list may hold only names the resource catalogue knows.
    std::vector<std::string> ResourceNames(const Json& object, std::string_view key, bool required,
                                           bool validated) const {
        // Accepts either an array of strings or one comma-separated string; a value of another
        // type counts as an empty list, which fails only when the list is required.
        std::vector<std::string> names;
        if (const Json* value = FindNonNull(object, key)) {
            if (value->is_array()) {
                for (const Json& element : *value) {
                    // Array elements that are blank or not strings are dropped without a message.
                    if (element.is_string() && !IsBlank(element.get_ref<const std::string&>())) {
                        names.push_back(Trim(element.get_ref<const std::string&>()));
                    }
                }
            } else if (value->is_string()) {
                for (const std::string& piece : Split(value->get_ref<const std::string&>(), false)) {
                    names.push_back(Trim(piece));
                }
            }
        }
        // The first name is tested as well as the list's size, because a string such as " ,a"
        // yields an empty first name after trimming.
        if (required && (names.empty() || IsBlank(names.front()))) {
            Fail(" is missing required ", key, ".");
        }
        if (validated) {
            for (const std::string& name : names) {
                if (!isValidResourceName_(name)) {
                    throw InvalidDataError(std::string(file_) + " contains unknown resource name '" + name + "' in '" +
                                           std::string(key) + "'.");
                }
            }
        }
        // The terminator goes in after both checks, so it neither satisfies the required test nor
        // reaches the name test. An absent optional list therefore comes back with exactly this
        // one entry.
        names.emplace_back();
        return names;
    }

    // Reads [x, y] or "x,y" and ignores what follows the second number. Absent and null give no
    // vector; fewer than two parts or an array element that is not a number throws.
    std::optional<Vector> OptionalVector(const Json& object, std::string_view key) const {
        const Json* value = FindNonNull(object, key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (value->is_array() && value->size() >= 2) {
            const Json& x = (*value)[0];
            const Json& y = (*value)[1];
            if (x.is_number() && y.is_number()) {
                return Vector(static_cast<float>(x.get<double>()), static_cast<float>(y.get<double>()));
            }
        } else if (value->is_string()) {
            // Empty pieces are kept so that each number stays in its place: in ",5" the 5 remains
            // the second piece and is not taken for x.
            const std::vector<std::string> pieces = Split(value->get_ref<const std::string&>(), true);
            if (pieces.size() >= 2) {
                return Vector(Number(pieces[0], key), Number(pieces[1], key));
            }
        }
        Fail(" has invalid vector value for '", key, "'.");
    }

    RGBAColor Colour(const Json& object, std::string_view key) const {
        const Json* value = FindNonNull(object, key);
        return value == nullptr ? PackDefinition::DefaultBoxHoleBgColor : ColourOf(*value, key);
    }

    // Separates "no colour given" from a colour. A value that is present but has too few channels
    // still yields the default colour from ColourOf(), not an empty result.
    std::optional<RGBAColor> OptionalColour(const Json& object, std::string_view key) const {
        const Json* value = FindNonNull(object, key);
        if (value == nullptr) {
            return std::nullopt;
        }
        return ColourOf(*value, key);
    }

    // An unknown theme is only logged and then treated as none, so a misspelt word does not stop
    // the catalogue from loading. The log shows the text as written, before lowering its case.
    std::optional<SittingPlatformTheme> Theme(const Json& object, std::string_view key) const {
        const std::optional<std::string> text = String(object, key);
        if (!text || text->empty()) {
            return std::nullopt;
        }
        const std::string lower = ToLowerAscii(*text);
        if (lower == "original") {
            return SittingPlatformTheme::Original;
        }
        if (lower == "fizzwork") {
            return SittingPlatformTheme::Fizzwork;
        }
        Framework::Diagnostics::Log::For(PackConfigLog::Category)
            .Write(PackConfigLog::UnknownSittingPlatformTheme, file_, *text);
        return std::nullopt;
    }

    // Marked noreturn, which lets the readers above end in this call without a return value.
    [[noreturn]] void Fail(std::string_view before, std::string_view key, std::string_view after) const {
        throw InvalidDataError(std::string(file_) + std::string(before) + std::string(key) + std::string(after));
    }

private:
    float Number(const std::string& piece, std::string_view key) const {
        float value = 0.0f;
        if (!ParsingHelpers::TryParseFloat(piece, value)) { // blanks around the number are allowed
            NumberFormatFailure(piece, key);
        }
        return value;
    }

    [[noreturn]] void NumberFormatFailure(const std::string& piece, std::string_view key) const {
        throw InvalidDataError(std::string(file_) + " has invalid number '" + piece + "' for '" + std::string(key) +
                               "'.");
    }

    // Brings both notations to a list of texts, so that [45, 45, 53] and "45,45,53" share one
    // channel parser. A value of another type or fewer than three parts gives the default colour,
    // whereas a channel that does not parse throws.
    RGBAColor ColourOf(const Json& value, std::string_view key) const {
        std::vector<std::string> parts;
        if (value.is_array()) {
            for (const Json& element : value) {
                // A nested array or object is no channel; its text is not worth writing out, and a
                // deeply nested one would take the whole stack to write.
                parts.push_back(element.is_string()       ? element.get<std::string>()
                                : element.is_structured() ? std::string(element.type_name())
                                                          : element.dump());
            }
        } else if (value.is_string()) {
            parts = Split(value.get_ref<const std::string&>(), true);
        } else {
            return PackDefinition::DefaultBoxHoleBgColor;
        }
        if (parts.size() < 3) {
            return PackDefinition::DefaultBoxHoleBgColor;
        }
        auto channel = [&](std::size_t i) {
            int n = 0;
            if (!ParsingHelpers::TryParseInt(parts[i], n)) {
                NumberFormatFailure(parts[i], key);
            }
            // Channels are given on a 0 to 255 scale: 255 becomes 1 and 45 about 0.176. Nothing is
            // clamped, so 300 becomes about 1.18.
            return static_cast<float>(n) / 255.0f;
        };
        // Separate statements fix the order of parsing, so with several bad channels the message
        // names the first one. As constructor arguments their order would be unspecified.
        const float r = channel(0);
        const float g = channel(1);
        const float b = channel(2);
        // Three channels mean an opaque colour; parts after the fourth are ignored.
        const float a = parts.size() >= 4 ? channel(3) : 1.0f;
        return RGBAColor(r, g, b, a);
    }

    // Neither member is owned. In Read() they refer to strings that live longer than the reader
    // and to the PackConfigReader's own name test.
    std::string_view file_;
    const PackConfigReader::ResourceNameTest& isValidResourceName_;
};

// Stands in for a manifest entry: the default file, save slot 0, box number shown.
PackConfigReader::PackListEntry DefaultEntry() {
    return {std::string(PackConfigReader::DefaultPackFileName), 0, true};
}

bool EndsWithJsonIgnoringCase(std::string_view name) {
    // The size test comes first because size() - 5 would wrap around for a shorter name and make
    // substr throw.
    return name.size() >= 5 && Framework::Helpers::EqualsIgnoringCase(name.substr(name.size() - 5), ".json");
}

} // namespace

PackConfigReader::PackConfigReader(OpenFileFunction openFile, ResourceNameTest isValidResourceName)
    : openFile_(std::move(openFile)), isValidResourceName_(std::move(isValidResourceName)) {}

// Fills a local result and returns it only at the end, so a throw hands out no partial catalogue.
// Though const, it writes the mutable failure fields, so two threads must not call it on one
// object at the same time.
PackCatalogueContents PackConfigReader::Read() const {
    std::string cause;
    // Covers opening and parsing with one catch, and leaves the reason in cause, which is cleared
    // at each call. A blank name also gives no result, but with no log line and an empty cause.
    auto readJson = [this, &cause](const std::string& name) -> std::optional<Json> {
        cause.clear();
        if (IsBlank(name)) {
            return std::nullopt;
        }
        try {
            return Json::parse(openFile_(name));
        } catch (const std::exception& error) {
            Framework::Diagnostics::Log::For(PackConfigLog::Category).Write(PackConfigLog::LoadFailed, error, name);
            cause = error.what();
            return std::nullopt;
        }
    };

    PackCatalogueContents contents;
    const std::string manifestName(ManifestFileName);
    failedFile_ = manifestName;
    // Drops the cause left by an earlier Read(), so that a fault in the manifest's contents is not
    // reported with an old reason.
    failedFileCause_.clear();
    const PropertyReader manifestReader(manifestName, isValidResourceName_);

    std::vector<PackListEntry> entries;
    // When the manifest cannot be read, this block is skipped, entries stays empty and the default
    // entry is used further down.
    if (const std::optional<Json> manifest = readJson(manifestName)) {
        // Pointers into the manifest, which lives until the end of this block. What the entries
        // need is copied out of it before then.
        std::vector<const Json*> elements;
        if (manifest->is_object()) {
            const Json* list = Find(*manifest, "entries");
            if (list != nullptr && list->is_array()) {
                for (const Json& element : *list) {
                    elements.push_back(&element);
                }
            } else {
                // An object without an "entries" array is itself taken as the single entry, as in
                // {"boxDataName": "a"}. An empty "entries" array gives no elements and so leads to
                // the default file.
                elements.push_back(&*manifest);
            }
        } else if (manifest->is_array()) {
            for (const Json& element : *manifest) {
                elements.push_back(&element);
            }
        } else {
            throw InvalidDataError("packlist.json root must be an object or array.");
        }
        // Checked before the loop, so an oversized manifest is refused before its entries are
        // examined.
        if (elements.size() > static_cast<std::size_t>(MaxManifestEntries)) {
            throw InvalidDataError("packlist.json lists " + std::to_string(elements.size()) + " entries; at most " +
                                   std::to_string(MaxManifestEntries) + " are supported.");
        }
        for (const Json* element : elements) {
            if (!element->is_object()) {
                throw InvalidDataError("packlist.json entry must be an object.");
            }
            const std::string name = manifestReader.RequiredString(*element, "boxDataName");
            const std::int32_t slot = manifestReader.Integer(*element, "saveSlot", 0);
            // Start of the message shared by the two range checks; each adds its own bound.
            const std::string badSlot = "packlist.json entry '" + name + "' has invalid saveSlot '" +
                                        std::to_string(slot) + "'. saveSlot must be ";
            if (slot < 0) {
                throw InvalidDataError(badSlot + ">= 0.");
            }
            if (slot > MaxSaveSlot) {
                throw InvalidDataError(badSlot + "<= " + std::to_string(MaxSaveSlot) + ".");
            }
            const bool showBoxNumber = manifestReader.Boolean(*element, "showBoxNumber", true);
            std::string fileName = name;
            // The extension may be left out: "a" becomes "a.json", while "a.JSON" stays as it is.
            if (!EndsWithJsonIgnoringCase(fileName)) {
                fileName += ".json";
            }
            // The name comes from a data file: it must stay a path inside the content folder.
            if (const auto reason = Framework::Platform::FileContentStore::RejectionReason(fileName)) {
                throw InvalidDataError("packlist.json entry '" + EscapeControlCharacters(name) +
                                       "' has invalid boxDataName: " + *reason);
            }
            // Duplicates are not filtered out: a file listed twice is read twice and adds its
            // packs twice.
            entries.push_back({fileName, slot, showBoxNumber});
            // The first entry that gives a string decides, and later ones are ignored. An empty
            // string counts as given, since String() returns it as present.
            if (!contents.IntroVideo) {
                contents.IntroVideo = PropertyReader::String(*element, "introVideo");
            }
            if (!contents.OutroVideo) {
                contents.OutroVideo = PropertyReader::String(*element, "outroVideo");
            }
        }
    }
    // Reached with no entries both when the manifest could not be read and when it lists nothing.
    if (entries.empty()) {
        entries.push_back(DefaultEntry());
    }

    // Declared outside the loop over files, so the rule that packs without levels come last holds
    // across the whole catalogue and not per file.
    bool sawBoxWithoutLevels = false;
    for (const PackListEntry& entry : entries) {
        const std::string& file = entry.ConfigFileName;
        failedFile_ = file;
        const std::optional<Json> root = readJson(file);
        if (!root) {
            // Only a file that could not be opened or parsed sets the cause; the throws below
            // leave it empty.
            failedFileCause_ = cause;
            throw InvalidDataError("Failed to load pack config file '" + file + "'.");
        }
        // Two shapes are accepted, a bare array of packs or an object whose "packs" is an array.
        // Others leave the pointer null and are refused below.
        const Json* packs = root->is_array() ? &*root : nullptr;
        if (packs == nullptr && root->is_object()) {
            const Json* list = Find(*root, "packs");
            packs = list != nullptr && list->is_array() ? list : nullptr;
        }
        if (packs == nullptr) {
            throw InvalidDataError(file + " root must be a packs array or object with 'packs'.");
        }
        const PropertyReader reader(file, isValidResourceName_);
        for (const Json& element : *packs) {
            if (!element.is_object()) {
                throw InvalidDataError(file + " contains a non-object pack entry.");
            }
            // Counts the packs of the files read so far as well, and runs before the new pack is
            // added: the 256th is accepted, the 257th throws.
            if (contents.Packs.size() >= static_cast<std::size_t>(MaxPacks)) {
                throw InvalidDataError("The pack files list more than " + std::to_string(MaxPacks) + " packs; " + file +
                                       " goes past the limit.");
            }
            PackDefinition pack;
            pack.UnlockStars = reader.Integer(element, "unlockStars", 0);
            pack.LevelCount = reader.Integer(element, "levelCount", 0);
            if (pack.LevelCount < 0 || pack.LevelCount > MaxLevelsPerPack) {
                throw InvalidDataError(file + " has invalid levelCount '" + std::to_string(pack.LevelCount) +
                                       "'. levelCount must be between 0 and " + std::to_string(MaxLevelsPerPack) + ".");
            }
            const bool hasLevels = pack.LevelCount > 0;
            // Level counts 25, 25, 0, 0 pass, while 25, 0, 25 throws at the third pack.
            if (hasLevels && sawBoxWithoutLevels) {
                throw InvalidDataError(file + " lists a pack with levels after a pack without levels; packs "
                                              "without levels must come last.");
            }
            sawBoxWithoutLevels = sawBoxWithoutLevels || !hasLevels;
            // The property is a selector and not an atlas name. Only the string "2" picks the
            // second atlas; an absent key, the number 2 or another text picks the first.
            pack.PackSpritesheet = PropertyReader::String(element, "packSpritesheet") == "2" ? "menu_pack_selection2"
                                                                                             : "menu_pack_selection";
            pack.PackQuadIndex = reader.Integer(element, "packQuadIndex", 0);
            pack.FzwPackPicture = reader.Integer(element, "fzwPackPicture", -1);
            pack.UseBambooGate = reader.Boolean(element, "useBambooGate", false);
            // Backgrounds and covers are required only for a pack with levels, but names that are
            // given must be known ones in either case.
            pack.BoxBackgrounds = reader.ResourceNames(element, "boxBackground", hasLevels, true);
            pack.BoxBackgroundP2Y = reader.Integer(element, "boxBackgroundP2Y", 0);
            pack.SittingPlatform = reader.Integer(element, "sittingPlatform", 0);
            pack.FzwSittingPlatform = reader.Integer(element, "fzwSittingPlatform", -1);
            pack.PackSittingPlatformTheme = reader.Theme(element, "sittingPlatformTheme");
            pack.BoxCovers = reader.ResourceNames(element, "boxCover", hasLevels, true);
            pack.BoxHoleBgColor = reader.Colour(element, "boxHoleBgColor");
            // Names in musicPack are not checked against the resource catalogue, unlike those in
            // musicList.
            pack.MusicPack = reader.ResourceNames(element, "musicPack", false, false);
            pack.MusicList = reader.ResourceNames(element, "musicList", false, true);
            pack.EarthBg = reader.Boolean(element, "earthBg", false);
            pack.EarthBgPosition = reader.OptionalVector(element, "earthBgPosition");
            pack.BoxLabelText = PropertyReader::String(element, "boxLabelText");
            pack.PackName = PropertyReader::String(element, "packName");
            pack.GhostGrabColor = reader.OptionalColour(element, "ghostGrabColor");
            // These two come from the manifest entry, so the packs of one file share them.
            pack.SaveSlot = entry.SaveSlot;
            pack.ShowBoxNumber = entry.ShowBoxNumber;
            contents.Packs.push_back(std::move(pack));
        }
    }
    // No packs at all loads as a catalogue with nothing to play (no levels, every total 0).
    if (contents.Packs.empty() || contents.Packs.front().LevelCount == 0) {
        // Looking at the first pack is enough: packs without levels must come last, so if the
        // first has none, no later one has either.
        Framework::Diagnostics::Log::For(PackConfigLog::Category)
            .Write(PackConfigLog::NoPlayablePack, contents.Packs.size());
    }
    return contents;
}

} // namespace Vinesnap::GameMain
