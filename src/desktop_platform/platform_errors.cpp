/*
 * Gets a stored exception's text by rethrowing it here and catching it by type.
 */
#include "desktop_platform/platform_errors.hpp"

namespace Vinesnap::Desktop::Platform {

std::string MessageOf(const std::exception_ptr& error) {
    try {
        // Rethrowing a null pointer is undefined behaviour, so null skips to the fallback text.
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
    }
    return "Unknown error.";
}

} // namespace Vinesnap::Desktop::Platform
