/*
 * Loads test inputs from two folders fixed at compile time and turns them into plain values: JSON,
 * string maps, font entries and code points. A bad JSON file, font list or UTF-8 text is recorded
 * as a non-fatal gtest failure, and the caller still gets a null, shortened or empty result to
 * carry on with. ReadLocale instead lends the game's loader a content store through a static
 * setter, so two calls must not overlap.
 */
#include "content/content_files.hpp"

#include "core/common/localization_manager.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Vinesnap::ContentTests {

std::vector<std::string> LocaleCodes() {
    const auto& codes = Framework::LanguageHelper::UiLanguageCodes();
    return std::vector<std::string>(codes.begin(), codes.end());
}

std::filesystem::path ContentRoot() {
    return VINESNAP_CONTENT_DIR;
}

std::filesystem::path ContentSourceRoot() {
    return VINESNAP_CONTENT_SOURCE_DIR;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << path << ": " << e.what();
        return nullptr;
    }
}

LocaleTable ReadLocale(const std::string& code) {
    // The game's reader, on the content folder; it never fails, so a broken or missing file shows
    // up as missing keys.
    Framework::Platform::FileContentStore store(ContentRoot());
    // The store is a local object and only its address is handed over, so it has to be set before
    // the load and cleared before this function returns; otherwise the pointer would dangle. A
    // store set earlier by the caller is not put back.
    Framework::Platform::PlatformServices::set_ContentStore(&store);
    const Helpers::StringTable strings = Helpers::LocalizationManager::LoadLanguageFile(code);
    Framework::Platform::PlatformServices::set_ContentStore(nullptr);
    return LocaleTable(strings.begin(), strings.end());
}

std::vector<FontListEntry> ReadFontList() {
    const std::filesystem::path path = ContentSourceRoot() / "fonts" / "fonts.txt";
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    std::vector<FontListEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // Fields are split at white space as name, font, then licences, so no path in the list may
        // contain a blank.
        std::istringstream fields(line);
        FontListEntry entry;
        std::string font;
        // A blank line fails the extraction, so name[0] is read only when there is a name.
        // Extraction skips leading blanks, which makes an indented # a comment too.
        if (!(fields >> entry.name) || entry.name[0] == '#') {
            continue;
        }
        fields >> font;
        entry.font = font;
        for (std::string licence; fields >> licence;) {
            entry.licences.emplace_back(licence);
        }
        // One test covers every short line: a name alone, or a name and a font, both leave no
        // licences.
        if (entry.licences.empty()) {
            ADD_FAILURE() << "malformed line in " << path << ": " << line;
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length; 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ADD_FAILURE() << "invalid UTF-8 at byte " << i << " of \"" << text << "\"";
            return out;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2, so C3 & 1F
        // = 3, and then (3 << 6) | 29 = E9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

} // namespace Vinesnap::ContentTests
