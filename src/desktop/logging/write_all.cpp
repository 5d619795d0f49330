/*
 * Writes a whole text to a descriptor, going on after short writes and retrying interrupted ones.
 */
#include "desktop/logging/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace Vinesnap::Desktop::Logging {

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, or the loop might never end.
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace Vinesnap::Desktop::Logging
