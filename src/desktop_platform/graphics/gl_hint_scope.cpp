/*
 * Changes hints through three replaceable functions and remembers what each hint held before. Set
 * appends the old value to a list, and Dispose, also run by the destructor, walks that list
 * backwards.
 */
#include "desktop_platform/graphics/gl_hint_scope.hpp"

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <SDL.h>

namespace Vinesnap::Desktop::Platform {

GlHintScope::Functions GlHintScope::Functions::Sdl() {
    Functions functions;
    // The text is copied into a string, so the saved value does not depend on SDL's own storage
    // when the hint changes later.
    functions.Get = [](const std::string& name) -> std::optional<std::string> {
        const char* value = SDL_GetHint(name.c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    functions.Set = [](const std::string& name, const std::string& value) {
        return SDL_SetHint(name.c_str(), value.c_str()) == SDL_TRUE;
    };
    functions.Reset = [](const std::string& name) { SDL_ResetHint(name.c_str()); };
    return functions;
}

GlHintScope::GlHintScope(Functions functions) : functions_(std::move(functions)) {}

GlHintScope::~GlHintScope() {
    Dispose();
}

void GlHintScope::Set(const std::string& name, const std::string& value) {
    if (disposed_) {
        throw Rendering::Canvas::ObjectDisposedError("GlHintScope");
    }
    if (name.empty()) {
        throw Framework::Core::ArgumentError("Value cannot be null or empty. (Parameter 'name')", "name");
    }
    // Read before the change, but recorded only after SDL accepts it, so a refused hint is not
    // touched by Dispose.
    std::optional<std::string> before = functions_.Get(name);
    if (!functions_.Set(name, value)) {
        throw Framework::Core::InvalidOperationError("SDL would not set the hint '" + name + "': " + SdlErrorText());
    }
    previous_.emplace_back(name, std::move(before));
}

void GlHintScope::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // The reverse order matters when one hint is set twice. Unset, then "1", then "2" records none
    // and "1"; going back sets "1" and then resets the hint.
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
        if (it->second) {
            functions_.Set(it->first, *it->second);
        } else {
            functions_.Reset(it->first);
        }
    }
    previous_.clear();
}

} // namespace Vinesnap::Desktop::Platform
