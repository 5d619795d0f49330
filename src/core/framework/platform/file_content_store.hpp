#pragma once

#include "core/framework/platform/content_store.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Platform {

// The content store on a folder of the disk.
//
// Content paths come from data files (level files, pack files, locale codes, movie names), so no
// such path may reach outside the folder: an absolute path (also "C:..." and "\\server\..."), a ".."
// component or a NUL character is refused, and the combined path must still lie under the root.
class FileContentStore final : public IContentStore {
public:
    explicit FileContentStore(std::filesystem::path root);

    const std::filesystem::path& get_Root() const { return root_; }

    // "\" and "/" both separate components; the result is the root joined with the components.
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const override;

    // Why a content-relative path is refused; none when it is acceptable.
    static std::optional<std::string> RejectionReason(std::string_view relativePath);

private:
    std::filesystem::path root_;
};

} // namespace Vinesnap::Framework::Platform
