/*
 * Sets up a throwaway install on disk and runs the game's program from it as a child process. The
 * constructor links the program and the build's content into a fresh folder, which the destructor
 * deletes. A test that wants to damage content calls OwnContent first, then the Replace methods,
 * then Run.
 */
#include "desktop/game_install.hpp"

#include "support/sdl_leak_suppressions.hpp"

#include <atomic>
#include <fstream>

#include <unistd.h>

// POSIX leaves this declaration to the program; the array ends with a null pointer, which stops
// the loop in Run.
extern char** environ;

namespace Vinesnap::Testing {

namespace fs = std::filesystem;

namespace {

fs::path BuildBin() {
    return fs::path(VINESNAP_CONTENT_DIR).parent_path();
}

} // namespace

GameInstall::GameInstall() {
    static std::atomic<int> count{0};
    const fs::path bin = BuildBin();
    // The process id keeps test processes running side by side apart, and the counter keeps
    // installs within one process apart, as in 4711-0 and 4711-1. A folder left by an earlier
    // process with the same id is cleared first.
    folder_ = bin.parent_path() / "desktop-runs" / (std::to_string(getpid()) + "-" + std::to_string(count++));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::error_code linked;
    fs::create_hard_link(bin / "vinesnap", folder_ / "vinesnap", linked);
    // A hard link cannot cross file systems, so a failure falls back to a real copy, which throws
    // if it fails too.
    if (linked) {
        fs::copy_file(bin / "vinesnap", folder_ / "vinesnap");
    }
    fs::create_directory_symlink(bin / "content", ContentFolder());
    std::ofstream(folder_ / "lsan.supp") << SdlLeakSuppressions;
}

GameInstall::~GameInstall() {
    // The error code overload keeps a failed deletion from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void GameInstall::OwnContent() {
    // Once the content is no longer a link a further call does nothing, so damage already done is
    // kept.
    if (!fs::is_symlink(ContentFolder())) {
        return;
    }
    fs::remove(ContentFolder());
    fs::copy(BuildBin() / "content", ContentFolder(),
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
}

// Needs OwnContent first: through the link, the path would lead into the build's own content.
void GameInstall::ReplaceContentFile(std::string_view relativePath, std::string_view bytes) const {
    const fs::path path = ContentFolder() / relativePath;
    // Removed first: writing through the hard link would change the build's own file.
    fs::remove_all(path);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void GameInstall::ReplaceContentFileWithFolder(std::string_view relativePath) const {
    const fs::path path = ContentFolder() / relativePath;
    fs::remove_all(path);
    fs::create_directories(path);
}

Desktop::ChildResult GameInstall::Run(std::vector<std::string> args, const std::map<std::string, std::string>& changes,
                                      std::chrono::seconds finish) const {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign separates, so A=b=c gives the name A and the value b=c.
        const std::size_t equals = text.find('=');
        environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    environment["LD_PRELOAD"] = ChildPreloadForLeakChecks();
    environment["LSAN_OPTIONS"] =
        std::string(SdlLeakOptions) + ":print_suppressions=0:suppressions=" + (folder_ / "lsan.supp").string();
    // Applied last, so a caller can override the leak check settings above as well.
    for (const auto& [name, value] : changes) {
        environment[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) {
        if (!value.empty()) {
            entries.push_back(name + "=" + value);
        }
    }
    Desktop::ChildLimits limits;
    limits.Finish = finish;
    limits.Cap = 1 << 20;
    return Desktop::ChildProcess::Run(Desktop::ChildCommand{(folder_ / "vinesnap").string(), std::move(args), entries},
                                      limits);
}

} // namespace Vinesnap::Testing
