#pragma once

#include "core/framework/core/invalid_data_error.hpp"

namespace Vinesnap::Framework::Core {

// A piece of a data file whose notation is malformed (a token that does not follow its grammar).
// It is invalid data, so loaders that catch InvalidDataError catch it too.
class FormatError : public InvalidDataError {
public:
    explicit FormatError(const std::string& message) : InvalidDataError(message) {}
};

} // namespace Vinesnap::Framework::Core
