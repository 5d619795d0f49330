#include "core/game/scene/target_support.hpp"

#include "core/game/menus/pack_config.hpp"

namespace Vinesnap::GameMain {

SupportArt TargetSupport::ResolveSupport(int pack, bool januaryLook, bool fizzworkTheme) {
    if (januaryLook) {
        return {"char_supports_xmas", 1};
    }
    if (ResolveSupportTheme(PackConfig::GetSittingPlatformTheme(pack), fizzworkTheme) == 1) {
        const int quad = PackConfig::GetFzwSittingPlatform(pack);
        // A pack index is never negative here; the remainder keeps a quad of the eight platforms.
        return {"char_support_fizzwork", quad >= 0 && quad <= 7 ? quad : ((pack % 8) + 8) % 8};
    }
    return {"char_supports", PackConfig::GetSittingPlatform(pack)};
}

int TargetSupport::ResolveSupportTheme(std::optional<SittingPlatformTheme> theme, bool fizzworkTheme) {
    if (theme.has_value()) {
        return static_cast<int>(*theme);
    }
    return fizzworkTheme ? 1 : 0;
}

} // namespace Vinesnap::GameMain
