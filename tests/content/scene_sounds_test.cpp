// Every sound the level objects and the scene can play is in the content: the names are read from
// the very calls of the sources that play them, so a new or renamed sound without its file fails
// here, before a player meets the silence.

#include "content/content_files.hpp"
#include "core/common/content_paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

namespace fs = std::filesystem;

// The calls that start a sound by name: the objects' services, the sound manager's own and the
// scene's mascot step, which plays the mascot's animation with its sound.
const std::regex PlayCall(R"(\b(PlaySound|PlaySoundLooped|PlaySoundTracked|PlayRandomSound|PlayMawbitSound|)"
                          R"(PlayRandomMawbitSound|PlayMascot)\s*\()");
const std::regex SoundName(R"lit("([a-z0-9_]+)")lit");
const std::regex Identifier(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)");

std::string ReadSource(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text with its comments blanked out (string literals kept), so that a name in a comment
// counts for nothing.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"' || out[i] == '\'') {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote; ++i) {
                i += out[i] == '\\' ? 1 : 0;
            }
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) {
                out[i] = ' ';
            }
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(out.find("*/", i + 2), out.size() - 2);
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end + 2),
                      ' ');
        }
    }
    return out;
}

// Where the bracket opened at `open` closes (the text's size when it never does).
std::size_t Closing(const std::string& text, std::size_t open) {
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : opening == '{' ? '}' : ']';
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                i += text[i] == '\\' ? 1 : 0;
            }
        } else if (text[i] == opening) {
            ++depth;
        } else if (text[i] == closing && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

std::vector<std::string> NamesIn(const std::string& text) {
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), SoundName); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

// The names a call plays whose argument is not a name itself but a helper of the same file: the
// names in the body of a function of that name, or in the initializer of a constant.
std::vector<std::string> NamesOfHelper(const std::string& file, const std::string& helper) {
    const std::regex function("\\b" + helper + R"(\s*\([^;{)]*\)\s*\{)");
    if (std::smatch found; std::regex_search(file, found, function)) {
        const std::size_t open = static_cast<std::size_t>(found.position(0) + found.length(0) - 1);
        return NamesIn(file.substr(open, Closing(file, open) - open));
    }
    const std::regex constant("\\b" + helper + R"(\s*=\s*\{)");
    if (std::smatch found; std::regex_search(file, found, constant)) {
        const std::size_t open = static_cast<std::size_t>(found.position(0) + found.length(0) - 1);
        return NamesIn(file.substr(open, Closing(file, open) - open));
    }
    return {};
}

struct Scan {
    // Sound name to the first call that plays it ("file:line").
    std::map<std::string, std::string> names;
    // Calls whose names the scan cannot see.
    std::vector<std::string> unread;
};

Scan ScanSources() {
    Scan scan;
    const fs::path sources = fs::path(VINESNAP_SOURCE_DIR) / "core" / "game";
    for (const char* room : {"objects", "scene"}) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(sources / room)) {
            if (entry.path().extension() == ".cpp") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string file = WithoutComments(ReadSource(path));
            // The bodies of the play operations defined here only pass their names on: their callers
            // are scanned instead.
            std::vector<std::pair<std::size_t, std::size_t>> forwarding;
            std::vector<std::pair<std::size_t, std::size_t>> calls;
            for (auto it = std::sregex_iterator(file.begin(), file.end(), PlayCall); it != std::sregex_iterator(); ++it) {
                const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0) - 1);
                const std::size_t close = Closing(file, open);
                std::size_t after = close + 1;
                while (after < file.size() && std::isspace(static_cast<unsigned char>(file[after]))) {
                    ++after;
                }
                for (const char* word : {"const", "override", "noexcept"}) {
                    if (file.compare(after, std::string(word).size(), word) == 0) {
                        after += std::string(word).size();
                        while (after < file.size() && std::isspace(static_cast<unsigned char>(file[after]))) {
                            ++after;
                        }
                    }
                }
                if (after < file.size() && file[after] == '{') {
                    forwarding.emplace_back(after, Closing(file, after));
                } else {
                    calls.emplace_back(open, close);
                }
            }
            for (const auto& [open, close] : calls) {
                const bool forwarded = std::any_of(forwarding.begin(), forwarding.end(), [open](const auto& body) {
                    return open > body.first && open < body.second;
                });
                if (forwarded) {
                    continue;
                }
                const std::string arguments = file.substr(open + 1, close - open - 1);
                const std::string where = path.filename().string() + ":" +
                                          std::to_string(std::count(file.begin(), file.begin() + open, '\n') + 1);
                std::vector<std::string> names = NamesIn(arguments);
                for (auto word = std::sregex_iterator(arguments.begin(), arguments.end(), Identifier);
                     names.empty() && word != std::sregex_iterator(); ++word) {
                    names = NamesOfHelper(file, (*word)[0]);
                }
                if (names.empty()) {
                    scan.unread.push_back(where + " " + arguments);
                }
                for (const std::string& name : names) {
                    scan.names.emplace(name, where);
                }
            }
        }
    }
    return scan;
}

TEST(SceneSounds, EverySoundTheObjectsAndTheScenePlayHasItsFile) {
    const Scan scan = ScanSources();
    EXPECT_TRUE(scan.unread.empty()) << "calls whose sound names this check cannot read: "
                                     << ::testing::PrintToString(scan.unread);
    for (const auto& [name, where] : scan.names) {
        const fs::path file = ContentRoot() / (Helpers::ContentPaths::GetSoundEffectPath(name) + ".wav");
        EXPECT_TRUE(fs::is_regular_file(file)) << where << " plays '" << name << "', which the content does not have";
    }
}

TEST(SceneSounds, TheScanSeesTheNamesOfEveryKindOfCall) {
    const Scan scan = ScanSources();
    EXPECT_GT(scan.names.size(), 60u);
    // A literal, a choice, a list to pick from, a helper function, a constant list, a mascot step.
    for (const char* name : {"hand_drop", "steam_start_2", "transporter_click4", "rope_bleak_4", "monster_sleep03",
                             "monster_chewing", "rocket_fly", "teleport_xmas"}) {
        EXPECT_TRUE(scan.names.contains(name)) << name;
    }
}

} // namespace
} // namespace Vinesnap::ContentTests
