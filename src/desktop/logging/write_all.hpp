#pragma once

#include <string_view>

namespace Vinesnap::Desktop::Logging {

// Writes all of `text` to the descriptor, going on after interrupted and short writes; false when
// the descriptor stopped taking it.
bool WriteAll(int fd, std::string_view text);

} // namespace Vinesnap::Desktop::Logging
