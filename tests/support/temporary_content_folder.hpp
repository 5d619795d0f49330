#pragma once

#include "core/framework/platform/file_content_store.hpp"
#include "support/temporary_folder.hpp"

namespace Vinesnap::Testing {

// A temporary folder installed as the game's content folder (the content store of
// PlatformServices) for as long as the object lives:
//
//   TemporaryContentFolder content;
//   content.Write("locales/en.json", R"({"PLAY": "Play"})");
//   ... code that reads content files ...
class TemporaryContentFolder : public TemporaryFolder {
public:
    TemporaryContentFolder();
    ~TemporaryContentFolder();

    const Framework::Platform::FileContentStore& Store() const { return store_; }

private:
    Framework::Platform::FileContentStore store_;
};

} // namespace Vinesnap::Testing
