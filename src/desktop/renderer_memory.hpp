#pragma once

#include "core/framework/diagnostics/log_message.hpp"
#include "desktop_platform/graphics/graphics_backend_kind.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Desktop {

struct RendererMemoryLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    static constexpr Framework::Diagnostics::LogMessage<std::string> MarkerWriteFailed{
        "MarkerWriteFailed", 1471981621, LogLevel::Debug, "Could not write the renderer marker '{Path}'"};
    static constexpr Framework::Diagnostics::LogMessage<std::string> MarkerReadFailed{
        "MarkerReadFailed", 908064906, LogLevel::Debug, "Could not read the renderer marker '{Path}'"};
    static constexpr Framework::Diagnostics::LogMessage<std::string> MarkerNotAFile{
        "MarkerNotAFile", 908064907, LogLevel::Warning,
        "The renderer marker '{Path}' is not a file; a graphics driver that ends the game cannot be skipped "
        "until it is removed"};
};

// The marker "renderer.txt" in the save folder names the graphics kind whose device is being made,
// from the start of its creation until it is accepted or cleaned up. A launch that finds a kind
// named there skips it once (its driver ended the last process); it empties the marker as soon as
// its own selection succeeds, so the launch after it tries every kind again. The file holds
// nothing or one kind name, UTF-8 without a byte-order mark or line end. Main thread only.
class RendererMemory {
public:
    static constexpr const char* FileName = "renderer.txt";

    RendererMemory(std::filesystem::path path, std::optional<Platform::GraphicsBackendKind> suspect);

    // The kind the file names (trimmed; a member name in exact case or a number); none for an
    // absent, empty or unknown text. A file that cannot be read is logged and names none; so is
    // anything else in its place (a folder), at Warning.
    static std::optional<Platform::GraphicsBackendKind> Read(const std::filesystem::path& path);

    // The order without the suspect, when it has more than one kind and something is left;
    // otherwise the order unchanged.
    std::vector<Platform::GraphicsBackendKind> Filter(std::span<const Platform::GraphicsBackendKind> order) const;
    void BeginAttempt(Platform::GraphicsBackendKind kind);
    void Absolve();
    void RecordSuccess();
    // Replaces the file with the text, making its folder; a failure is logged and ignored.
    void Write(std::string_view text);

    std::optional<Platform::GraphicsBackendKind> Suspect() const { return suspect_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<Platform::GraphicsBackendKind> suspect_;
};

} // namespace Vinesnap::Desktop
