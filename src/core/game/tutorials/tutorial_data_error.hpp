#pragma once

#include "core/framework/core/invalid_data_error.hpp"

#include <exception>
#include <string>
#include <utility>

namespace Vinesnap::GameMain {

// A tutorial attribute of a level file that breaks its rule. The tutorial loader catches exactly
// this kind, so a broken atlas or font met while building a prompt still escapes as what it is.
// An error that adds the element to the message keeps the one it wraps.
class TutorialDataError : public Framework::Core::InvalidDataError {
public:
    explicit TutorialDataError(const std::string& message, std::exception_ptr inner = nullptr)
        : InvalidDataError(message), inner_(std::move(inner)) {}

    // The wrapped error; none for the first one raised.
    const std::exception_ptr& InnerError() const { return inner_; }

private:
    std::exception_ptr inner_;
};

} // namespace Vinesnap::GameMain
