/*
 * Keeps a small marker file on disk and uses it to leave one graphics kind out of the next
 * selection. Read turns the file into an optional kind, which can be given to the constructor as
 * the suspect for Filter to drop. BeginAttempt writes a kind's name and Absolve or RecordSuccess
 * empties the file again, so a name found at the next start means that no emptying write followed
 * the attempt. File errors are logged and do not stop the selection.
 */
#include "desktop/renderer_memory.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Vinesnap::Desktop {

namespace {

namespace fs = std::filesystem;
using Platform::GraphicsBackendKind;

Framework::Diagnostics::Logger GraphicsLog() {
    return Framework::Diagnostics::Log::For("Sdl.Graphics");
}

std::string ReadAll(const fs::path& path) {
    // Read has already checked the type; this second look covers a path that changed in between.
    // The error code is the same for anything that is not a regular file, folder or not.
    if (!fs::is_regular_file(path)) {
        throw fs::filesystem_error("not a file", path, std::make_error_code(std::errc::is_a_directory));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw fs::filesystem_error("cannot open", path, std::error_code(errno, std::generic_category()));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
    }
    return text;
}

} // namespace

RendererMemory::RendererMemory(fs::path path, std::optional<GraphicsBackendKind> suspect)
    : path_(std::move(path)), suspect_(suspect) {}

std::optional<GraphicsBackendKind> RendererMemory::Read(const fs::path& path) {
    try {
        const fs::file_status status = fs::status(path);
        // A missing file is an ordinary answer, so it leaves without a log line.
        if (!fs::exists(status)) {
            return std::nullopt;
        }
        if (!fs::is_regular_file(status)) {
            GraphicsLog().Write(RendererMemoryLog::MarkerNotAFile, path.string());
            return std::nullopt;
        }
        std::string text = ReadAll(path);
        // A byte-order mark is not written, but an editor may have added one.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        return Platform::TryParseKind(Framework::Helpers::TrimBlanks(text));
    } catch (const std::exception& error) {
        GraphicsLog().Write(RendererMemoryLog::MarkerReadFailed, error, path.string());
        return std::nullopt;
    }
}

std::vector<GraphicsBackendKind> RendererMemory::Filter(std::span<const GraphicsBackendKind> order) const {
    std::vector<GraphicsBackendKind> result(order.begin(), order.end());
    if (!suspect_ || order.size() <= 1) {
        return result;
    }
    std::vector<GraphicsBackendKind> filtered;
    std::copy_if(order.begin(), order.end(), std::back_inserter(filtered),
                 [this](GraphicsBackendKind kind) { return kind != *suspect_; });
    // The filtered list is empty only when every entry was the suspect, for example OpenGL listed
    // twice; the full order is then returned, so there is still something to try.
    return filtered.empty() ? result : filtered;
}

// Has to be called before the device is made: the name must already be in the file if the driver
// ends the process.
void RendererMemory::BeginAttempt(GraphicsBackendKind kind) {
    Write(Platform::KindName(kind));
}

void RendererMemory::Absolve() {
    // The suspect in memory goes as well as the one on disk, so a later Filter in this run returns
    // the full order.
    suspect_.reset();
    Write("");
}

void RendererMemory::RecordSuccess() {
    suspect_.reset();
    Write("");
}

void RendererMemory::Write(std::string_view text) {
    try {
        if (path_.has_parent_path()) {
            fs::create_directories(path_.parent_path());
        }
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw fs::filesystem_error("cannot open for writing", path_,
                                       std::error_code(errno, std::generic_category()));
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed by hand because buffered bytes may only be written now; the destructor would hide
        // a failure that the check below can still see.
        out.close();
        if (!out) {
            throw fs::filesystem_error("cannot write", path_, std::make_error_code(std::errc::io_error));
        }
    } catch (const std::exception& error) {
        GraphicsLog().Write(RendererMemoryLog::MarkerWriteFailed, error, path_.string());
    }
}

} // namespace Vinesnap::Desktop
