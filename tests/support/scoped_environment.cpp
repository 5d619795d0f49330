/*
 * Saves each variable's old value before overwriting it, then undoes the writes in reverse.
 */
#include "support/scoped_environment.hpp"

#include <cstdlib>

namespace Vinesnap::Testing {

ScopedEnvironment::ScopedEnvironment(std::initializer_list<std::pair<std::string, std::string>> values) {
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    // Backwards matters for a repeated name: with A unset, {A,1},{A,2} saves none, then 1; undoing
    // sets 1, then unsets A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

} // namespace Vinesnap::Testing
