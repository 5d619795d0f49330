#pragma once

#include "desktop_platform/graphics/disposable.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vinesnap::Desktop::Platform {

// Sets SDL hints for a while and puts each back afterwards: the previous value, or none at all
// (reset, not set to an empty text) when the hint was unset. Main thread only.
class GlHintScope final : public IDisposable {
public:
    struct Functions {
        std::function<std::optional<std::string>(const std::string&)> Get;
        std::function<bool(const std::string&, const std::string&)> Set;
        std::function<void(const std::string&)> Reset;

        static Functions Sdl();
    };

    explicit GlHintScope(Functions functions = Functions::Sdl());
    ~GlHintScope() override;

    // Throws ObjectDisposedError after disposal, Framework::Core::ArgumentError naming "name" for
    // an empty name, and Framework::Core::InvalidOperationError "SDL would not set the hint '<name>':
    // <SDL's text>" when SDL refuses (nothing is recorded then).
    void Set(const std::string& name, const std::string& value);
    // Puts the hints back, last set first; once only.
    void Dispose() override;

private:
    Functions functions_;
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Desktop::Platform
