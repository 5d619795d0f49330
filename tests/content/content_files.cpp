#include "content/content_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Vinesnap::ContentTests {

std::filesystem::path ContentRoot() { return VINESNAP_CONTENT_SOURCE_DIR; }

std::filesystem::path ContentSourceRoot() { return VINESNAP_CONTENT_SOURCE_DIR; }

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

LocaleTable FlattenLocale(const nlohmann::json& root) {
    LocaleTable table;
    if (!root.is_object()) {
        return table;
    }
    for (const auto& [name, value] : root.items()) {
        if (value.is_string()) {
            table[name] = value.get<std::string>();
        } else if (value.is_object()) {
            for (const auto& [key, text] : value.items()) {
                if (text.is_string()) {
                    table[key] = text.get<std::string>();
                }
            }
        }
    }
    return table;
}

LocaleTable ReadLocale(const std::string& code) {
    return FlattenLocale(ReadJsonFile(ContentRoot() / "locales" / (code + ".json")));
}

std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ADD_FAILURE() << "invalid UTF-8 at byte " << i << " of \"" << text << "\"";
            return out;
        }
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
