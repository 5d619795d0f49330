/*
 * Puts a file store over the temporary folder into the platform's content store slot.
 */
#include "support/temporary_content_folder.hpp"

#include "core/framework/platform/platform_services.hpp"

namespace Vinesnap::Testing {

using Framework::Platform::PlatformServices;

TemporaryContentFolder::TemporaryContentFolder() : store_(Path()) {
    PlatformServices::set_ContentStore(&store_);
}

TemporaryContentFolder::~TemporaryContentFolder() {
    // Empties the slot only if this store still occupies it.
    if (&PlatformServices::get_ContentStore() == &store_) {
        PlatformServices::set_ContentStore(nullptr);
    }
}

} // namespace Vinesnap::Testing
